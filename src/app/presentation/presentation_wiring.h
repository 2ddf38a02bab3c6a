#pragma once
#include <QAction>
#include <QMetaObject>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/overlay/coordinator.h"
#include "app/presentation/active_app_watcher.h"
#include "app/presentation/auto_show_controller.h"
#include "app/presentation/mouse_overlay_controller.h"
#include "app/presentation/mouse_panel.h"
#include "app/presentation/pointer_watcher.h"
#include "app/presentation/presentation_menu.h"
#include "app/presentation/presentation_shortcuts.h"
#include "app/presentation/privacy_controller.h"
#include "app/presentation/sound_controller.h"
#include "app/presentation/spotlight_controller.h"
#include "app/shell/hot_keys.h"
#include "app/shell/presentation_store.h"
#include "app/shell/system_settings.h"
#include "audio/player/key_sound_player.h"
#include "audio/player/output_device.h"
#include "core/brand.h"
#include "input/secure/atspi_front_window.h"
#include "recording/screen_watcher.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

class ScreenLock;

// What the launch hands the presentation aids: services and the closures that make the live ones.
struct PresentationParts {
    using MakeScheduler = std::function<std::unique_ptr<OneShotScheduler>()>;
    using MakePanel = std::function<std::unique_ptr<MousePanelHosting>(MousePanel::Role)>;

    PresentationStore* store = nullptr;
    // The application in front when the wiring is made; later ones come through frontAppChanged().
    std::optional<FrontApp> frontApp;
    // Secure entry: a focused password field, a terminal in front waiting for a password, a locked screen.
    std::function<bool()> secureInput;
    // Told the process of each window that comes to the front (0 for none), before secure entry is
    // sampled again for it.
    std::function<void(int32_t pid)> frontProcessChanged;
    std::function<std::optional<std::string>()> ownerName;
    // Installs the one action to run when something behind secure entry changes by itself (the
    // screen was locked or unlocked); none when nothing says so.
    std::function<void(std::function<void()>)> watchSecureInput;
    // Whether that action hears of every change (password fields included), so that nothing is polled.
    bool secureInputReported = false;
    // Whether password fields can be recognised at all (an accessibility bus is there).
    std::function<bool()> passwordFieldsRecognised;
    // The window in front while it is one we cannot see into, and the installer of the action to run on
    // the main thread when that changes; none where nothing asks.
    std::function<std::optional<UnseenFront>()> unseenFront;
    std::function<void(std::function<void()>)> watchUnseenFront;
    MakeScheduler makeScheduler;
    MakeScheduler makeRecordingScheduler;  // none: makeScheduler
    PointerWatcher* pointer = nullptr;
    std::function<std::vector<ScreenInfo>()> screens = ScreenInfo::live;
    MakePanel makeMousePanel = [](MousePanel::Role role) { return std::make_unique<MousePanel>(role); };
    std::function<AccessibilityDisplayOptions()> displayOptions = AccessibilityDisplayOptions::live;
    std::function<MouseColours(const Theme&)> mouseColours = MouseColours::of;
    // Seconds on the clock of hot-key event times.
    std::function<double()> clock;
    RegisterHoldHotKey registerHoldHotKey;
    // The time of the hold hot-key event being delivered, when there is one.
    std::function<std::optional<double>()> holdEventTime = HoldHotKey::eventTime;
    ScreenWatcher screenWatcher;
    KeySoundPlayer* soundPlayer = nullptr;
    std::function<std::optional<OutputDevice::Info>()> outputDevice = [] {
        return std::optional<OutputDevice::Info>();
    };
    bool soundsForcedOff = false;
    // Work handed back to the main thread, and the queue sound banks are made on.
    SoundController::Post toMain;
    SoundController::Post soundBuildQueue;
    std::string ownBundleID = std::string(Brand::bundleIdentifier);
    std::shared_ptr<MouseMovedWindows> mouseMovedWindows = std::make_shared<MouseMovedWindows>();
    // Raises the board and pill over the spotlight's dimming once it shows; none when nothing needs it.
    std::function<void()> raiseOverlay;

    // Fills the secure-entry members from the desktop's secure input (password fields through the
    // accessibility stand-in, terminal prompts) and the screen lock: secure while either holds it or the
    // screen is locked; the holder is named by `processName`. `watchPasswordFields` installs an action to
    // run on the main thread whenever a password field gains or loses the focus; without it password
    // fields are polled. Terminal prompts are asked at each key press and when the front changes.
    void useSecureInput(std::shared_ptr<DesktopSecureInput> secure,
                        std::function<bool()> passwordFieldsListening, std::shared_ptr<ScreenLock> lock,
                        std::function<std::optional<std::string>(int32_t)> processName,
                        std::function<void(std::function<void()>)> watchPasswordFields = {});
    // Fills the unseen-front members from `windows`, which is told of each window that comes to the front
    // after frontProcessChanged's work; its changes reach the main thread through `toMain`.
    void useUnseenFront(std::shared_ptr<AtspiFrontWindow> windows,
                        std::function<void(std::function<void()>)> toMain);
};

