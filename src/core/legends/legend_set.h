#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/legends/key_typing.h"

namespace orvanta {

// The two legends of a key that prints both: the shifted character above the plain one.
struct DualLegend {
    std::string top;
    std::string bottom;
    bool operator==(const DualLegend&) const = default;
};

// What one key types on a layout in the four legend layers, and what its cap prints. Any of the
// four layers may be empty when the layout gives nothing printable there.
struct KeyLegends {
    std::string base;
    std::string shift;
    std::string option;
    std::string optionShift;
    std::string display;
    std::optional<DualLegend> dual;
    bool operator==(const KeyLegends&) const = default;
};

// The legends of one keyboard layout, built whole and replaced whole.
struct LegendSet {
    // Only character keys that print something have an entry.
    std::map<KeyID, KeyLegends> legends;
    std::string sourceName;
    // The character a key gives with Command, only where it differs from the plain character
    // (non-Latin layouts whose Command layer is Latin).
    std::map<KeyID, std::string> command;
    // Absent when the layout cannot be used for typing.
    std::shared_ptr<const KeyTyping> typing;
    // The right Alt key is AltGr in this layout, and its cap says so.
    bool altGr = false;
    // The layout's Compose keys: what follows them composes, and they type nothing of their own.
    KeySet composeKeys{};

    // Typings compare by identity: two sets built from the same layout data are equal.
    bool operator==(const LegendSet& other) const;
};

}  // namespace orvanta
