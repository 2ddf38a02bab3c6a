#include "app/presentation/presentation_wiring.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/presentation/presentation_copy.h"
#include "app/presentation/screen_lock.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/log/log.h"

namespace orvanta {

// Key sounds read and write their part of the presentation settings.
class PresentationWiring::SoundSettings final : public SoundSettingsStore {
public:
    explicit SoundSettings(PresentationStore& store) : store_(store) {}
    orvanta::SoundSettings sounds() const override { return store_.value().sounds; }
    void setSoundPack(SoundPack pack) override {
        PresentationSettings value = store_.value();
        value.sounds.pack = pack;
        store_.setValue(std::move(value));
    }

private:
    PresentationStore& store_;
};

void PresentationParts::useSecureInput(std::shared_ptr<DesktopSecureInput> secure,
                                       std::function<bool()> passwordFieldsListening,
                                       std::shared_ptr<ScreenLock> lock,
                                       std::function<std::optional<std::string>(int32_t)> processName,
                                       std::function<void(std::function<void()>)> watchPasswordFields) {
    std::function<bool()> locked = [lock] { return lock && lock->isLocked(); };
    secureInput = [secure, locked] { return locked() || (secure && secure->isOn()); };
    frontProcessChanged = [secure](int32_t pid) {
        if (secure)
            secure->frontChanged(pid);
    };
    ownerName = PrivacyController::liveOwnerName(secure, locked, std::move(processName));
    secureInputReported = static_cast<bool>(watchPasswordFields);
    watchSecureInput = [lock,
                        watchPasswordFields = std::move(watchPasswordFields)](std::function<void()> action) {
        if (watchPasswordFields)
            watchPasswordFields(action);
        if (lock)
            lock->onChange = [action = std::move(action)](bool) { action(); };
    };
    passwordFieldsRecognised = std::move(passwordFieldsListening);
}

void PresentationParts::useUnseenFront(std::shared_ptr<AtspiFrontWindow> windows,
                                       std::function<void(std::function<void()>)> toMain) {
    frontProcessChanged = [previous = std::move(frontProcessChanged), windows](int32_t pid) {
        if (previous)
            previous(pid);
        windows->frontChanged(pid);
    };
    unseenFront = [windows] { return windows->unseen(); };
    watchUnseenFront = [windows, toMain = std::move(toMain)](std::function<void()> action) {
        windows->setOnChange([toMain, action = std::move(action)] { toMain(action); });
    };
}

PresentationWiring::PresentationWiring(PresentationParts parts, Coordinator& coordinator,
                                       PresentationMenuHost statusMenu, RegisterHotKey registerHotKey)
    : parts_(std::move(parts)),
      coordinator_(coordinator),
      soundSettings_(std::make_unique<SoundSettings>(*parts_.store)),
      privacyScheduler_(parts_.makeScheduler()),
      recordingScheduler_(parts_.makeRecordingScheduler ? parts_.makeRecordingScheduler()
                                                        : parts_.makeScheduler()),
      soundScheduler_(parts_.makeScheduler()),
      activeApp_(ActiveAppWatcher::appRef(parts_.frontApp)),
      frontApp_(parts_.frontApp),
      themeSound_(coordinator.savedTheme().id, coordinator.savedTheme().sound) {
    using Weak = std::weak_ptr<PresentationWiring*>;
    const Weak weak = self_;
    PresentationStore& store = *parts_.store;
    PointerWatcher& pointer = *parts_.pointer;

    auto mouseSettings = [&store] { return store.value().mouse; };
    auto style = [weak, colours = parts_.mouseColours]() {
        auto self = weak.lock();
        return self ? colours((*self)->coordinator_.savedTheme()) : MouseColours::canvas();
    };
    mouse_ =
        std::make_unique<MouseOverlayController>(mouseSettings, style, parts_.screens, pointer, parts_.clock,
                                                 parts_.displayOptions, parts_.makeMousePanel);
    spotlight_ = std::make_unique<SpotlightController>(mouseSettings, parts_.screens, pointer, parts_.clock,
                                                       parts_.makeMousePanel);
    mouse_->onClick = [weak](const MouseClick& click) {
        if (auto self = weak.lock())
            (*self)->coordinator_.mouseClicked(click.pillInput());
    };
    pointer.onMovesChanged = [moved = std::weak_ptr<MouseMovedWindows>(parts_.mouseMovedWindows)](bool on) {
        if (auto windows = moved.lock())
            windows->set(on);
    };

    if (parts_.frontProcessChanged)
        parts_.frontProcessChanged(frontApp_ ? frontApp_->pid : 0);
    privacy_ = std::make_unique<PrivacyController>(store, activeApp_, *privacyScheduler_, parts_.secureInput,
                                                   parts_.ownerName, parts_.ownBundleID,
                                                   [weak](const PrivacyState& state) {
                                                       if (auto self = weak.lock())
                                                           (*self)->coordinator_.set(state);
                                                   });
    // Secure entry is decided for each key before the key is shown or sounded, not only by polling.
    coordinator_.onKeyArriving = [weak](const KeyEvent& event) {
        if (auto self = weak.lock())
            (*self)->privacy_->keyArriving(event);
    };
    if (parts_.watchSecureInput) {
        parts_.watchSecureInput([weak] {
            if (auto self = weak.lock())
                (*self)->privacy_->secureInputChanged();
        });
        privacy_->setSecureInputReported(parts_.secureInputReported);
    }
    if (parts_.watchUnseenFront) {
        parts_.watchUnseenFront([weak] {
            if (auto self = weak.lock())
                (*self)->unseenFrontChanged();
        });
    }

    autoShow_ = std::make_shared<AutoShowController>(store, parts_.screenWatcher, *recordingScheduler_,
                                                     parts_.clock, parts_.ownBundleID, [weak] {
                                                         if (auto self = weak.lock())
                                                             (*self)->coordinator_.visibilityPolicyChanged();
                                                     });

    sounds_ = std::make_shared<SoundController>(SoundController::Parts{
        .store = *soundSettings_,
        .player = parts_.soundPlayer,
        .geometry =
            [weak] {
                auto self = weak.lock();
                return self ? (*self)->coordinator_.geometry()
                            : KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
            },
        .scheduler = *soundScheduler_,
        .clock = parts_.clock,
        .device = parts_.outputDevice,
        .random = SoundController::randomPitch,
        .forcedOff = parts_.soundsForcedOff,
        .toMain = parts_.toMain,
        .buildQueue = parts_.soundBuildQueue,
    });
    sounds_->heldKeys = [weak]() -> std::optional<KeySet> {
        auto self = weak.lock();
        return self ? std::optional<KeySet>((*self)->coordinator_.pressedKeys())
                    : std::optional<KeySet>(KeySet{});
    };
    coordinator_.attach(std::shared_ptr<KeySoundSink>(sounds_));
    coordinator_.onBoardChanged = [weak, previous = std::move(coordinator_.onBoardChanged)] {
        if (previous)
            previous();
        if (auto self = weak.lock())
            (*self)->sounds_->boardChanged();
    };

    shortcuts_ = std::make_unique<PresentationShortcuts>(
        [registerHotKey](const HotKeyCombo& combo, std::function<void()> action) -> std::shared_ptr<void> {
            return registerHotKey ? std::shared_ptr<void>(registerHotKey(combo, std::move(action))) : nullptr;
        },
        [hold = parts_.registerHoldHotKey](const HotKeyCombo& combo, std::function<void()> press,
                                           std::function<void()> release) -> std::shared_ptr<void> {
            return hold ? std::shared_ptr<void>(hold(combo, std::move(press), std::move(release))) : nullptr;
        });
    auto inUse = [weak](std::string_view name) {
        return [weak, name]() -> std::optional<Combo> {
            auto self = weak.lock();
            return self ? (*self)->shortcuts_->combo(name) : std::nullopt;
        };
    };
    menu_ = std::make_unique<PresentationMenu>(
        *privacy_, inUse(PresentationShortcuts::pauseName),
        [weak] {
            auto self = weak.lock();
            return self ? (*self)->coordinator_.currentLegends() : LegendSet{};
        },
        spotlight_.get(), inUse(PresentationShortcuts::spotlightName));

    if (statusMenu.addAfterCheatsheetItems) {
        statusMenu.addAfterCheatsheetItems(menu_->items(), [weak] {
            if (auto self = weak.lock())
                (*self)->menu_->refresh();
        });
    }
    if (statusMenu.addAfterClickToType)
        statusMenu.addAfterClickToType(menu_->spotlightItems(), [] {});

    spotlight_->onChange = [weak](bool on) {
        if (auto self = weak.lock()) {
            // The dimming lies under the board and pill.
            if (on && (*self)->parts_.raiseOverlay)
                (*self)->parts_.raiseOverlay();
            (*self)->menu_->refresh();
            (*self)->panesChanged();
        }
    };
    privacy_->onChange = [weak](const PrivacyState& state) {
        if (auto self = weak.lock()) {
            (*self)->menu_->refresh();
            (*self)->panesChanged();
            (*self)->mouse_->pausedChanged(state.paused);
            (*self)->sounds_->pausedChanged(state.paused);
        }
    };
    privacy_->onSecureInputChange = [weak](bool) {
        if (auto self = weak.lock())
            (*self)->panesChanged();
    };
    autoShow_->onStatusChange = [weak] {
        if (auto self = weak.lock())
            (*self)->panesChanged();
    };
    sounds_->onChange = [weak] {
        if (auto self = weak.lock())
            (*self)->panesChanged();
    };
    store.onChange = [weak, previous = std::move(store.onChange)](const PresentationSettings& value) {
        if (previous)
            previous(value);
        auto self = weak.lock();
        if (!self)
            return;
        PresentationWiring& wiring = **self;
        wiring.privacy_->settingsChanged();
        wiring.mouse_->settingsChanged();
        wiring.spotlight_->settingsChanged();
        wiring.autoShow_->settingsChanged();
        wiring.sounds_->settingsChanged();
        wiring.soundsWhileHiddenStep();
    };
    coordinator_.onShownChange = [weak, previous = std::move(coordinator_.onShownChange)](bool shown) {
        if (previous)
            previous(shown);
        if (auto self = weak.lock())
            (*self)->shownChanged(shown);
    };

    coordinator_.setVisibilityPolicy(autoShow_);

    previousThemeHandler_ = coordinator_.onThemeChanged;
    coordinator_.onThemeChanged = [weak, previous = previousThemeHandler_](const Theme& theme) {
        if (previous)
            previous(theme);
        if (auto self = weak.lock()) {
            (*self)->mouse_->themeChanged();
            (*self)->panesChanged();
            (*self)->themeChanged(theme);
        }
    };

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()); app != nullptr) {
        auto changed = [weak] {
            if (auto self = weak.lock())
                (*self)->displaysChanged();
        };
        // A display that moves or changes size counts too, also one plugged in later; the connection
        // to a screen ends with the screen, and after the wiring it reaches nothing.
        auto follow = [app, changed](QScreen* screen) {
            QObject::connect(screen, &QScreen::geometryChanged, app, changed);
        };
        observers_.push_back(
            QObject::connect(app, &QGuiApplication::screenAdded, app, [follow, changed](QScreen* screen) {
                follow(screen);
                changed();
            }));
        observers_.push_back(QObject::connect(app, &QGuiApplication::screenRemoved, app, changed));
        observers_.push_back(QObject::connect(app, &QGuiApplication::primaryScreenChanged, app, changed));
        for (QScreen* screen : QGuiApplication::screens())
            follow(screen);
    }
}

