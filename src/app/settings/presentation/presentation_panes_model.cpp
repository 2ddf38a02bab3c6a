#include "app/settings/presentation/presentation_panes_model.h"

#include <cmath>
#include <unordered_set>

#include "app/layers/layer_editor_model.h"
#include "app/presentation/presentation_copy.h"
#include "app/presentation/presentation_wiring.h"
#include "app/presentation/sounds_copy.h"
#include "app/settings/pickers/app_picker_model.h"
#include "core/layers/layer.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

const Logger& presentationPanesModelLog() {
    static const Logger logger(LogCategory::hotkey);
    return logger;
}

std::optional<RecordedShortcut> recorded(const std::optional<Combo>& combo) {
    if (!combo)
        return std::nullopt;
    return RecordedShortcut{combo->modifiers, combo->key};
}

}  // namespace

// The two hot keys the panes edit, each with its place in the settings and in the model.
struct PresentationPanesModel::HotKeyRow {
    std::string_view name;
    std::string_view id;
    std::optional<Combo> (*stored)(const PresentationSettings&);
    void (*store)(PresentationSettings&, const std::optional<Combo>&);
};

// WiredPresentationAids

void WiredPresentationAids::togglePause() {
    wiring_.menu().togglePause();
}
std::optional<std::string> WiredPresentationAids::privacyNote() const {
    return wiring_.privacyNote();
}

bool WiredPresentationAids::secureInputOn() const {
    return wiring_.privacy().secureInputOn();
}
std::optional<std::string> WiredPresentationAids::secureInputOwner() const {
    return wiring_.privacy().secureInputOwner();
}
void WiredPresentationAids::privacyPaneOpen(bool open) {
    wiring_.privacy().paneOpenChanged(open);
}
bool WiredPresentationAids::spotlightOn() const {
    return wiring_.spotlight().isOn();
}
void WiredPresentationAids::toggleSpotlight() {
    wiring_.spotlight().toggleFromMenu();
}
void WiredPresentationAids::spotlightPressed() {
    wiring_.spotlightShortcutPressed();
}
void WiredPresentationAids::spotlightReleased() {
    wiring_.spotlightShortcutReleased();
}
bool WiredPresentationAids::recordingAvailable() const {
    return wiring_.autoShow().isAvailable();
}
AutoShowController::Status WiredPresentationAids::recordingStatus(bool personVisible) const {
    return wiring_.autoShow().status(personVisible);
}
std::string WiredPresentationAids::recordingStatusLine(bool personVisible,
                                                       const std::optional<std::string>& keys) const {
    return wiring_.autoShow().statusLine(personVisible, keys);
}
void WiredPresentationAids::recordingPaneOpen(bool open) {
    wiring_.autoShow().paneOpenChanged(open);
}
bool WiredPresentationAids::soundHasProblem() const {
    return wiring_.sounds().hasProblem();
}
std::optional<std::string> WiredPresentationAids::soundNote() const {
    return wiring_.sounds().note();
}
std::optional<std::string> WiredPresentationAids::soundQuietNote() const {
    return wiring_.sounds().quietNote();
}
std::optional<std::string> WiredPresentationAids::soundLagNote() const {
    return wiring_.sounds().lagNote();
}
void WiredPresentationAids::refreshSoundOutput() {
    wiring_.sounds().refreshOutput();
}

// Choices

const std::vector<PresentationPanesModel::Choice<double>>& PresentationPanesModel::sizeChoices() {
    static const auto choices = [] {
        std::vector<Choice<double>> made;
        for (std::size_t i = 0; i < MouseSettings::radiusChoices.size(); ++i)
            made.push_back({PresentationCopy::Mouse::sizes[i], MouseSettings::radiusChoices[i]});
        return made;
    }();
    return choices;
}

const std::vector<PresentationPanesModel::Choice<double>>& PresentationPanesModel::dimChoices() {
    static const auto choices = [] {
        std::vector<Choice<double>> made;
        for (std::size_t i = 0; i < MouseSettings::dimChoices.size(); ++i)
            made.push_back({PresentationCopy::Mouse::dims[i], MouseSettings::dimChoices[i]});
        return made;
    }();
    return choices;
}

const std::vector<PresentationPanesModel::Choice<std::optional<SoundPack>>>&
PresentationPanesModel::packChoices() {
    static const auto choices = [] {
        std::vector<Choice<std::optional<SoundPack>>> made{{PresentationCopy::Sounds::off, std::nullopt}};
        for (SoundPack pack : allSoundPacks())
            made.push_back({title(pack), pack});
        return made;
    }();
    return choices;
}

