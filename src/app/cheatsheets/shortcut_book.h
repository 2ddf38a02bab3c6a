#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/overlay/coordinator_services.h"
#include "core/legends/command_key_map.h"
#include "core/shortcuts/app_shortcuts.h"
#include "core/shortcuts/file_binding.h"
#include "core/shortcuts/front_app.h"
#include "core/shortcuts/system_shortcut.h"
#include "shortcuts/harvest_service.h"
#include "shortcuts/packs/pack_library.h"
#include "shortcuts/sheets/sheet_store.h"

namespace orvanta {

// Owns, on the main thread, the merged shortcuts of the application in front: its menus as read, its
// pack, the person's keybinding files, the desktop's own shortcuts and the person's sheet edits. Merges
// again whenever one of them changes and announces it; never waits for a menu or a file read.
class ShortcutBook final : public ShortcutBookReader, public std::enable_shared_from_this<ShortcutBook> {
public:
    using Queue = std::function<void(std::function<void()>)>;

    struct Parts {
        std::shared_ptr<const PackLibrary> packs;  // none: no packs, or none yet (packsArrived)
        std::shared_ptr<HarvestService> harvest;
        std::shared_ptr<SheetStore> sheets;  // none: no sheet edits
        // The desktop's shortcut list; may take time, so it is read on the harvest queue only.
        std::function<std::vector<SystemShortcut>()> systemList;
        // The bindings of the person's keybinding files for one application; none: no files.
        std::function<std::vector<FileBinding>(const std::string& bundleID)> fileBindings;
        Queue toMain;
        // Subscribes the book to the applications whose keybinding files changed, reported on any thread;
        // called once, when the book is made, so that no report is missed. None: files never change.
        std::function<void(std::function<void(const std::set<std::string>& bundleIDs)>)> observeFileBindings;
        // Whether a process is a program whose menus reach the accessibility bus only through a bridge it
        // has not loaded (GTK 2 without its bridge); none: never.
        std::function<bool(int32_t pid)> lacksMenuBridge;
    };

    // The application name of the set merged with no application in front.
    static constexpr std::string_view noAppName = SystemShortcutIndex::group;
    // How many times an incomplete read of the application in front is made again per activation.
    static constexpr int maxRereads = 3;

    static std::shared_ptr<ShortcutBook> make(Parts parts, CommandKeyMap keyMap, CommandKeyMap asciiKeyMap);

    const AppShortcuts& current() const { return current_; }
    std::optional<FrontApp> frontApp() const override { return frontApp_; }
    bool isReadingMenus() const override { return isReadingMenus_; }
    // The application in front gave no menus, and cannot until it is started with its toolkit's
    // accessibility bridge.
    bool lacksMenuBridge() const { return lacksMenuBridge_; }
    const SystemShortcutIndex& system() const { return system_; }
    // The current layout's map when it types Latin letters, else the ASCII-capable one.
    const CommandKeyMap& keyMap() const;

    std::function<void()> onChange;
    std::function<void(const std::set<std::string>&)> onOtherAppsChanged;

    void frontAppChanged(const std::optional<FrontApp>& app);
    // The process's windows changed: its menus may have too.
    void menusMayHaveChanged(int32_t pid);
    void keyMapChanged(CommandKeyMap layout, CommandKeyMap ascii);
    // The packs, read after the book was made (the launch leaves them for once the board is on screen):
    // the application in front is merged again with its pack.
    void packsArrived(std::shared_ptr<const PackLibrary> packs);
    // The person's keybinding files of these applications changed.
    void keybindingsChanged(const std::set<std::string>& bundleIDs);
    // Another application's set, merged with what is cached; nothing is read, stored or announced.
    AppShortcuts shortcuts(const std::string& bundleID, const std::string& appName) const;
    bool hasMenus(std::string_view bundleID) const;
    // A pack serves the application; none does before the packs arrived.
    bool hasPack(std::string_view bundleID) const;
    std::expected<void, SheetStoreError> saveOverrides(const SheetOverrides& sheet);
    std::expected<void, FileError> removeOverrides(const std::string& bundleID);

    // What the board and the pill read.
    std::optional<std::string> name(const Combo& combo) const override;
    std::optional<std::string> toolName(const Combo& combo) const override;
    std::optional<std::string> chordName(const Combo& first, const Combo& then) const override;
    std::optional<FaceLabels> labels(const BoardFace& face, const LayerFace* layer, const KeySet& held,
                                     const CheatsheetSettings& settings) const override;

private:
    ShortcutBook(Parts parts, CommandKeyMap keyMap, CommandKeyMap asciiKeyMap);
    AppShortcuts merge(const std::optional<FrontApp>& app) const;
    void menusArrived(const FrontApp& app);
    void readMenus(const FrontApp& app, HarvestReason reason);
    void readSystemList();
    void noteMenuBridge(const FrontApp& app);
    void systemListArrived(std::vector<SystemShortcut> list);
    void changed();

    Parts parts_;
    CommandKeyMap layoutMap_;
    CommandKeyMap asciiMap_;
    std::vector<SystemShortcut> systemShortcuts_;
    SystemShortcutIndex system_;
    AppShortcuts current_;
    std::optional<FrontApp> frontApp_;
    bool isReadingMenus_ = false;
    bool lacksMenuBridge_ = false;
    std::map<int32_t, bool> bridgeChecked_;
    // Reads of the front application made again because the last one was incomplete, since it came
    // to the front.
    int rereads_ = 0;
};

}  // namespace orvanta