// Where the presentation items go in the status menu: after the cheatsheet items, and after Click to
// Type. `onOpen` runs each time the menu opens.
struct PresentationMenuHost {
    std::function<void(std::vector<QAction*> items, std::function<void()> onOpen)> addAfterCheatsheetItems;
    std::function<void(std::vector<QAction*> items, std::function<void()> onOpen)> addAfterClickToType;
};

// Builds, connects, starts and stops every presentation aid: privacy and pause, auto show, click
// effects and the spotlight, key sounds, the Pause and Spotlight menu items and hot keys. The
// composition root keeps the one instance and the coordinator, which must outlive it. Main thread only.
class PresentationWiring final {
public:
    PresentationWiring(PresentationParts parts, Coordinator& coordinator, PresentationMenuHost statusMenu,
                       RegisterHotKey registerHotKey);
    ~PresentationWiring();
    PresentationWiring(const PresentationWiring&) = delete;
    PresentationWiring& operator=(const PresentationWiring&) = delete;

    void start();
    void stop();
    bool isStarted() const { return started_; }

    void frontAppChanged(const std::optional<FrontApp>& app);
    void accessibilityOptionsChanged();
    void displaysChanged();
    void systemWillSleep();
    void systemDidWake();
    void studioSoundPicked(const std::optional<std::string>& id);
    void studioClosed();
    // The Pointer Spotlight hot key went down or up, with the time of its event.
    void spotlightShortcutPressed();
    void spotlightShortcutReleased();
    // Replaces the wiring's own registration of the stored Pause and Pointer Spotlight hot keys at start:
    // the settings' model judges them first.
    std::function<void()> registerShortcuts;
    // Some shortcut recorder started or stopped recording: the hot keys stand aside meanwhile.
    void shortcutRecordingChanged(bool anyRecording);
    std::vector<std::string> reportLines();

    // The Privacy status's sentence where password fields cannot be recognised; none where they can.
    std::optional<std::string> privacyNote() const;

    // The settings panes' model listens here for changes it shows.
    std::function<void()> onPanesChanged;

    PresentationStore& store() { return *parts_.store; }
    PrivacyController& privacy() { return *privacy_; }
    AutoShowController& autoShow() { return *autoShow_; }
    MouseOverlayController& mouse() { return *mouse_; }
    SpotlightController& spotlight() { return *spotlight_; }
    SoundController& sounds() { return *sounds_; }
    PresentationMenu& menu() { return *menu_; }
    PresentationShortcuts& shortcuts() { return *shortcuts_; }
    ActiveAppWatcher& activeApp() { return activeApp_; }
    MouseMovedWindows& mouseMovedWindows() { return *parts_.mouseMovedWindows; }
    const std::optional<FrontApp>& frontApp() const { return frontApp_; }

private:
    class SoundSettings;

    void panesChanged();
    void shownChanged(bool shown);
    void themeChanged(const Theme& theme);
    void soundsWhileHiddenStep();
    void registerSavedShortcuts();
    // The front's unseen state changed, or the front did: typing is hidden there or shown again, and the
    // board says once for each application why it is hidden.
    void unseenFrontChanged();

    PresentationParts parts_;
    Coordinator& coordinator_;
    std::unique_ptr<SoundSettings> soundSettings_;
    std::unique_ptr<OneShotScheduler> privacyScheduler_;
    std::unique_ptr<OneShotScheduler> recordingScheduler_;
    std::unique_ptr<OneShotScheduler> soundScheduler_;
    ActiveAppWatcher activeApp_;
    std::unique_ptr<MouseOverlayController> mouse_;
    std::unique_ptr<SpotlightController> spotlight_;
    std::unique_ptr<PrivacyController> privacy_;
    std::shared_ptr<AutoShowController> autoShow_;
    std::shared_ptr<SoundController> sounds_;
    std::unique_ptr<PresentationShortcuts> shortcuts_;
    std::unique_ptr<PresentationMenu> menu_;
    std::optional<FrontApp> frontApp_;
    // The applications whose unseen windows the board has told of.
    std::set<std::string> toldUnseen_;
    bool started_ = false;
    std::pair<std::string, std::optional<std::string>> themeSound_;
    std::function<void(const Theme&)> previousThemeHandler_;
    std::vector<QMetaObject::Connection> observers_;
    std::shared_ptr<PresentationWiring*> self_ = std::make_shared<PresentationWiring*>(this);
};

}  // namespace orvanta