const std::vector<PresentationPanesModel::Choice<SoundPlayWhen>>& PresentationPanesModel::playWhenChoices() {
    static const std::vector<Choice<SoundPlayWhen>> choices{
        {PresentationCopy::Sounds::whileShown, SoundPlayWhen::overlayShown},
        {PresentationCopy::Sounds::always, SoundPlayWhen::always},
    };
    return choices;
}

PresentationPanesModel::Taken PresentationPanesModel::ownShortcuts() {
    Taken own;
    if (auto combo = comboFromHotKey(HotKeyCombo::showHide))
        own.emplace_back(*combo, std::string(PresentationCopy::Shortcuts::showOrHide));
    if (auto combo = comboFromHotKey(HotKeyCombo::clickToType))
        own.emplace_back(*combo, std::string(PresentationCopy::Shortcuts::clickToType));
    return own;
}

// The model

PresentationPanesModel::PresentationPanesModel(Parts parts) : parts_(std::move(parts)) {
    showHideKeys = [this]() -> std::optional<std::string> {
        const auto combo = comboFromHotKey(HotKeyCombo::showHide);
        if (!combo)
            return std::nullopt;
        return shortcutText(*combo, legends());
    };
    pauseField_ = recorded(parts_.store->value().privacy.pauseShortcut);
    spotlightField_ = recorded(parts_.store->value().mouse.spotlightShortcut);
}

int PresentationPanesModel::observe(std::function<void()> changed) {
    const int token = nextToken_++;
    observers_.emplace(token, std::move(changed));
    return token;
}

void PresentationPanesModel::forget(int token) {
    observers_.erase(token);
}

void PresentationPanesModel::announce() {
    const auto observers = observers_;
    for (const auto& [token, observer] : observers)
        if (observer && observers_.contains(token))
            observer();
}

void PresentationPanesModel::write(const PresentationSettings& value) {
    if (value == parts_.store->value())
        return;
    parts_.store->setValue(value);
    announce();
}

void PresentationPanesModel::setPrivacy(const PrivacySettings& privacy) {
    PresentationSettings value = parts_.store->value();
    value.privacy = privacy;
    write(value);
}

void PresentationPanesModel::setMouse(const MouseSettings& mouse) {
    PresentationSettings value = parts_.store->value();
    value.mouse = mouse;
    write(value);
}

void PresentationPanesModel::setRecording(const RecordingSettings& recording) {
    PresentationSettings value = parts_.store->value();
    value.recording = recording;
    write(value);
}

void PresentationPanesModel::setSounds(SoundSettings sounds) {
    const double volume = sounds.volume();
    // Half a step goes away from zero, as std::round does.
    sounds.setVolume(std::isnan(volume) ? volume : std::round(volume / volumeStep) * volumeStep);
    PresentationSettings value = parts_.store->value();
    value.sounds = sounds;
    write(value);
}

bool PresentationPanesModel::spotlightOn() const {
    return parts_.aids && parts_.aids->spotlightOn();
}

void PresentationPanesModel::setSpotlightOn(bool on) {
    if (!parts_.aids || parts_.aids->spotlightOn() == on)
        return;
    parts_.aids->toggleSpotlight();
    announce();
}

MouseColours PresentationPanesModel::mouseColours() const {
    return parts_.mouseColours ? parts_.mouseColours() : MouseColours{};
}

std::vector<std::string> PresentationPanesModel::soundNotes() const {
    if (!soundsOn())
        return {std::string(PresentationCopy::Sounds::offNote)};
    PresentationAids* aids = parts_.aids;
    if (aids && aids->soundHasProblem())
        if (auto note = aids->soundNote())
            return {*note};
    std::vector<std::string> notes;
    const auto quiet = aids ? aids->soundQuietNote() : std::nullopt;
    notes.push_back(quiet.value_or(PresentationCopy::Sounds::onNote()));
    notes.emplace_back(PresentationCopy::Sounds::latencyNote);
    if (aids) {
        if (auto note = aids->soundNote())
            notes.push_back(*note);
        if (auto lag = aids->soundLagNote())
            notes.push_back(*lag);
    }
    return notes;
}

std::optional<std::string> PresentationPanesModel::soundProblem() const {
    if (!soundsOn() || !parts_.aids || !parts_.aids->soundHasProblem())
        return std::nullopt;
    return parts_.aids->soundNote();
}