PresentationWiring::~PresentationWiring() {
    self_.reset();
    for (const auto& observer : observers_)
        QObject::disconnect(observer);
    coordinator_.onKeyArriving = nullptr;
    coordinator_.onThemeChanged = previousThemeHandler_;
    coordinator_.attach(std::shared_ptr<KeySoundSink>());
}

void PresentationWiring::panesChanged() {
    if (onPanesChanged)
        onPanesChanged();
}

void PresentationWiring::registerSavedShortcuts() {
    const PresentationSettings& value = parts_.store->value();
    const std::weak_ptr<PresentationWiring*> weak = self_;
    shortcuts_->setPause(value.privacy.pauseShortcut, [weak] {
        if (auto self = weak.lock())
            (*self)->menu_->togglePause();
    });
    shortcuts_->setSpotlight(
        value.mouse.spotlightShortcut,
        [weak] {
            if (auto self = weak.lock())
                (*self)->spotlightShortcutPressed();
        },
        [weak] {
            if (auto self = weak.lock())
                (*self)->spotlightShortcutReleased();
        });
}

void PresentationWiring::spotlightShortcutPressed() {
    spotlight_->shortcutPressed(parts_.holdEventTime ? parts_.holdEventTime() : std::nullopt);
}

void PresentationWiring::spotlightShortcutReleased() {
    spotlight_->shortcutReleased(parts_.holdEventTime ? parts_.holdEventTime() : std::nullopt);
}

