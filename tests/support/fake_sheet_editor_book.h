#pragma once
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/settings/pickers/sheet_editor_book.h"
#include "core/combos/key_spec.h"

namespace orvanta::testing {

// A shortcut book over tables: each application's own shortcuts, with its stored sheet merged on the
// US layout (renames, hides, added shortcuts) the way the real merge does for these cases.
class FakeSheetEditorBook final : public SheetEditorBook {
public:
    EditorShortcuts shortcuts(const std::string& bundleID, const std::string&) const override {
        ++merges;
        EditorShortcuts merged;
        merged.keyMap = CommandKeyMap::us();
        const auto sheet = overrides(bundleID);
        auto steps = [&](std::string_view text) -> std::optional<std::vector<Combo>> {
            auto parsed = KeySpec::parse(text);
            if (!parsed)
                return std::nullopt;
            std::vector<Combo> combos;
            for (const KeySignature& signature : *parsed) {
                auto combo = merged.keyMap.combo(signature);
                if (!combo)
                    return std::nullopt;
                combos.push_back(*combo);
            }
            return combos;
        };
        std::vector<Shortcut> all = own.contains(bundleID) ? own.at(bundleID) : std::vector<Shortcut>{};
        if (sheet)
            for (const AddedShortcut& added : sheet->added) {
                auto combos = steps(KeySpec::format(added.keys));
                if (!combos)
                    continue;
                Shortcut shortcut{combos->front(), std::nullopt,         added.name,
                                  added.group,     ShortcutSource::user, {}};
                if (combos->size() > 1)
                    shortcut.then = (*combos)[1];
                all.push_back(shortcut);
            }
        for (Shortcut shortcut : all) {
            bool hidden = false;
            if (sheet) {
                for (const auto& [text, name] : sheet->renamed)
                    if (steps(text) == shortcut.steps() && shortcut.source != ShortcutSource::user) {
                        merged.originalNames[shortcut.id()] = shortcut.name;
                        shortcut.name = name;
                    }
                for (const std::string& text : sheet->hidden)
                    hidden = hidden || steps(text) == shortcut.steps();
            }
            (hidden ? merged.hiddenEntries : merged.entries).push_back(shortcut);
        }
        return merged;
    }
    bool hasMenus(const std::string& bundleID) const override { return withMenus.contains(bundleID); }
    std::optional<std::string> unreadableKeybindings(const std::string& bundleID) const override {
        if (auto found = badKeybindings.find(bundleID); found != badKeybindings.end())
            return found->second;
        return std::nullopt;
    }
    std::optional<Shortcut> systemShortcut(const Combo& combo) const override {
        for (const Shortcut& shortcut : system)
            if (shortcut.combo == combo)
                return shortcut;
        return std::nullopt;
    }
    std::expected<void, SheetBookError> saveOverrides(const SheetOverrides& sheet) override {
        ++saves;
        if (refuseSaves)
            return std::unexpected(SheetBookError{SheetBookError::Kind::couldNotSave, "refused"});
        sheets[sheet.bundleID] = sheet;
        return {};
    }
    std::expected<void, SheetBookError> removeOverrides(const std::string& bundleID) override {
        if (refuseSaves)
            return std::unexpected(SheetBookError{SheetBookError::Kind::couldNotRemove, "refused"});
        sheets.erase(bundleID);
        unreadable.erase(bundleID);
        return {};
    }
    std::optional<SheetOverrides> overrides(const std::string& bundleID) const override {
        if (auto found = sheets.find(bundleID); found != sheets.end())
            return found->second;
        return std::nullopt;
    }
    bool isUnreadable(const std::string& bundleID) const override { return unreadable.contains(bundleID); }
    std::expected<SheetOverrides, SheetBookError> importSheet(
        const std::filesystem::path& file) const override {
        if (auto found = files.find(file.string()); found != files.end())
            return found->second;
        return std::unexpected(SheetBookError{SheetBookError::Kind::unreadable, "not a sheet"});
    }
    std::vector<std::string> savedBundleIDs() const override {
        std::vector<std::string> ids;
        for (const auto& [id, sheet] : sheets)
            ids.push_back(id);
        for (const std::string& id : unreadable)
            if (!sheets.contains(id))
                ids.push_back(id);
        std::ranges::sort(ids);
        return ids;
    }
    bool hasPack(const std::string& bundleID) const override { return packs.contains(bundleID); }

    std::map<std::string, std::vector<Shortcut>> own;
    std::map<std::string, SheetOverrides> sheets;
    std::set<std::string> unreadable;
    std::set<std::string> withMenus;
    std::set<std::string> packs;
    std::map<std::string, std::string> badKeybindings;
    std::map<std::string, SheetOverrides> files;
    std::vector<Shortcut> system;
    bool refuseSaves = false;
    int saves = 0;
    mutable int merges = 0;
};

}  // namespace orvanta::testing
