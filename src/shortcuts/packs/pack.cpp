#include "shortcuts/packs/pack.h"

#include <fmt/core.h>

#include "core/legends/command_key_map.h"

namespace orvanta {

bool isToolKey(KeyID key) {
    return kind(key) == KeyKind::character && key != KeyID::space;
}

bool PackEntry::isTool() const {
    if (keys.size() != 1)
        return false;
    const KeySignature& step = keys.front();
    if (!KeyModifiers::shift.contains(step.modifiers))
        return false;
    std::optional<Combo> combo = CommandKeyMap::us().combo(step);
    return combo && isToolKey(combo->key);
}

std::vector<PackEntry> Pack::entries() const {
    std::vector<PackEntry> all;
    for (const PackGroup& group : groups)
        all.insert(all.end(), group.entries.begin(), group.entries.end());
    return all;
}

std::string PackError::description() const {
    switch (kind) {
        case Kind::unsupportedVersion:
            return fmt::format("unsupportedVersion({})", version);
        case Kind::missingField:
            return fmt::format("missingField({})", path);
        case Kind::badKeys:
            return fmt::format("badKeys(entry: {}, value: {})", entry, value);
        case Kind::notJSON:
            break;
    }
    return "notJSON";
}

}  // namespace orvanta
