#include "shortcuts/merge/shortcut_merger.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/combos/key_spec.h"
#include "core/shortcuts/menu_title.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

// The keystrokes of one binding: one combination, or the two of a chord.
struct Steps {
    Combo combo;
    std::optional<Combo> then;
    bool operator==(const Steps&) const = default;
};

struct StepsHash {
    std::size_t operator()(const Steps& steps) const noexcept {
        const std::size_t first = std::hash<Combo>{}(steps.combo);
        return steps.then ? first * 1000003u + std::hash<Combo>{}(*steps.then) + 1 : first;
    }
};

// Words split at spaces, empty ones skipped.
template <class Visit>
void forEachWord(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start)
            visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// Whether two names share a word of three letters or more, without regard to case: the same command
// named twice ("Find in Page", "Find in This Page").
bool shareAWord(std::string_view one, std::string_view other) {
    std::unordered_set<std::string> words;
    forEachWord(one, [&](std::string_view word) {
        if (unicode::graphemeCount(word) >= 3)
            words.insert(unicode::lowercased(word));
    });
    bool shared = false;
    forEachWord(other,
                [&](std::string_view word) { shared = shared || words.contains(unicode::lowercased(word)); });
    return shared;
}

// The working set: one slot per placed entry in placing order; a displaced or hidden entry leaves its
// slot empty, so positions stay valid and nothing is shifted.
class Sheet {
public:
    // The slots live in storage kept from one merge to the next on this thread: a large application
    // fills a few hundred kilobytes, and fresh pages for them at every merge cost more than the merge.
    Sheet(const CommandKeyMap& map, std::size_t expected) : map_(map), slots_(scratch()) {
        slots_.clear();
        slots_.reserve(expected);
        index_.reserve(expected);
    }
    ~Sheet() { slots_.clear(); }
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    std::optional<Steps> resolve(std::span<const KeySignature> keys, bool counting) {
        std::optional<Steps> steps;
        if (keys.size() == 1 || keys.size() == 2) {
            const auto first = map_.combo(keys[0]);
            if (first) {
                if (keys.size() == 1) {
                    steps = Steps{*first, std::nullopt};
                } else if (const auto second = map_.combo(keys[1])) {
                    steps = Steps{*first, *second};
                }
            }
        }
        if (!steps && counting)
            ++dropped;
        return steps;
    }

    void place(const Steps& steps, Shortcut shortcut) {
        const auto held = index_.find(steps);
        if (held != index_.end()) {
            std::optional<Shortcut>& slot = slots_[held->second];
            if (slot) {
                if (shortcut.source <= slot->source)
                    return;
                slot.reset();
            }
        }
        index_.insert_or_assign(steps, slots_.size());
        slots_.push_back(std::move(shortcut));
    }

    // The slot that owns these keystrokes now, when it still holds an entry.
    std::optional<std::size_t> owner(const Steps& steps) const {
        const auto held = index_.find(steps);
        if (held == index_.end() || !slots_[held->second])
            return std::nullopt;
        return held->second;
    }

    std::vector<std::optional<Shortcut>>& slots() { return slots_; }

    int64_t dropped = 0;

private:
    static std::vector<std::optional<Shortcut>>& scratch() {
        thread_local std::vector<std::optional<Shortcut>> slots;
        return slots;
    }

    const CommandKeyMap& map_;
    std::vector<std::optional<Shortcut>>& slots_;
    std::unordered_map<Steps, std::size_t, StepsHash> index_;
};

Shortcut makeShortcut(const Steps& steps, std::string name, std::string group, ShortcutSource source,
                      std::optional<std::string> command) {
    return Shortcut{steps.combo, steps.then, std::move(name), std::move(group), source, std::move(command)};
}

}  // namespace