std::optional<std::string> PresentationPanesModel::secureInputLine() const {
    if (!parts_.aids)
        return std::nullopt;
    // Without the accessibility bus no password field is ever seen: the pane says so instead.
    if (!parts_.aids->secureInputOn())
        return parts_.aids->privacyNote();
    return PresentationCopy::Privacy::secureInputOn(parts_.aids->secureInputOwner());
}

bool PresentationPanesModel::recordingAvailable() const {
    return parts_.aids && parts_.aids->recordingAvailable();
}

AutoShowController::Status PresentationPanesModel::recordingState() const {
    if (!parts_.aids)
        return {AutoShowController::Status::Kind::unavailable, {}};
    return parts_.aids->recordingStatus(parts_.personVisible());
}

std::string PresentationPanesModel::recordingStatus() const {
    const auto keys = showHideKeys ? showHideKeys() : std::nullopt;
    if (!parts_.aids)
        return PresentationCopy::Recording::statusUnavailable(keys);
    return parts_.aids->recordingStatusLine(parts_.personVisible(), keys);
}

std::string PresentationPanesModel::neverShowInFooter() const {
    return PresentationCopy::Recording::neverShowInFooter(showHideKeys ? showHideKeys() : std::nullopt);
}

// The Pause and Pointer Spotlight shortcuts

const PresentationPanesModel::HotKeyRow& PresentationPanesModel::pauseRow() {
    static const HotKeyRow row{
        PresentationShortcuts::pauseName,
        "pause",
        [](const PresentationSettings& value) { return value.privacy.pauseShortcut; },
        [](PresentationSettings& value, const std::optional<Combo>& combo) {
            value.privacy.pauseShortcut = combo;
        },
    };
    return row;
}

const PresentationPanesModel::HotKeyRow& PresentationPanesModel::spotlightRow() {
    static const HotKeyRow row{
        PresentationShortcuts::spotlightName,
        "spotlight",
        [](const PresentationSettings& value) { return value.mouse.spotlightShortcut; },
        [](PresentationSettings& value, const std::optional<Combo>& combo) {
            value.mouse.spotlightShortcut = combo;
        },
    };
    return row;
}

std::optional<RecordedShortcut>& PresentationPanesModel::field(const HotKeyRow& row) {
    return &row == &pauseRow() ? pauseField_ : spotlightField_;
}

std::optional<ShortcutCheck>& PresentationPanesModel::refusal(const HotKeyRow& row) {
    return &row == &pauseRow() ? pauseRefusal_ : spotlightRefusal_;
}

const SystemShortcutIndex& PresentationPanesModel::system() const {
    static const SystemShortcutIndex none;
    return parts_.system ? parts_.system() : none;
}

PresentationPanesModel::Taken PresentationPanesModel::orvantaShortcutsExcept(std::string_view name) const {
    Taken taken = orvantaShortcuts ? orvantaShortcuts() : Taken{};
    if (parts_.shortcuts)
        for (auto& [combo, entry] : parts_.shortcuts->registered())
            if (entry != name)
                taken.emplace_back(combo, entry);
    if (otherShortcuts)
        for (auto& entry : otherShortcuts())
            taken.push_back(std::move(entry));
    return taken;
}

bool PresentationPanesModel::registerRow(const HotKeyRow& row, const Combo& combo) {
    if (!parts_.shortcuts)
        return false;
    PresentationAids* aids = parts_.aids;
    if (&row == &pauseRow())
        return parts_.shortcuts->setPause(combo, [aids] {
            if (aids)
                aids->togglePause();
        });
    return parts_.shortcuts->setSpotlight(
        combo,
        [aids] {
            if (aids)
                aids->spotlightPressed();
        },
        [aids] {
            if (aids)
                aids->spotlightReleased();
        });
}

void PresentationPanesModel::save(const HotKeyRow& row, const std::optional<Combo>& combo) {
    launchRefusals_.erase(std::string(row.name));
    PresentationSettings value = parts_.store->value();
    if (row.stored(value) == combo)
        return;
    row.store(value, combo);
    write(value);
}

