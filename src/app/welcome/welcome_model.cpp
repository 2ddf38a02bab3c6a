#include "app/welcome/welcome_model.h"

#include <algorithm>

#include "app/settings/general/general_pane.h"
#include "app/shell/codename_mover.h"
#include "app/welcome/welcome_copy.h"
#include "core/catalogue/built_in_themes.h"
#include "core/migration/codename_migration.h"
#include "system/defaults/user_defaults.h"

namespace orvanta {

// MARK: the overlay through the coordinator

OverlaySettings CoordinatorWelcomeOverlay::settings() const {
    auto held = coordinator_.lock();
    return held ? held->settings() : OverlaySettings{};
}

bool CoordinatorWelcomeOverlay::isShown() const {
    auto held = coordinator_.lock();
    return held && (held->isVisible() || held->standsAside());
}

void CoordinatorWelcomeOverlay::select(const std::string& themeID) {
    if (auto held = coordinator_.lock())
        held->select(themeID);
}

void CoordinatorWelcomeOverlay::select(OverlayMode mode) {
    if (auto held = coordinator_.lock())
        held->select(mode);
}

void CoordinatorWelcomeOverlay::setTemporaryTheme(const std::optional<Theme>& theme) {
    if (auto held = coordinator_.lock())
        held->setTemporaryTheme(theme);
}

void CoordinatorWelcomeOverlay::showIfHidden() {
    if (auto held = coordinator_.lock())
        held->showIfHidden();
}

LegendSet CoordinatorWelcomeOverlay::legends() const {
    auto held = coordinator_.lock();
    return held ? held->currentLegends() : LegendSet{};
}

KeyboardGeometry CoordinatorWelcomeOverlay::board() const {
    auto held = coordinator_.lock();
    return held ? held->geometry()
                : KeyboardGeometry::make(KeyboardModel::pcTenkeyless, PhysicalStandard::ansi);
}

// MARK: the model

WelcomeModel::WelcomeModel(Parts parts) : parts_(std::move(parts)), step_(parts_.step) {
    const OverlaySettings settings = parts_.overlay->settings();
    themeID_ = savedThemeID_ = settings.themeID;
    mode_ = savedMode_ = settings.mode;
    isTrusted_ = parts_.isTrusted && parts_.isTrusted();
    moveNote_ = parts_.moveNote;
    // Opening at login is offered ticked the first time only; shown again, the box says what the person
    // chose, as the login item has it.
    if (parts_.preferences && parts_.preferences->value().welcomeCompleted) {
        const LoginItemStatus status = parts_.loginItem ? parts_.loginItem->status() : LoginItemStatus::off;
        opensAtLogin_ = status == LoginItemStatus::on || status == LoginItemStatus::needsApproval;
    }
}

std::optional<WelcomeModel::Step> WelcomeModel::step(int rawValue) {
    if (rawValue < static_cast<int>(Step::look) || rawValue > static_cast<int>(Step::mode))
        return std::nullopt;
    return static_cast<Step>(rawValue);
}

std::optional<std::string> WelcomeModel::moveNote(
    const std::optional<std::string>& launchProblem, const UserDefaults& defaults,
    const std::optional<std::filesystem::path>& settingsKeptAside) {
    if (settingsKeptAside) {
        std::string note = WelcomeCopy::settingsKeptAside(*settingsKeptAside);
        if (auto more = moveNote(launchProblem, defaults))
            note += " " + *more;
        return note;
    }
    if (launchProblem)
        return launchProblem;
    const auto stored = defaults.text(CodenameMigration::folderSkippedKey);
    if (!stored)
        return std::nullopt;
    const auto skip = CodenameMigration::folderSkipFromRawValue(*stored);
    if (!skip)
        return std::nullopt;
    return CodenameMover::Problem::words(*skip);
}

const std::vector<Theme>& WelcomeModel::looks() {
    return BuiltInThemes::welcome();
}

LegendSet WelcomeModel::legends() const {
    return parts_.overlay->legends();
}

KeyboardGeometry WelcomeModel::board() const {
    return parts_.overlay->board();
}

WelcomeModel::Access WelcomeModel::access() const {
    if (!isTrusted_)
        return Access::waiting;
    return sawTyping_ ? Access::typed : Access::granted;
}

std::string WelcomeModel::grantedLine() const {
    if (!parts_.overlay->isShown())
        return WelcomeCopy::grantedHidden();
    // The stored mode decides: it is what is on screen, not what the picker may hold.
    return parts_.overlay->settings().mode == OverlayMode::pill ? WelcomeCopy::grantedPill()
                                                                : WelcomeCopy::granted();
}

std::string WelcomeModel::showHideLine() const {
    const bool fnTripleTap = parts_.preferences && parts_.preferences->value().fnTripleTapToggles;
    return WelcomeCopy::showHide(parts_.showHideKeys ? parts_.showHideKeys() : std::nullopt, fnTripleTap);
}

std::string WelcomeModel::menuBarLesson() const {
    return WelcomeCopy::menuBarLesson(mode_, !parts_.trayShown || parts_.trayShown());
}

void WelcomeModel::publish() {
    if (onChange)
        onChange();
}

void WelcomeModel::setMode(OverlayMode mode) {
    if (isFinished_ || mode == mode_)
        return;
    mode_ = mode;
    if (!modeBefore_)
        modeBefore_ = parts_.overlay->settings().mode;
    // The overlay tells of its own change: that is no pick made elsewhere.
    showingMode_ = true;
    parts_.overlay->select(mode);
    showingMode_ = false;
    savedMode_ = parts_.overlay->settings().mode;
    publish();
}

void WelcomeModel::trayChanged() {
    if (!isFinished_)
        publish();
}

void WelcomeModel::setOpensAtLogin(bool on) {
    if (isFinished_ || on == opensAtLogin_)
        return;
    opensAtLogin_ = on;
    publish();
}

void WelcomeModel::next() {
    if (step_ == Step::mode)
        return;
    step_ = static_cast<Step>(static_cast<int>(step_) + 1);
    publish();
}

void WelcomeModel::back() {
    if (step_ == Step::look)
        return;
    step_ = static_cast<Step>(static_cast<int>(step_) - 1);
    publish();
}

void WelcomeModel::pick(const std::string& themeID) {
    if (isFinished_)
        return;
    const std::optional<Theme> theme = parts_.themes ? parts_.themes(themeID) : std::nullopt;
    if (!theme)
        return;
    themeID_ = themeID;
    if (themeID == parts_.overlay->settings().themeID)
        parts_.overlay->setTemporaryTheme(std::nullopt);
    else
        parts_.overlay->setTemporaryTheme(theme);
    publish();
}

void WelcomeModel::lookPicked(const LookPick& pick) {
    if (isFinished_)
        return;
    if (showingMode_)
        return;
    if (const auto* theme = std::get_if<LookPick::ThemePick>(&pick.value)) {
        savedThemeID_ = themeID_ = theme->id;
    } else if (const auto* mode = std::get_if<LookPick::ModePick>(&pick.value)) {
        savedMode_ = mode_ = mode->mode;
        // Chosen in the menu: that mode stays, also when the window closes early.
        modeBefore_.reset();
    }
    publish();
}

void WelcomeModel::settingsChanged() {
    if (isFinished_ || showingMode_)
        return;
    // Only a real change of the stored look replaces what the person picked here.
    const OverlaySettings settings = parts_.overlay->settings();
    if (settings.themeID != savedThemeID_)
        savedThemeID_ = themeID_ = settings.themeID;
    if (settings.mode != savedMode_) {
        savedMode_ = mode_ = settings.mode;
        modeBefore_.reset();
    }
    publish();
}

void WelcomeModel::trustChanged(bool trusted) {
    if (trusted == isTrusted_)
        return;
    isTrusted_ = trusted;
    if (!trusted)
        sawTyping_ = false;
    publish();
}

void WelcomeModel::keyTyped() {
    if (step_ != Step::access || !isTrusted_ || sawTyping_)
        return;
    sawTyping_ = true;
    publish();
}

void WelcomeModel::openSystemSettings() {
    if (parts_.openAccessibility)
        parts_.openAccessibility();
}

std::optional<std::string> WelcomeModel::applyLoginItem() {
    if (!parts_.loginItem)
        return opensAtLogin_ ? std::optional<std::string>(WelcomeCopy::loginFailed()) : std::nullopt;
    LoginItem& item = *parts_.loginItem;
    LoginItemStatus status = item.status();
    std::optional<std::expected<void, FileError>> changed;
    if (opensAtLogin_ && (status == LoginItemStatus::off || status == LoginItemStatus::unavailable))
        changed = item.registerItem();
    else if (!opensAtLogin_ && (status == LoginItemStatus::on || status == LoginItemStatus::needsApproval))
        changed = item.unregisterItem();
    if (changed && !*changed) {
        log_.error("open at login could not be changed: {}", priv(message(changed->error())));
        return opensAtLogin_ ? WelcomeCopy::loginFailed() : WelcomeCopy::loginOffFailed();
    }
    if (changed)
        status = item.status();
    if (opensAtLogin_) {
        if (status == LoginItemStatus::on)
            return std::nullopt;
        if (status == LoginItemStatus::needsApproval)
            return GeneralCopy::needsApproval();
        return WelcomeCopy::loginFailed();
    }
    if (status == LoginItemStatus::off || status == LoginItemStatus::unavailable)
        return std::nullopt;
    return WelcomeCopy::loginOffFailed();
}

void WelcomeModel::storeCompleted() {
    if (!parts_.preferences || parts_.preferences->value().welcomeCompleted)
        return;
    AppPreferences value = parts_.preferences->value();
    value.welcomeCompleted = true;
    parts_.preferences->setValue(std::move(value));
}

void WelcomeModel::done() {
    if (isFinished_) {
        if (onFinished)
            onFinished();
        return;
    }
    // From here the settings changes that follow do not flow back into the model.
    isFinished_ = true;
    WelcomeOverlay& overlay = *parts_.overlay;
    if (themeID_ != overlay.settings().themeID)
        overlay.select(themeID_);
    else
        overlay.setTemporaryTheme(std::nullopt);
    overlay.select(mode_);
    loginNote_ = applyLoginItem();
    storeCompleted();
    overlay.showIfHidden();
    publish();
    if (!loginNote_ && onFinished)
        onFinished();
}

void WelcomeModel::closedEarly() {
    if (isFinished_)
        return;
    isFinished_ = true;
    parts_.overlay->setTemporaryTheme(std::nullopt);
    // Like the look, a mode only shown here goes.
    if (modeBefore_ && parts_.overlay->settings().mode != *modeBefore_)
        parts_.overlay->select(*modeBefore_);
    storeCompleted();
}

// MARK: the relay

void WelcomeKeyRelay::key(const KeyEvent& event) const {
    auto held = model.lock();
    if (!held)
        return;
    const auto* down = std::get_if<KeyDown>(&event);
    if (!down || down->isRepeat || (shows && !shows(down->key)))
        return;
    held->keyTyped();
}

}  // namespace orvanta
