#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/combos/combo.h"
#include "core/combos/key_signature.h"
#include "core/keys/key_id.h"
#include "core/legends/key_layout_data.h"

namespace orvanta {

// Which key of one layout types which character while Command (and Command-Shift) is held, since
// that is the layer the system matches shortcuts through: on a layout that moves z, the shortcut
// with z belongs to the key that types it.
class CommandKeyMap {
public:
    // Empty texts are dropped and the others lower-cased. When several keys type the same character,
    // the index names the first of them in key order.
    CommandKeyMap(const std::map<KeyID, std::string>& plain, const std::map<KeyID, std::string>& shifted);

    // The physical key of a shortcut: its key code when that names a key, else its character through
    // the menu key characters, the Command layer, then the Command-Shift layer (adding Shift).
    std::optional<Combo> combo(const KeySignature& signature) const;
    // What the key types with Command.
    std::optional<std::string> character(KeyID key) const;
    // At least half of the Latin alphabet is reachable with Command.
    bool hasLatinLetters() const { return latinLetterCount_ * 2 >= 26; }

    const std::map<KeyID, std::string>& plain() const { return plain_; }
    const std::map<KeyID, std::string>& shifted() const { return shifted_; }
    const std::unordered_map<std::string, KeyID>& plainIndex() const { return plainIndex_; }
    const std::unordered_map<std::string, KeyID>& shiftedIndex() const { return shiftedIndex_; }
    int latinLetterCount() const { return latinLetterCount_; }

    // The map of the US layout.
    static const CommandKeyMap& us();
    // "a" to "z".
    static std::span<const std::string> latinLetters();
    // The 21 shifted characters of the US layout's digit and punctuation keys.
    static const std::map<KeyID, std::string>& usShifted();

    // The indexes and the count follow from the two maps.
    bool operator==(const CommandKeyMap& other) const {
        return plain_ == other.plain_ && shifted_ == other.shifted_;
    }

private:
    std::map<KeyID, std::string> plain_;
    std::map<KeyID, std::string> shifted_;
    std::unordered_map<std::string, KeyID> plainIndex_;
    std::unordered_map<std::string, KeyID> shiftedIndex_;
    int latinLetterCount_ = 0;
};

namespace LegendProvider {

// The Command and Command-Shift layers of a layout; a layout that ignores Shift while Command is
// held gives its Shift layer as the shifted one.
CommandKeyMap commandKeyMap(const KeyLayoutData& layout);

}  // namespace LegendProvider

}  // namespace orvanta
