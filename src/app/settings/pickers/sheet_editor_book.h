#pragma once
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/combo.h"
#include "core/legends/command_key_map.h"
#include "core/shortcuts/sheet_overrides.h"
#include "core/shortcuts/shortcut.h"
#include "core/shortcuts/system_shortcut.h"

namespace orvanta {

// One application's merged shortcuts as the sheet editor reads them.
struct EditorShortcuts {
    std::vector<Shortcut> entries;               // the visible shortcuts in merge order
    std::vector<Shortcut> hiddenEntries;         // the shortcuts the person hid, in order
    CommandKeyMap keyMap = CommandKeyMap::us();  // which key types which character, as the merge used it
    // The name a shortcut had before the person renamed it, by Shortcut::id.
    std::map<std::string, std::string, std::less<>> originalNames;

    std::optional<std::string> originalName(std::string_view id) const;
    // The visible one-step shortcut on the combination.
    const Shortcut* shortcut(const Combo& combo) const;
};

// Why a sheet could not be read, written or moved away; one sentence for the log.
struct SheetBookError {
    enum class Kind { couldNotSave, couldNotRemove, unreadable };
    Kind kind;
    std::string detail;
};

// What the sheet editor, the Cheatsheets pane and the application picker need of the shortcut book and
// its sheet store. Main thread only.
class SheetEditorBook {
public:
    // The group of the desktop's own shortcuts, as the merge names it: never offered for a shortcut the
    // person adds.
    static constexpr std::string_view systemGroup = SystemShortcutIndex::group;

    virtual ~SheetEditorBook() = default;

    // The merged shortcuts of any application from what the book holds; reads no menus.
    virtual EditorShortcuts shortcuts(const std::string& bundleID, const std::string& appName) const = 0;
    virtual bool hasMenus(const std::string& bundleID) const = 0;
    // The name of the application's keybinding file that could not be read.
    virtual std::optional<std::string> unreadableKeybindings(const std::string& bundleID) const = 0;
    // The desktop's own shortcut on a combination, when it has one.
    virtual std::optional<Shortcut> systemShortcut(const Combo& combo) const = 0;
    // Writes the sheet; on success the book merges again and announces its change.
    virtual std::expected<void, SheetBookError> saveOverrides(const SheetOverrides& sheet) = 0;
    // Moves the application's sheet file to the Trash; then as saving.
    virtual std::expected<void, SheetBookError> removeOverrides(const std::string& bundleID) = 0;

    // The sheet store.
    virtual std::optional<SheetOverrides> overrides(const std::string& bundleID) const = 0;
    virtual bool isUnreadable(const std::string& bundleID) const = 0;
    // Reads a sheet file the person chose, within the store's size cap.
    virtual std::expected<SheetOverrides, SheetBookError> importSheet(
        const std::filesystem::path& file) const = 0;
    // The applications with a sheet file, sorted, without duplicates.
    virtual std::vector<std::string> savedBundleIDs() const = 0;
    // Whether a shortcut pack covers the application.
    virtual bool hasPack(const std::string& bundleID) const = 0;
};

}  // namespace orvanta