ShortcutCheck PresentationPanesModel::setShortcut(const HotKeyRow& row,
                                                  const std::optional<RecordedShortcut>& shortcut) {
    field(row) = shortcut;
    if (!shortcut) {
        if (parts_.shortcuts) {
            if (&row == &pauseRow())
                parts_.shortcuts->setPause(std::nullopt, nullptr);
            else
                parts_.shortcuts->setSpotlight(std::nullopt, nullptr, nullptr);
        }
        refusal(row).reset();
        save(row, std::nullopt);
        if (onShortcutsChanged)
            onShortcutsChanged();
        announce();
        return ShortcutCheck::of(ShortcutCheck::Kind::cleared);
    }
    const Combo combo = shortcut->combo();
    ShortcutCheck verdict = OrvantaShortcutCheck::check(combo, orvantaShortcutsExcept(row.name), system());
    if (verdict.kind == ShortcutCheck::Kind::ok) {
        if (registerRow(row, combo)) {
            refusal(row).reset();
            save(row, combo);
            if (onShortcutsChanged)
                onShortcutsChanged();
            announce();
            return verdict;
        }
        verdict = ShortcutCheck::of(ShortcutCheck::Kind::takenByAnotherApp);
    }
    refusal(row) = verdict;
    announce();
    return verdict;
}

ShortcutCheck PresentationPanesModel::setPauseShortcut(const std::optional<RecordedShortcut>& shortcut) {
    return setShortcut(pauseRow(), shortcut);
}

ShortcutCheck PresentationPanesModel::setSpotlightShortcut(const std::optional<RecordedShortcut>& shortcut) {
    return setShortcut(spotlightRow(), shortcut);
}

void PresentationPanesModel::registerSavedShortcuts() {
    launchRefusals_.clear();
    Taken taken = orvantaShortcuts ? orvantaShortcuts() : Taken{};
    static const SystemShortcutIndex noSystem;
    for (const HotKeyRow* row : {&pauseRow(), &spotlightRow()}) {
        const auto combo = row->stored(parts_.store->value());
        if (!combo)
            continue;
        const ShortcutCheck verdict = OrvantaShortcutCheck::check(*combo, taken, noSystem);
        if (verdict.kind == ShortcutCheck::Kind::ok) {
            registerRow(*row, *combo);
            taken.emplace_back(*combo, std::string(row->name));
            continue;
        }
        launchRefusals_.insert_or_assign(std::string(row->name), verdict);
        presentationPanesModelLog().error("the {} shortcut is not registered: {}", row->name,
                                          logReason(verdict));
    }
}

void PresentationPanesModel::showInForce(const HotKeyRow& row) {
    const auto stored = row.stored(parts_.store->value());
    field(row) = recorded(stored);
    if (shortcutInUse(row.name) || !stored)
        refusal(row).reset();
    else
        refusal(row) =
            launchRefusal(row.name).value_or(ShortcutCheck::of(ShortcutCheck::Kind::takenByAnotherApp));
}

std::optional<Combo> PresentationPanesModel::shortcutInUse(std::string_view name) const {
    if (!parts_.shortcuts)
        return std::nullopt;
    for (const auto& [combo, entry] : parts_.shortcuts->registered())
        if (entry == name)
            return combo;
    return std::nullopt;
}

