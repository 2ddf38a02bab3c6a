#include "app/settings/general/general_pane.h"

#include <cmath>

#include <fmt/format.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/menus/status_menu.h"
#include "app/settings/frame/settings_form.h"
#include "app/settings/frame/settings_qt.h"
#include "app/settings/recorder/shortcut_picker.h"
#include "app/settings/shortcuts/shortcuts_copy.h"
#include "app/shell/app_preferences_store.h"
#include "app/shell/presentation_store.h"
#include "core/brand.h"
#include "core/log/log.h"

namespace orvanta {

namespace {

std::string product() {
    return std::string(Brand::name);
}

const Logger& generalPaneLog() {
    static const Logger logger(LogCategory::settings);
    return logger;
}

}  // namespace

namespace GeneralCopy {

const std::string& bringSettingsBack() {
    static const std::string text = "Open " + product() + " again to bring Settings back.";
    return text;
}

const std::string& showInMenuBarHelp() {
    static const std::string text = "When this is off, open " + product() + " again to bring Settings back.";
    return text;
}

std::string menuIconOffHelp(OverlayMode mode) {
    if (mode == OverlayMode::pill)
        return "The same menu opens when you click the handle above the pill. " + bringSettingsBack();
    return "The same menu opens when you right-click the handle above the keyboard. " + bringSettingsBack();
}

// Nothing on this desktop asks the person to approve a login item; the words stay for a desktop that
// would, and name the place the entries live.
const std::string& needsApproval() {
    static const std::string text =
        "Your desktop needs your OK. Open its startup applications, and turn on " + product() + ".";
    return text;
}

const std::string& loginFailed() {
    static const std::string text = product() + " could not change Open at login. Try again, or add " +
                                    product() + " in your desktop's startup applications.";
    return text;
}

const std::string& loginOffFailed() {
    static const std::string text = product() + " could not change Open at login. Try again, or turn off " +
                                    product() + " in your desktop's startup applications.";
    return text;
}

std::string recordingUnavailable(const std::optional<std::string>& keys) {
    std::string text = "This computer does not tell " + product() +
                       " when a recording starts. Add your recorder in Recording, under Show in these apps";
    if (keys)
        return text + ", or press " + *keys + " to show the overlay.";
    return text + ".";
}

std::string idleFade(std::optional<double> seconds) {
    if (!seconds)
        return std::string(fadeNever);
    return fmt::format("After {} seconds", static_cast<long long>(std::llround(*seconds)));
}

std::vector<std::string> all() {
    std::vector<std::string> texts{
        std::string(paneTitle),
        std::string(openAtLogin),
        std::string(showInMenuBar),
        showInMenuBarHelp(),
        bringSettingsBack(),
        needsApproval(),
        loginFailed(),
        loginOffFailed(),
        std::string(openLoginItems),
        std::string(showHideOverlay),
        std::string(fnTripleTap),
        std::string(showWhenRecording),
        std::string(showWhenRecordingHelp),
        std::string(followDisplay),
        std::string(followDisplayHelp),
        std::string(fadeWhenIdle),
        recordingUnavailable("Ctrl+Alt+Super+K"),
        recordingUnavailable(std::nullopt),
    };
    for (OverlayMode mode : {OverlayMode::keyboard, OverlayMode::pill, OverlayMode::both})
        texts.push_back(menuIconOffHelp(mode));
    for (const auto& seconds : OverlaySettings::idleFadeChoices)
        texts.push_back(idleFade(seconds));
    return texts;
}

}  // namespace GeneralCopy

// MARK: the model

GeneralPaneModel::GeneralPaneModel(AppPreferencesStore& preferences, LoginItem& loginItem,
                                   StatusItemControl& statusItem,
                                   std::shared_ptr<ShortcutsPaneModel> shortcuts,
                                   std::optional<Recording> recording,
                                   std::function<OverlaySettings()> overlay,
                                   std::function<void(const OverlaySettings&)> setOverlay,
                                   std::function<void()> announce)
    : preferences_(preferences),
      loginItem_(loginItem),
      statusItem_(statusItem),
      shortcuts_(std::move(shortcuts)),
      recording_(std::move(recording)),
      overlay_(std::move(overlay)),
      setOverlay_(std::move(setOverlay)),
      announce_(std::move(announce)) {
    // A change of the preferences made elsewhere shows here too; a listener installed before keeps
    // running first.
    std::weak_ptr<GeneralPaneModel*> weak = self_;
    preferences_.onChange = [previous = std::move(preferences_.onChange), weak] {
        if (previous)
            previous();
        if (auto self = weak.lock(); self && *self)
            (*self)->announce();
    };
}

GeneralPaneModel::~GeneralPaneModel() {
    *self_ = nullptr;
}

void GeneralPaneModel::announce() const {
    if (announce_)
        announce_();
}

bool GeneralPaneModel::opensAtLogin() const {
    return loginStatus_ == LoginItemStatus::on || loginStatus_ == LoginItemStatus::needsApproval;
}

void GeneralPaneModel::setOpensAtLogin(bool on) {
    const bool isOn = loginStatus_ == LoginItemStatus::on || loginStatus_ == LoginItemStatus::needsApproval;
    if (on == isOn)
        return;
    const auto done = on ? loginItem_.registerItem() : loginItem_.unregisterItem();
    loginStatus_ = loginItem_.status();
    if (!done) {
        generalPaneLog().error("open at login could not be {}: {}", on ? "turned on" : "turned off",
                               priv(message(done.error())));
        loginNote_ = on ? GeneralCopy::loginFailed() : GeneralCopy::loginOffFailed();
    } else if (loginStatus_ == LoginItemStatus::needsApproval) {
        loginNote_ = GeneralCopy::needsApproval();
    } else if ((on && loginStatus_ == LoginItemStatus::on) || (!on && loginStatus_ == LoginItemStatus::off)) {
        loginNote_.reset();
    } else {
        loginNote_ = on ? GeneralCopy::loginFailed() : GeneralCopy::loginOffFailed();
    }
    announce();
}

bool GeneralPaneModel::showsMenuBarIcon() const {
    return preferences_.value().showsMenuBarIcon;
}

void GeneralPaneModel::setShowsMenuBarIcon(bool shown) {
    if (shown == preferences_.value().showsMenuBarIcon)
        return;
    AppPreferences value = preferences_.value();
    value.showsMenuBarIcon = shown;
    preferences_.setValue(std::move(value));
    statusItem_.setInstalled(shown);
}

std::string GeneralPaneModel::menuBarHelp() const {
    if (showsMenuBarIcon())
        return GeneralCopy::showInMenuBarHelp();
    return GeneralCopy::menuIconOffHelp(overlay_().mode);
}

bool GeneralPaneModel::fnTripleTapToggles() const {
    return preferences_.value().fnTripleTapToggles;
}

void GeneralPaneModel::setFnTripleTapToggles(bool on) {
    if (on == preferences_.value().fnTripleTapToggles)
        return;
    AppPreferences value = preferences_.value();
    value.fnTripleTapToggles = on;
    preferences_.setValue(std::move(value));
}

std::optional<bool> GeneralPaneModel::showWhenRecording() const {
    if (!recording_ || !recording_->store)
        return std::nullopt;
    return recording_->store->value().recording.showWhenRecording;
}

void GeneralPaneModel::setShowWhenRecording(std::optional<bool> on) {
    if (!on || !recording_ || !recording_->store)
        return;
    PresentationSettings value = recording_->store->value();
    if (value.recording.showWhenRecording == *on)
        return;
    value.recording.showWhenRecording = *on;
    recording_->store->setValue(std::move(value));
    announce();
}

bool GeneralPaneModel::recordingAvailable() const {
    return recording_ && recording_->available && recording_->available();
}

std::string GeneralPaneModel::recordingUnavailableLine() const {
    std::optional<std::string> keys;
    if (recording_ && recording_->showHideKeys)
        keys = recording_->showHideKeys();
    return GeneralCopy::recordingUnavailable(keys);
}

std::string GeneralPaneModel::recordingHelp() const {
    return recordingAvailable() ? std::string(GeneralCopy::showWhenRecordingHelp)
                                : recordingUnavailableLine();
}

bool GeneralPaneModel::followsActiveDisplay() const {
    return overlay_().followsActiveDisplay;
}

void GeneralPaneModel::setFollowsActiveDisplay(bool on) {
    if (overlay_().followsActiveDisplay == on)
        return;
    OverlaySettings value = overlay_();
    value.followsActiveDisplay = on;
    setOverlay_(value);
    announce();
}

std::optional<double> GeneralPaneModel::idleFadeSeconds() const {
    return overlay_().idleFadeSeconds;
}

void GeneralPaneModel::setIdleFadeSeconds(std::optional<double> seconds) {
    if (overlay_().idleFadeSeconds == seconds)
        return;
    OverlaySettings value = overlay_();
    value.idleFadeSeconds = seconds;
    setOverlay_(value);
    announce();
}

const std::vector<GeneralPaneModel::FadeChoice>& GeneralPaneModel::idleFadeChoices() {
    static const std::vector<FadeChoice> choices = [] {
        std::vector<FadeChoice> made;
        for (const auto& seconds : OverlaySettings::idleFadeChoices)
            made.push_back({seconds, GeneralCopy::idleFade(seconds)});
        return made;
    }();
    return choices;
}

const std::string& GeneralPaneModel::showHide() {
    static const std::string id = OrvantaShortcut::idFor(AppCommand::showHide);
    return id;
}

void GeneralPaneModel::paneAppeared() {
    // An attempt refused on either pane is not shown again once a pane comes back: the row starts
    // from the hot key in force, as on the Shortcuts pane.
    if (shortcuts_)
        shortcuts_->paneAppeared();
    refresh();
}

void GeneralPaneModel::refresh() {
    loginStatus_ = loginItem_.status();
    if (loginStatus_ == LoginItemStatus::needsApproval)
        loginNote_ = GeneralCopy::needsApproval();
    else
        loginNote_.reset();
    announce();
}

// MARK: the view

namespace {

// A switch with its title and, when there is one, a dimmed second line under it.
class ToggleRow final : public QWidget {
public:
    ToggleRow(std::string_view title, QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        box = new QCheckBox(qt(title), this);
        box->setAccessibleName(qt(title));
        layout->addWidget(box);
        help = new QLabel(this);
        help->setWordWrap(true);
        help->setForegroundRole(QPalette::PlaceholderText);
        help->setContentsMargins(24, 0, 0, 0);
        QFont small = help->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        help->setFont(small);
        help->hide();
        layout->addWidget(help);
    }
    void setHelp(const std::optional<std::string>& text) {
        help->setVisible(text.has_value());
        if (text)
            help->setText(QString::fromStdString(*text));
    }
    void setChecked(bool on) {
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }

