#include "core/studio/key_group.h"

#include <array>
#include <map>
#include <string>

#include "core/geometry/keyboard_model.h"
#include "core/geometry/physical_standard.h"

namespace orvanta {

namespace {

struct KeyGroupRow {
    KeyGroup group;
    std::string_view name;
    std::string_view title;
    CapRole role;
};

constexpr std::array<KeyGroupRow, 6> keyGroupRows{{
    {KeyGroup::lettersAndNumbers, "lettersAndNumbers", "Letters and numbers", CapRole::alpha},
    {KeyGroup::modifiers, "modifiers", "Modifiers", CapRole::modifier},
    {KeyGroup::escAndReturn, "escAndReturn", "Esc and Enter", CapRole::accent},
    {KeyGroup::space, "space", "Space", CapRole::space},
    {KeyGroup::arrows, "arrows", "Arrows", CapRole::arrow},
    {KeyGroup::functionRow, "functionRow", "Function row", CapRole::function},
}};

constexpr std::array<KeyGroup, 6> keyGroupOrder{KeyGroup::lettersAndNumbers,
                                                KeyGroup::modifiers,
                                                KeyGroup::escAndReturn,
                                                KeyGroup::space,
                                                KeyGroup::arrows,
                                                KeyGroup::functionRow};

const KeyGroupRow& rowOf(KeyGroup group) {
    return keyGroupRows[static_cast<std::size_t>(group)];
}

const std::map<KeyGroup, std::set<KeyID>>& everyBoard() {
    static const std::map<KeyGroup, std::set<KeyID>> table = [] {
        std::map<CapRole, KeyGroup> groupOfRole;
        for (const KeyGroupRow& row : keyGroupRows) {
            groupOfRole.emplace(row.role, row.group);
        }
        std::map<KeyGroup, std::set<KeyID>> groups;
        for (KeyboardModel model : allKeyboardModels()) {
            for (PhysicalStandard standard : allPhysicalStandards()) {
                for (const KeyCap& cap : KeyboardGeometry::make(model, standard).caps) {
                    if (auto group = groupOfRole.find(cap.role); group != groupOfRole.end()) {
                        groups[group->second].insert(cap.id);
                    }
                }
            }
        }
        return groups;
    }();
    return table;
}

}  // namespace

std::span<const KeyGroup, 6> allKeyGroups() {
    return keyGroupOrder;
}

std::string_view rawValue(KeyGroup group) {
    return rowOf(group).name;
}

std::optional<KeyGroup> keyGroupFromRawValue(std::string_view text) {
    for (const KeyGroupRow& row : keyGroupRows) {
        if (row.name == text) {
            return row.group;
        }
    }
    return std::nullopt;
}

std::string_view title(KeyGroup group) {
    return rowOf(group).title;
}

CapRole role(KeyGroup group) {
    return rowOf(group).role;
}

const std::set<KeyID>& members(KeyGroup group) {
    static const std::set<KeyID> none;
    const auto& table = everyBoard();
    const auto found = table.find(group);
    return found == table.end() ? none : found->second;
}

std::vector<KeyID> members(KeyGroup group, const KeyboardGeometry& board) {
    std::vector<KeyID> keys;
    for (const KeyCap& cap : board.caps) {
        if (cap.role == role(group)) {
            keys.push_back(cap.id);
        }
    }
    return keys;
}

}  // namespace orvanta
