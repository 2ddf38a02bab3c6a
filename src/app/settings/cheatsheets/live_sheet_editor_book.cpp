#include "app/settings/cheatsheets/live_sheet_editor_book.h"

namespace orvanta {

LiveSheetEditorBook::LiveSheetEditorBook(Parts parts) : parts_(std::move(parts)) {}

EditorShortcuts LiveSheetEditorBook::shortcuts(const std::string& bundleID,
                                               const std::string& appName) const {
    const AppShortcuts merged = parts_.book->shortcuts(bundleID, appName);
    EditorShortcuts out;
    out.entries = merged.entries();
    out.hiddenEntries = merged.hiddenEntries();
    out.keyMap = merged.keyMap();
    out.originalNames = merged.originalNames();
    return out;
}

bool LiveSheetEditorBook::hasMenus(const std::string& bundleID) const {
    return parts_.book->hasMenus(bundleID);
}

std::optional<std::string> LiveSheetEditorBook::unreadableKeybindings(const std::string& bundleID) const {
    return parts_.unreadableKeybindings ? parts_.unreadableKeybindings(bundleID) : std::nullopt;
}

std::optional<Shortcut> LiveSheetEditorBook::systemShortcut(const Combo& combo) const {
    if (const Shortcut* shortcut = parts_.book->system().shortcut(combo))
        return *shortcut;
    return std::nullopt;
}

std::expected<void, SheetBookError> LiveSheetEditorBook::saveOverrides(const SheetOverrides& sheet) {
    if (auto saved = parts_.book->saveOverrides(sheet); !saved)
        return std::unexpected(SheetBookError{SheetBookError::Kind::couldNotSave, describe(saved.error())});
    return {};
}

std::expected<void, SheetBookError> LiveSheetEditorBook::removeOverrides(const std::string& bundleID) {
    if (auto removed = parts_.book->removeOverrides(bundleID); !removed)
        return std::unexpected(
            SheetBookError{SheetBookError::Kind::couldNotRemove, message(removed.error())});
    return {};
}

std::optional<SheetOverrides> LiveSheetEditorBook::overrides(const std::string& bundleID) const {
    return parts_.sheets->overrides(bundleID);
}

bool LiveSheetEditorBook::isUnreadable(const std::string& bundleID) const {
    return parts_.sheets->isUnreadable(bundleID);
}

std::expected<SheetOverrides, SheetBookError> LiveSheetEditorBook::importSheet(
    const std::filesystem::path& file) const {
    auto read = parts_.sheets->importSheet(file);
    if (!read)
        return std::unexpected(SheetBookError{SheetBookError::Kind::unreadable, describe(read.error())});
    return std::move(*read);
}

std::vector<std::string> LiveSheetEditorBook::savedBundleIDs() const {
    return parts_.sheets->savedBundleIDs();
}

bool LiveSheetEditorBook::hasPack(const std::string& bundleID) const {
    return parts_.book && parts_.book->hasPack(bundleID);
}

}  // namespace orvanta