std::optional<ShortcutCheck> PresentationPanesModel::launchRefusal(std::string_view name) const {
    const auto found = launchRefusals_.find(std::string(name));
    if (found == launchRefusals_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> PresentationPanesModel::refusalText(const std::optional<ShortcutCheck>& refusal,
                                                               std::string_view name) const {
    if (!refusal)
        return std::nullopt;
    auto sentence = PresentationCopy::Shortcuts::refusal(*refusal);
    if (!sentence)
        return std::nullopt;
    if (const auto inUse = shortcutInUse(name))
        return *sentence + " " + PresentationCopy::Shortcuts::stays(shortcutText(*inUse, legends()));
    return sentence;
}

std::optional<std::string> PresentationPanesModel::pauseRefusalText() const {
    return refusalText(pauseRefusal_, pauseRow().name);
}

std::optional<std::string> PresentationPanesModel::spotlightRefusalText() const {
    return refusalText(spotlightRefusal_, spotlightRow().name);
}

std::optional<std::string> PresentationPanesModel::warning(const std::optional<ShortcutCheck>& refusal,
                                                           std::string_view name, std::string_view id) const {
    if (refusal || !menuWarning)
        return std::nullopt;
    const auto inUse = shortcutInUse(name);
    if (!inUse)
        return std::nullopt;
    return menuWarning(*inUse, id);
}

std::optional<std::string> PresentationPanesModel::pauseWarning() const {
    return warning(pauseRefusal_, pauseRow().name, pauseRow().id);
}

std::optional<std::string> PresentationPanesModel::spotlightWarning() const {
    return warning(spotlightRefusal_, spotlightRow().name, spotlightRow().id);
}

std::vector<std::pair<KeyID, std::string>> PresentationPanesModel::boardKeys() const {
    std::vector<std::pair<KeyID, std::string>> keys;
    if (!parts_.geometry)
        return keys;
    const LegendSet written = legends();
    std::unordered_set<KeyID> seen;
    for (const auto& cap : parts_.geometry().caps)
        if (Layer::canTake(cap.id) && seen.insert(cap.id).second)
            keys.emplace_back(cap.id, LayerEditorModel::title(cap.id, written));
    return keys;
}

// The application lists

void PresentationPanesModel::addHiddenApp(const AppCandidate& app) {
    PresentationSettings value = parts_.store->value();
    auto& list = value.privacy.hiddenApps;
    if (std::ranges::any_of(list, [&](const AppRef& ref) { return ref.bundleID == app.bundleID; }))
        return;
    list.emplace_back(app);
    listedApps_.added(app);
    write(value);
}

void PresentationPanesModel::addTo(std::vector<AppRef> RecordingSettings::*target, const AppCandidate& app) {
    PresentationSettings value = parts_.store->value();
    auto& list = value.recording.*target;
    if (std::ranges::any_of(list, [&](const AppRef& ref) { return ref.bundleID == app.bundleID; }))
        return;
    // An application is never in both recording lists.
    auto& other = target == &RecordingSettings::showIn ? value.recording.neverShowIn : value.recording.showIn;
    std::erase_if(other, [&](const AppRef& ref) { return ref.bundleID == app.bundleID; });
    list.emplace_back(app);
    listedApps_.added(app);
    write(value);
}

void PresentationPanesModel::addShowInApp(const AppCandidate& app) {
    addTo(&RecordingSettings::showIn, app);
}

void PresentationPanesModel::addNeverShowApp(const AppCandidate& app) {
    addTo(&RecordingSettings::neverShowIn, app);
}

namespace {

void removeFrom(std::vector<AppRef>& list, const std::set<std::string>& bundleIDs) {
    std::erase_if(list, [&](const AppRef& ref) { return bundleIDs.contains(ref.bundleID); });
}

}  // namespace

void PresentationPanesModel::removeHiddenApps(const std::set<std::string>& bundleIDs) {
    PresentationSettings value = parts_.store->value();
    removeFrom(value.privacy.hiddenApps, bundleIDs);
    write(value);
}

void PresentationPanesModel::removeShowInApps(const std::set<std::string>& bundleIDs) {
    PresentationSettings value = parts_.store->value();
    removeFrom(value.recording.showIn, bundleIDs);
    write(value);
}

void PresentationPanesModel::removeNeverShowApps(const std::set<std::string>& bundleIDs) {
    PresentationSettings value = parts_.store->value();
    removeFrom(value.recording.neverShowIn, bundleIDs);
    write(value);
}

void PresentationPanesModel::resolveListedApps() {
    const PresentationSettings& value = parts_.store->value();
    std::vector<AppRef> all = value.privacy.hiddenApps;
    all.insert(all.end(), value.recording.showIn.begin(), value.recording.showIn.end());
    all.insert(all.end(), value.recording.neverShowIn.begin(), value.recording.neverShowIn.end());
    const std::shared_ptr<AppPickerModel>& apps = parts_.apps;
    ListedApps::Known known;
    if (apps)
        known = [apps](const std::string& bundleID) { return apps->app(bundleID, false); };
    ListedApps resolved = ListedApps::find(all, known, parts_.locateApp);
    if (resolved == listedApps_)
        return;
    listedApps_ = std::move(resolved);
    announce();
}

// Visibility

void PresentationPanesModel::paneAppeared(SettingsPane pane) {
    PresentationAids* aids = parts_.aids;
    switch (pane) {
        case SettingsPane::sounds:
            if (aids)
                aids->refreshSoundOutput();
            announce();
            break;
        case SettingsPane::recording:
            if (parts_.apps)
                parts_.apps->refresh();
            resolveListedApps();
            if (aids)
                aids->recordingPaneOpen(true);
            break;
        case SettingsPane::mouse:
            showInForce(spotlightRow());
            announce();
            break;
        case SettingsPane::privacy:
            if (parts_.apps)
                parts_.apps->refresh();
            resolveListedApps();
            showInForce(pauseRow());
            if (aids)
                aids->privacyPaneOpen(true);
            announce();
            break;
        default:
            break;
    }
}

void PresentationPanesModel::paneDisappeared(SettingsPane pane) {
    if (!parts_.aids)
        return;
    if (pane == SettingsPane::recording)
        parts_.aids->recordingPaneOpen(false);
    else if (pane == SettingsPane::privacy)
        parts_.aids->privacyPaneOpen(false);
}

}  // namespace orvanta
