#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/cheatsheets/shortcut_book.h"
#include "app/settings/pickers/sheet_editor_book.h"
#include "shortcuts/sheets/sheet_store.h"

namespace orvanta {

// The sheet editor's book in the running program: the shortcut book merges and saves, its sheet store
// reads and tells which applications have a pack. Main thread only.
class LiveSheetEditorBook final : public SheetEditorBook {
public:
    struct Parts {
        std::shared_ptr<ShortcutBook> book;
        std::shared_ptr<SheetStore> sheets;
        // The name of the application's keybinding file that could not be read; none: no files.
        std::function<std::optional<std::string>(const std::string&)> unreadableKeybindings;
    };

    explicit LiveSheetEditorBook(Parts parts);

    EditorShortcuts shortcuts(const std::string& bundleID, const std::string& appName) const override;
    bool hasMenus(const std::string& bundleID) const override;
    std::optional<std::string> unreadableKeybindings(const std::string& bundleID) const override;
    std::optional<Shortcut> systemShortcut(const Combo& combo) const override;
    std::expected<void, SheetBookError> saveOverrides(const SheetOverrides& sheet) override;
    std::expected<void, SheetBookError> removeOverrides(const std::string& bundleID) override;
    std::optional<SheetOverrides> overrides(const std::string& bundleID) const override;
    bool isUnreadable(const std::string& bundleID) const override;
    std::expected<SheetOverrides, SheetBookError> importSheet(
        const std::filesystem::path& file) const override;
    std::vector<std::string> savedBundleIDs() const override;
    bool hasPack(const std::string& bundleID) const override;

private:
    Parts parts_;
};

}  // namespace orvanta
