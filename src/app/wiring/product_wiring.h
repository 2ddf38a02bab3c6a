#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QUrl>

#include "app/automation/automation_controller.h"
#include "app/automation/automation_exports.h"
#include "app/automation/automation_notifications.h"
#include "app/automation/document_opener.h"
#include "app/automation/live_automation_overlay.h"
#include "app/overlay/coordinator.h"
#include "app/overlay/overlay_controller.h"
#include "app/settings/shortcuts/command_hot_keys.h"
#include "app/shell/app_preferences_store.h"
#include "app/shell/command_rate.h"
#include "app/shell/launch_reason.h"
#include "app/shell/login_item.h"
#include "app/shell/placement_slots.h"
#include "app/shell/settings_store.h"
#include "app/shell/window_release.h"
#include "app/studio/theme_library.h"
#include "app/welcome/welcome_model.h"
#include "app/welcome/welcome_window_controller.h"
#include "core/overlay/active_display_follower.h"
#include "system/loop/qt_main_thread_queue.h"
#include "system/scheduling/run_loop_one_shot.h"
#include "system/scheduling/thread_task_queue.h"
#include "updates/update_controller.h"

namespace orvanta {

class PillOverlay;

// Whether and how the first-run window shows at launch.
struct WelcomeLaunch {
    enum class Kind { step, ifNeeded, never };
    Kind kind = Kind::ifNeeded;
    // With `step`: the page to start on, and a theme to show picked.
    WelcomeModel::Step step = WelcomeModel::Step::look;
    std::optional<std::string> pick;
    bool operator==(const WelcomeLaunch&) const = default;
};

// What the launch hands the first run; main thread.
struct WelcomeParts {
    WelcomeLaunch atLaunch;
    // Puts the built window on screen.
    std::function<void(QWidget&)> present;
    // The window has closed; the process that was in front then, if one is known.
    std::function<void(std::optional<int32_t> pid)> closed;
    AccessibilitySettingsOpener accessibility;
    // The visible frame of the screen that holds a rectangle.
    std::function<std::optional<ScreenRect>(const std::optional<ScreenRect>&)> screen;
    std::function<std::optional<std::string>()> moveNote;
};

// What the product level reads of the rest of the program for the first run.
struct WelcomeSources {
    std::weak_ptr<PillOverlay> pill;
    // Whether the session lets the program see keys at all.
    std::function<bool()> systemTrusted;
    std::function<std::optional<std::string>()> showHideKeys;
    std::function<std::optional<Theme>(const std::string&)> themes;
    // Whether the program's icon is in a tray now: the last page says where the menu is.
    std::function<bool()> trayShown;
    std::function<bool()> reduceMotion;
    std::function<std::optional<int32_t>()> frontPID;
    // Asked first when the window closes: true when the program's own window that opened it took the
    // keyboard back; otherwise the application in front before gets it.
    std::function<bool()> returnToOpener;
};

// What the launch hands the product level.
struct ProductParts {
    AppPreferencesStore* preferences = nullptr;
    LoginItem* loginItem = nullptr;
    LaunchReason launchReason = LaunchReason::opened;
    // Writes one line to the automation log.
    std::function<void(const std::string&)> automationLog;
    // Seconds, the clock links and documents are counted against.
    std::function<double()> clock;
    // What the active-display follower listens to and reads; no workspace: no follower.
    WorkspaceEvents* workspace = nullptr;
    DisplayFollowSources displayFollow = DisplayFollowSources::none();
    int32_t ownPID = 0;
    // Where theme documents handed to the program are imported; none: they are not opened.
    std::shared_ptr<ThemeLibrary> themeLibrary;
    // Makes the updater; `beforeInstall` runs before a package is handed over. None: no updater, no
    // About pane updates and no update items in the status menu.
    std::function<std::shared_ptr<UpdateController>(std::function<void()> beforeInstall)> makeUpdates;
    // Shows a file in the desktop's file manager.
    std::function<void(const std::filesystem::path&)> revealInFileManager;
    // None: the first run never shows.
    std::optional<WelcomeParts> welcome;
    // Takes the first-run window apart once it has closed.
    std::shared_ptr<WindowRelease> windowRelease = std::make_shared<WindowRelease>();
};

// What automation reaches of the parts the composition root makes after the product level; each may
// answer nothing while that part is not there.
struct AutomationSources {
    std::function<AutomationLayerEditing*()> layers;
    std::function<AutomationProfiles*()> profiles;
    std::function<CommandKeyMap()> keyMap;
    // Turns Click to Type on or off; nothing when it already is. Answers whether it is as asked now.
    std::function<bool(bool on)> clickToType;
    // Where opened documents go; none: no document is opened.
    DocumentDestinations* documents = nullptr;
    std::function<std::optional<SheetOverrides>(const std::string& bundleID)> sheet;
    std::function<std::optional<std::string>()> themeInUse;
    AutomationApps::Lookup appLookup;
    std::function<std::vector<DisplayInfo>()> displays;
    std::function<AutomationController::Screens()> screens;
    // False while a change of the settings is held only in memory because it could not be written.
    // The settings domain; none in a program without one.
    UserDefaults* settings = nullptr;
};

// The product level of the composition root: the global hot keys of the application commands, and the
// road of links and documents handed to the program. Made once by the composition root when the launch
// gives product parts; main thread only.
class ProductWiring final {
public:
    static constexpr int linksPerSecond = 20;
    enum class DocumentKind { layers, theme, sheet };