void PresentationWiring::start() {
    started_ = true;
    if (registerShortcuts)
        registerShortcuts();
    else
        registerSavedShortcuts();
    menu_->refresh();
    autoShow_->start();
    const bool shown = coordinator_.isVisible();
    privacy_->overlayShownChanged(shown);
    mouse_->overlayShownChanged(shown);
    sounds_->pausedChanged(privacy_->isPaused());
    sounds_->overlayShownChanged(shown);
    soundsWhileHiddenStep();
}

void PresentationWiring::stop() {
    started_ = false;
    autoShow_->stop();
    privacy_->overlayShownChanged(false);
    privacy_->paneOpenChanged(false);
    privacy_->soundsPlayWhileHiddenChanged(false);
    mouse_->overlayShownChanged(false);
    spotlight_->stop();
    sounds_->quit();
}

void PresentationWiring::shownChanged(bool shown) {
    if (!started_)
        return;
    privacy_->overlayShownChanged(shown);
    mouse_->overlayShownChanged(shown);
    sounds_->overlayShownChanged(shown);
}

void PresentationWiring::soundsWhileHiddenStep() {
    if (!started_)
        return;
    privacy_->soundsPlayWhileHiddenChanged(sounds_->playsWhileHidden());
}

void PresentationWiring::themeChanged(const Theme& theme) {
    const std::pair<std::string, std::optional<std::string>> seen{theme.id, theme.sound};
    if (seen == themeSound_)
        return;
    themeSound_ = seen;
    if (!theme.sound)
        return;
    const auto pack = soundPackFromRawValue(*theme.sound);
    const auto& current = parts_.store->value().sounds.pack;
    // A theme never turns key sounds on; it only changes the pack of sounds that are on.
    if (!pack || !current || *current == *pack)
        return;
    PresentationSettings value = parts_.store->value();
    value.sounds.pack = pack;
    parts_.store->setValue(std::move(value));
    sounds_->settingsChanged();
}