namespace ShortcutMerger {

Submenu::Submenu(std::string_view title) : name(MenuTitle::harvested(title)) {
    forEachWord(name, [&](std::string_view word) { lastWord = std::string(word); });
    lastWord = unicode::lowercased(lastWord);
}

std::string menuName(const HarvestedItem& item, Submenus& submenus) {
    std::string title = MenuTitle::harvested(item.title);
    if (title.empty() || item.menuPath.size() < 3)
        return title;
    const std::string& submenuTitle = item.menuPath[item.menuPath.size() - 2];
    auto found = submenus.find(submenuTitle);
    if (found == submenus.end())
        found = submenus.emplace(submenuTitle, Submenu(submenuTitle)).first;
    const Submenu& submenu = found->second;
    if (submenu.lastWord.empty())
        return title;
    bool named = false;
    forEachWord(title, [&](std::string_view word) {
        if (!named && unicode::lowercased(word).starts_with(submenu.lastWord))
            named = true;
    });
    if (named)
        return title;
    return submenu.name + " " + title;
}

AppShortcuts merge(std::optional<std::string> bundleID, std::string_view appName, const ShortcutTable* menu,
                   const Pack* pack, std::span<const FileBinding> files,
                   std::span<const SystemShortcut> system, const SheetOverrides* overrides,
                   const CommandKeyMap& keyMap, const CommandKeyMap& asciiKeyMap) {
    const CommandKeyMap& map = keyMap.hasLatinLetters() ? keyMap : asciiKeyMap;
    const std::size_t expected = (menu ? menu->items().size() : 0) + files.size() + system.size() + 64;
    Sheet sheet(map, expected);

    // Removals from keybinding files take pack entries away, by command or by keys.
    std::unordered_set<std::string> removedCommands;
    std::unordered_set<Steps, StepsHash> removedSteps;
    for (const FileBinding& binding : files) {
        if (!binding.removes)
            continue;
        if (!binding.command.empty()) {
            removedCommands.insert(binding.command);
        } else if (const auto steps = sheet.resolve(binding.keys, false)) {
            removedSteps.insert(*steps);
        }
    }

    // The commands the pack names, by their names as a menu would show them: a menu item whose key is
    // suspect yields to the pack's keys for the same command.
    std::unordered_set<std::string> packCommands;
    if (pack != nullptr && menu != nullptr)
        for (const PackGroup& group : pack->groups)
            for (const PackEntry& entry : group.entries)
                packCommands.insert(
                    unicode::lowercased(MenuTitle::harvested(MenuTitle::normalize(entry.name))));

    // Keys a menu item holds on the application's doubtful word: the item's name is taken for a pack
    // entry on them only where the two name the same command.
    std::unordered_set<Steps, StepsHash> doubtfulSteps;
    if (menu != nullptr) {
        Submenus submenus;
        std::unordered_map<std::string, std::string> groups;
        for (const HarvestedItem& item : menu->items()) {
            std::string name = menuName(item, submenus);
            if (name.empty())
                continue;
            if (item.suspect &&
                (packCommands.contains(unicode::lowercased(name)) ||
                 packCommands.contains(unicode::lowercased(MenuTitle::harvested(item.title)))))
                continue;
            const auto combo = map.combo(item.signature);
            if (!combo) {
                ++sheet.dropped;
                continue;
            }
            const std::string& top = item.menuPath.empty() ? std::string() : item.menuPath.front();
            auto group = groups.find(top);
            if (group == groups.end()) {
                std::string shown = MenuTitle::harvested(top);
                group = groups.emplace(top, shown.empty() ? std::string(appName) : std::move(shown)).first;
            }
            if (item.suspect)
                doubtfulSteps.insert(Steps{*combo, std::nullopt});
            sheet.place(Steps{*combo, std::nullopt},
                        makeShortcut({*combo, std::nullopt}, std::move(name), group->second,
                                     ShortcutSource::menu, std::nullopt));
        }
    }

    // The first pack entry of a command names it, also for a binding of that command in a file.
    std::unordered_map<std::string, std::string> commandNames;
    if (pack != nullptr) {
        for (const PackGroup& group : pack->groups) {
            for (const PackEntry& entry : group.entries) {
                if (entry.command)
                    commandNames.try_emplace(*entry.command, entry.name);
                const auto steps = sheet.resolve(entry.keys, true);
                if (!steps)
                    continue;
                if ((entry.command && removedCommands.contains(*entry.command)) ||
                    removedSteps.contains(*steps))
                    continue;
                // Where the application's own menu names the command on these keys, its name wins.
                std::string name = entry.name;
                if (const auto slot = sheet.owner(*steps))
                    if (const Shortcut& held = *sheet.slots()[*slot];
                        held.source == ShortcutSource::menu &&
                        (!doubtfulSteps.contains(*steps) || shareAWord(held.name, entry.name)))
                        name = held.name;
                sheet.place(*steps, makeShortcut(*steps, std::move(name), group.name, ShortcutSource::pack,
                                                 entry.command));
            }
        }
    }

    for (const FileBinding& binding : files) {
        if (binding.removes)
            continue;
        const auto steps = sheet.resolve(binding.keys, true);
        if (!steps)
            continue;
        std::string name;
        if (const auto named = commandNames.find(binding.command); named != commandNames.end())
            name = named->second;
        else if (!binding.name.empty())
            name = binding.name;
        else
            name = binding.command;
        sheet.place(*steps, makeShortcut(*steps, std::move(name), std::string(keybindingsGroup),
                                         ShortcutSource::keybindingFile, binding.command));
    }

    for (const SystemShortcut& shortcut : system) {
        if (!shortcut.enabled)
            continue;
        const auto combo = map.combo(shortcut.signature);
        if (!combo) {
            ++sheet.dropped;
            continue;
        }
        sheet.place(Steps{*combo, std::nullopt}, makeShortcut({*combo, std::nullopt}, shortcut.name,
                                                              std::string(SystemShortcutIndex::group),
                                                              ShortcutSource::system, std::nullopt));
    }

    std::map<std::string, std::string, std::less<>> originalNames;
    std::vector<Shortcut> hidden;
    auto& slots = sheet.slots();
    if (overrides != nullptr) {
        for (const AddedShortcut& added : overrides->added) {
            const auto steps = sheet.resolve(added.keys, true);
            if (steps)
                sheet.place(*steps, makeShortcut(*steps, added.name, added.group, ShortcutSource::user,
                                                 std::nullopt));
        }
        // Key texts in ascending order, so of two texts that reach one entry the first names it.
        std::set<std::size_t> renamed;
        for (const auto& [keys, newName] : overrides->renamed) {
            if (newName.empty())
                continue;
            const auto parsed = KeySpec::parse(keys);
            if (!parsed)
                continue;
            const auto steps = sheet.resolve(*parsed, false);
            if (!steps)
                continue;
            const auto slot = sheet.owner(*steps);
            if (!slot || !renamed.insert(*slot).second)
                continue;
            Shortcut& entry = *slots[*slot];
            originalNames.insert_or_assign(entry.id(), entry.name);
            entry.name = newName;
        }
        std::set<std::size_t> hiddenSlots;
        for (const std::string& keys : overrides->hidden) {
            const auto parsed = KeySpec::parse(keys);
            if (!parsed)
                continue;
            if (const auto steps = sheet.resolve(*parsed, false))
                if (const auto slot = sheet.owner(*steps))
                    hiddenSlots.insert(*slot);
        }
        for (std::size_t slot : hiddenSlots) {
            hidden.push_back(std::move(*slots[slot]));
            slots[slot].reset();
        }
    }

    std::vector<Shortcut> entries;
    entries.reserve(static_cast<std::size_t>(
        std::ranges::count_if(slots, [](const auto& slot) { return slot.has_value(); })));
    for (std::optional<Shortcut>& slot : slots)
        if (slot)
            entries.push_back(std::move(*slot));
    return AppShortcuts(std::move(bundleID), std::string(appName), std::move(entries), std::move(hidden),
                        sheet.dropped, map, std::move(originalNames));
}

}  // namespace ShortcutMerger
}  // namespace orvanta