    // `placementTargets` are told the merged temporary placement: the board's, then the pill's.
    // `reserved` answers the combinations the menu keeps for itself, which no command may take.
    ProductWiring(ProductParts parts, std::weak_ptr<Coordinator> coordinator, RegisterHotKey registerHotKey,
                  std::map<AppCommand, std::function<void()>> commandActions,
                  CommandHotKeys::Reserved reserved, std::weak_ptr<OverlaySurface> board,
                  SettingsStore* overlayStore, std::vector<PlacementSlots::Target> placementTargets);
    ~ProductWiring();
    ProductWiring(const ProductWiring&) = delete;
    ProductWiring& operator=(const ProductWiring&) = delete;

    void start();
    // The command hot keys alone, ahead of the start; the start registers whatever is still missing.
    void registerHotKeys() { commandHotKeys_.registerAll(); }
    void stop();
    // The machine woke: a check that fell due while it slept runs now. The updater, when there is one,
    // is started with the wiring and again on every wake.
    void didWake();
    const std::shared_ptr<UpdateController>& updates() const { return updates_; }
    void setUpdates(std::shared_ptr<UpdateController> updates) { updates_ = std::move(updates); }
    // The stored idle fade and display following take effect: at the start, and after the settings
    // change them.
    void overlayBehaviourChanged();
    void launchFinished() {}
    // True when the first-run window took over the launch.
    bool showWelcomeAtLaunch();
    // Builds the first-run window, or brings the open one forward (keeping its page).
    void showWelcome(WelcomeModel::Step step, const std::optional<std::string>& pick = std::nullopt);
    void setWelcomeSources(WelcomeSources sources);
    // Every key event, after the overlay had it. On X11 nothing grants the seeing of keys: the first key
    // the listener hears is the proof that keys arrive.
    void welcomeKey(const KeyEvent& event);
    void layoutChanged() { commandHotKeys_.layoutChanged(); }
    void trustChanged(bool trusted);
    // A tray host took the status item.
    void trayHostCame();
    // The frame the overlay occupies while it is shown; the first-run window stays clear of it.
    std::optional<ScreenRect> boardOnScreen() const;
    const WelcomeWindowController* welcome() const { return welcome_.get(); }

    bool showsMenuBarIcon() const { return parts_.preferences->value().showsMenuBarIcon; }
    LaunchReason launchReason() const { return parts_.launchReason; }
    CommandHotKeys& commandHotKeys() { return commandHotKeys_; }
    const std::optional<PlacementOverride>& followPlacement() const { return placements_.follow(); }
    const std::optional<PlacementOverride>& automationPlacement() const { return placements_.automation(); }
    void setAutomationPlacement(const std::optional<PlacementOverride>& placement) {
        placements_.setAutomation(placement);
    }
    const ActiveDisplayFollower* follower() const { return follower_.get(); }
    const CommandHotKeys& commandHotKeys() const { return commandHotKeys_; }

    // Each link or document in order; the answers are dropped.
    void open(const std::vector<QUrl>& urls);
    // True only when the link was admitted and performed.
    bool open(const QUrl& url);
    // True only when the document was taken.
    bool openFile(const QUrl& url);
    // A link as it was sent, read by our own splitter. True when it was admitted (with `onlyWhenDone`:
    // and done); a refusal is told in the log.
    bool perform(const std::string& link, AutomationSource source = AutomationSource::url,
                 bool onlyWhenDone = false);
    // A link from the command-line tool, answered with what came of it, so that the tool can tell its
    // caller: once what the command changed is on disk, so that the tool's next command reads it.
    void performForTool(const std::string& link, std::function<void(const LinkAnswer&)> answer);

    // The assigned command hot keys with their titles, in command order.
    static std::vector<std::pair<Combo, std::string>> commandShortcuts(const AppPreferences& preferences);
    static std::string title(AppCommand command);
    // A layers, theme or sheet document by its extension, under the current or the former name.
    static std::optional<DocumentKind> documentKind(const QUrl& url);

    // The parts automation reaches that are made after this level.
    void setAutomationSources(AutomationSources sources);
    AutomationController& automation() { return *executor_; }
    AutomationNotifications* notifications() const { return notifications_.get(); }
    DocumentOpener& documents() { return *documents_; }

private:
    void logLine(const std::string& line) const;
    void buildAutomation();
    void welcomeClosed();
    bool keysArrive() const;

    ProductParts parts_;
    std::shared_ptr<UpdateController> updates_;
    std::weak_ptr<Coordinator> coordinator_;
    CommandHotKeys commandHotKeys_;
    std::weak_ptr<OverlaySurface> board_;
    SettingsStore* overlayStore_;
    PlacementSlots placements_;
    std::unique_ptr<ActiveDisplayFollower> follower_;
    CommandRate linkRate_{linksPerSecond};
    AutomationSources automationSources_;
    std::shared_ptr<BriefShowPolicy> briefShow_;
    RunLoopOneShot briefTimer_{0.01};
    QtMainThreadQueue automationMain_;
    std::shared_ptr<ThreadTaskQueue> documentsQueue_;
    std::shared_ptr<ThreadTaskQueue> exportsQueue_;
    std::unique_ptr<DocumentOpener> documents_;
    std::unique_ptr<AutomationExports> exports_;
    std::unique_ptr<AutomationController> executor_;
    std::unique_ptr<AutomationNotifications> notifications_;
    std::function<void()> previousPreferencesChange_;
    WelcomeSources welcomeSources_;
    std::unique_ptr<WelcomeWindowController> welcome_;
    // A first-run window that closed, kept until its own close is over.
    std::unique_ptr<WelcomeWindowController> closingWelcome_;
    WelcomeKeyRelay welcomeKeys_;
    bool keySeen_ = false;
    std::shared_ptr<ProductWiring*> self_ = std::make_shared<ProductWiring*>(this);
};

}  // namespace orvanta
