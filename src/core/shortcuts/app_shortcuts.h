#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/combos/combo.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_id.h"
#include "core/legends/command_key_map.h"
#include "core/shortcuts/shortcut.h"
#include "core/shortcuts/system_shortcut.h"

namespace orvanta {

// The keys of a cheatsheet page that the application leaves free under one modifier set, and which of
// them the desktop itself uses there.
struct FreeKeys {
    std::vector<KeyID> free;  // in the order of the board's caps
    std::map<KeyID, Shortcut> system;

    bool operator==(const FreeKeys&) const = default;
};

// Modifier sets by raw value, where they are listed in order.
struct ModifiersOrder {
    bool operator()(KeyModifiers a, KeyModifiers b) const noexcept { return a.rawValue < b.rawValue; }
};

// One application's merged shortcuts with every lookup its readers need, derived once when made. A
// value that never changes: copies share one store, so handing it around costs nothing and the
// shortcuts it answers stay valid as long as any copy lives.
class AppShortcuts {
public:
    // One page: the one-step shortcut on each key under one modifier set.
    using Page = std::map<KeyID, const Shortcut*>;

    // No application and no shortcuts.
    AppShortcuts();
    AppShortcuts(std::optional<std::string> bundleID, std::string appName, std::vector<Shortcut> entries,
                 std::vector<Shortcut> hiddenEntries, int64_t dropped, CommandKeyMap keyMap,
                 std::map<std::string, std::string, std::less<>> originalNames);
    AppShortcuts(std::optional<std::string> bundleID, std::string appName, std::vector<Shortcut> entries,
                 std::vector<Shortcut> hiddenEntries, CommandKeyMap keyMap);

    // The order cheatsheet pages are offered in; shift alone, fn sets and all four together are not in it.
    static std::span<const KeyModifiers, 12> setOrder();
    // Character keys other than Space: the keys an application may bind alone as tools.
    static bool isToolKey(KeyID key);
    // F1 to F19.
    static const std::unordered_set<KeyID>& fRow() { return Combo::fRow(); }

    const std::optional<std::string>& bundleID() const { return data_->bundleID; }
    const std::string& appName() const { return data_->appName; }
    const std::vector<Shortcut>& entries() const { return data_->entries; }
    const std::vector<Shortcut>& hiddenEntries() const { return data_->hiddenEntries; }
    int64_t dropped() const { return data_->dropped; }
    const CommandKeyMap& keyMap() const { return data_->keyMap; }
    const std::map<KeyID, const Shortcut*>& toolKeys() const { return data_->toolKeys; }
    const std::vector<KeyModifiers>& modifierSets() const { return data_->modifierSets; }
    const std::unordered_map<Combo, const Shortcut*>& byCombo() const { return data_->byCombo; }
    const std::unordered_map<Combo, std::unordered_map<Combo, const Shortcut*>>& chords() const {
        return data_->chords;
    }
    const std::map<KeyModifiers, Page, ModifiersOrder>& sheets() const { return data_->sheets; }
    const std::map<std::string, std::string, std::less<>>& originalNames() const {
        return data_->originalNames;
    }

    const Shortcut* shortcut(const Combo& combo) const;
    const Shortcut* chord(const Combo& first, const Combo& second) const;
    // Only for a tool key pressed alone or with shift; the combination is looked up as it is.
    const Shortcut* tool(const Combo& combo) const;
    std::optional<std::string> originalName(std::string_view id) const;
    // An empty page when the set has none.
    const Page& sheet(KeyModifiers modifiers) const;

    // The candidate keys of the board (character, Escape, Return, navigation and F-keys) that the page
    // of the set leaves free or gives only to a desktop shortcut.
    FreeKeys freeKeys(KeyModifiers modifiers, const KeyboardGeometry& geometry,
                      const SystemShortcutIndex& system) const;
    // The entries that match a typed query, best first: whole-word name matches, then names where the
    // query starts a word, each shorter name first; then names that hold it elsewhere, keys written as
    // a query (cmd+shift+k, ⌘K) and groups, in list order. An empty query answers every entry.
    std::vector<const Shortcut*> search(std::string_view text) const;

    // The stored fields; the lookups follow from them.
    bool operator==(const AppShortcuts& other) const;

private:
    struct Data {
        std::optional<std::string> bundleID;
        std::string appName;
        std::vector<Shortcut> entries;
        std::vector<Shortcut> hiddenEntries;
        int64_t dropped = 0;
        CommandKeyMap keyMap;
        std::map<KeyID, const Shortcut*> toolKeys;
        std::vector<KeyModifiers> modifierSets;
        std::unordered_map<Combo, const Shortcut*> byCombo;
        std::unordered_map<Combo, std::unordered_map<Combo, const Shortcut*>> chords;
        std::map<KeyModifiers, Page, ModifiersOrder> sheets;
        std::map<std::string, std::string, std::less<>> originalNames;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace orvanta