    QCheckBox* box;
    QLabel* help;
};

class GeneralPaneView final : public SettingsForm {
public:
    GeneralPaneView(GeneralPaneModel& model, SettingsModel& settings) : model_(model), settings_(settings) {
        QFormLayout& login = addSection();
        openAtLogin_ = toggle(login, GeneralCopy::openAtLogin);
        note_ = new QWidget(this);
        auto* noteLayout = new QVBoxLayout(note_);
        noteLayout->setContentsMargins(24, 0, 0, 0);
        noteLayout->setSpacing(8);
        noteText_ = new QLabel(note_);
        noteText_->setWordWrap(true);
        noteText_->setForegroundRole(QPalette::PlaceholderText);
        noteText_->setObjectName(QStringLiteral("loginNote"));
        noteLayout->addWidget(noteText_);
        auto* openFolder = new QPushButton(qt(GeneralCopy::openLoginItems), note_);
        openFolder->setAccessibleName(qt(GeneralCopy::openLoginItems));
        noteLayout->addWidget(openFolder, 0, Qt::AlignLeading);
        login.addRow(note_);
        menuBar_ = toggle(login, GeneralCopy::showInMenuBar);

        QFormLayout& showHide = addSection();
        if (ShortcutsPaneModel* shortcuts = model_.shortcuts()) {
            std::vector<ShortcutPicker::BoardKey> boardKeys;
            for (auto& [key, title] : shortcuts->boardKeys())
                boardKeys.push_back({key, std::move(title)});
            showHide_ = new ShortcutPicker(std::string(GeneralCopy::showHideOverlay), std::move(boardKeys),
                                           shortcuts->legends(), this);
            showHide_->setObjectName(QString::fromStdString(GeneralPaneModel::showHide()));
            // The note line tells the outcome; the verdict itself is not needed here.
            showHide_->onChange = [shortcuts](const std::optional<RecordedShortcut>& shortcut) {
                shortcuts->record(shortcut, GeneralPaneModel::showHide());
            };
            showHide.addRow(showHide_);
            // The Shortcuts pane sets the same hot key: whatever it records shows here too.
            shortcutsObserver_ = shortcuts->observe([this] { refresh(); });
        }
        fnTripleTap_ = toggle(showHide, GeneralCopy::fnTripleTap);
        fnTripleTap_->setHelp(std::string(ShortcutsCopy::fnNotReported));

        QFormLayout& behaviour = addSection();
        if (model_.hasRecording())
            recording_ = toggle(behaviour, GeneralCopy::showWhenRecording);
        follow_ = toggle(behaviour, GeneralCopy::followDisplay);
        follow_->setHelp(std::string(GeneralCopy::followDisplayHelp));
        fade_ = new QComboBox(this);
        fade_->setAccessibleName(qt(GeneralCopy::fadeWhenIdle));
        fade_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (std::size_t i = 0; i < GeneralPaneModel::idleFadeChoices().size(); ++i)
            fade_->addItem(QString::fromStdString(GeneralPaneModel::idleFadeChoices()[i].title),
                           static_cast<int>(i));
        behaviour.addRow(qt(GeneralCopy::fadeWhenIdle), fade_);
        finish();

        connect(openAtLogin_->box, &QCheckBox::toggled, this,
                [this](bool on) { model_.setOpensAtLogin(on); });
        connect(openFolder, &QPushButton::clicked, this, [this] { model_.openLoginItems(); });
        connect(menuBar_->box, &QCheckBox::toggled, this,
                [this](bool on) { model_.setShowsMenuBarIcon(on); });
        connect(fnTripleTap_->box, &QCheckBox::toggled, this,
                [this](bool on) { model_.setFnTripleTapToggles(on); });
        if (recording_)
            connect(recording_->box, &QCheckBox::toggled, this,
                    [this](bool on) { model_.setShowWhenRecording(on); });
        connect(follow_->box, &QCheckBox::toggled, this,
                [this](bool on) { model_.setFollowsActiveDisplay(on); });
        connect(fade_, &QComboBox::activated, this, [this](int index) {
            const auto& choices = GeneralPaneModel::idleFadeChoices();
            if (index >= 0 && index < static_cast<int>(choices.size()))
                model_.setIdleFadeSeconds(choices[static_cast<std::size_t>(index)].seconds);
        });
        observer_ = settings_.observe([this] { refresh(); });
        refresh();
    }
    ~GeneralPaneView() override {
        settings_.forget(observer_);
        if (shortcutsObserver_)
            model_.shortcuts()->forget(*shortcutsObserver_);
    }

private:
    ToggleRow* toggle(QFormLayout& rows, std::string_view title) {
        auto* row = new ToggleRow(title, this);
        rows.addRow(row);
        return row;
    }

