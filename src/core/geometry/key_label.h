#pragma once
#include <optional>
#include <string>

#include "core/keys/key_id.h"

namespace orvanta {

// What the keyboard itself prints on a cap, whatever keyboard layout is selected. Any of the three may
// be missing; a renderer picks among them by the cap's role.
struct KeyLabel {
    std::optional<std::string> glyph;   // a short symbol character, such as "⇧"
    std::optional<std::string> word;    // a word or short name, such as "shift" or "F1"
    std::optional<std::string> symbol;  // the name of a symbol image, such as "globe"

    bool operator==(const KeyLabel&) const = default;

    // The printed label of a non-character key; none for the character keys and the space bar, whose
    // legends come from the keyboard layout. The answer lives in a fixed table and is never invalidated.
    static const std::optional<KeyLabel>& apple(KeyID key);
    // The same as a PC keyboard prints it: Print Screen, Scroll Lock and Pause where the others have F13
    // to F15, the Japanese conversion keys' own words, and the keypad's Enter by its name alone.
    static const std::optional<KeyLabel>& pc(KeyID key);
};

}  // namespace orvanta