void PresentationWiring::frontAppChanged(const std::optional<FrontApp>& app) {
    frontApp_ = app;
    // A terminal waiting for a password holds secure entry only while it is in front.
    if (parts_.frontProcessChanged) {
        parts_.frontProcessChanged(app ? app->pid : 0);
        privacy_->secureInputChanged();
    }
    // What was found of the former front says nothing of this one, before the new front is judged.
    unseenFrontChanged();
    activeApp_.activated(app);
    autoShow_->frontAppChanged(app);
}

void PresentationWiring::unseenFrontChanged() {
    const std::optional<UnseenFront> unseen = parts_.unseenFront ? parts_.unseenFront() : std::nullopt;
    const bool inFront = unseen && frontApp_ && frontApp_->pid == unseen->pid;
    privacy_->frontUnseenChanged(inFront);
    // Said once the program was asked all it could be, so that a page that shows itself late says nothing.
    if (!inFront || !unseen->settled || !toldUnseen_.insert(frontApp_->name).second)
        return;
    const std::string sentence = PresentationCopy::Privacy::unseenFront(frontApp_->name, unseen->reason);
    static const Logger log(LogCategory::app);
    log.notice("said on the board: {}", sentence);
    coordinator_.showNotice(sentence);
}

void PresentationWiring::accessibilityOptionsChanged() {
    mouse_->accessibilityOptionsChanged();
}

void PresentationWiring::displaysChanged() {
    mouse_->displaysChanged();
    spotlight_->displaysChanged();
}

void PresentationWiring::systemWillSleep() {
    sounds_->systemWillSleep();
}

void PresentationWiring::systemDidWake() {
    sounds_->systemDidWake();
}

void PresentationWiring::studioSoundPicked(const std::optional<std::string>& id) {
    sounds_->preview(id);
    soundsWhileHiddenStep();
}

void PresentationWiring::studioClosed() {
    sounds_->endPreview();
    soundsWhileHiddenStep();
}

void PresentationWiring::shortcutRecordingChanged(bool anyRecording) {
    if (anyRecording) {
        shortcuts_->recorderStarted();
        spotlight_->shortcutLetGo();
    } else {
        shortcuts_->recorderEnded();
    }
}

std::vector<std::string> PresentationWiring::reportLines() {
    return sounds_->reportLines();
}

std::optional<std::string> PresentationWiring::privacyNote() const {
    if (!parts_.passwordFieldsRecognised || parts_.passwordFieldsRecognised())
        return std::nullopt;
    return std::string(PresentationCopy::Privacy::passwordFieldsUnrecognised);
}

}  // namespace orvanta