    void refresh() {
        openAtLogin_->setChecked(model_.opensAtLogin());
        note_->setVisible(model_.loginNote().has_value());
        noteText_->setText(QString::fromStdString("⚠ " + model_.loginNote().value_or("")));
        menuBar_->setChecked(model_.showsMenuBarIcon());
        menuBar_->setHelp(model_.menuBarHelp());
        if (ShortcutsPaneModel* shortcuts = model_.shortcuts(); shortcuts && showHide_) {
            const std::string& id = GeneralPaneModel::showHide();
            showHide_->setShortcut(shortcuts->field(id));
            const auto note = shortcuts->note(id);
            const bool refused = shortcuts->isRefusal(id);
            showHide_->setVerdict(refused ? note : std::nullopt, true, refused ? std::nullopt : note);
        }
        fnTripleTap_->setChecked(model_.fnTripleTapToggles());
        if (recording_) {
            const bool available = model_.recordingAvailable();
            recording_->setChecked(available && model_.showWhenRecording().value_or(false));
            recording_->box->setEnabled(available);
            recording_->setHelp(model_.recordingHelp());
        }
        follow_->setChecked(model_.followsActiveDisplay());
        const auto& choices = GeneralPaneModel::idleFadeChoices();
        const QSignalBlocker quiet(fade_);
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (choices[i].seconds == model_.idleFadeSeconds())
                fade_->setCurrentIndex(static_cast<int>(i));
    }

    GeneralPaneModel& model_;
    SettingsModel& settings_;
    ToggleRow* openAtLogin_;
    QWidget* note_;
    QLabel* noteText_;
    ToggleRow* menuBar_;
    ShortcutPicker* showHide_ = nullptr;
    std::optional<int> shortcutsObserver_;
    ToggleRow* fnTripleTap_;
    ToggleRow* recording_ = nullptr;
    ToggleRow* follow_;
    QComboBox* fade_;
    SettingsModel::Token observer_;
};

}  // namespace

std::unique_ptr<QWidget> GeneralPaneModel::makeView(SettingsModel& settings) {
    return std::make_unique<GeneralPaneView>(*this, settings);
}

}  // namespace orvanta
