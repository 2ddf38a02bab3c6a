#pragma once
#include <variant>

#include "core/combos/key_modifiers.h"
#include "core/text/uuid.h"

namespace orvanta {

// What the board shows instead of, or as, the plain keyboard.
struct BoardFace {
    // The ordinary board with the keyboard layout's legends.
    struct Keys {
        bool operator==(const Keys&) const = default;
    };
    // The front application's cheatsheet for a modifier set; pinned when a double tap put it there
    // rather than a held set.
    struct Cheatsheet {
        KeyModifiers modifiers;
        bool pinned = false;
        bool operator==(const Cheatsheet&) const = default;
    };
    // A live layer's keys while its trigger is held.
    struct Layer {
        UUID id;
        bool operator==(const Layer&) const = default;
    };
    // The front application's shortcuts that use fn, while fn alone is held.
    struct ToolKeys {
        bool operator==(const ToolKeys&) const = default;
    };

    std::variant<Keys, Cheatsheet, Layer, ToolKeys> value;

    static BoardFace keys() { return {Keys{}}; }
    static BoardFace cheatsheet(KeyModifiers modifiers, bool pinned) {
        return {Cheatsheet{modifiers, pinned}};
    }
    static BoardFace layer(UUID id) { return {Layer{id}}; }
    static BoardFace toolKeys() { return {ToolKeys{}}; }

    bool isKeys() const { return std::holds_alternative<Keys>(value); }
    bool isToolKeys() const { return std::holds_alternative<ToolKeys>(value); }
    const Cheatsheet* asCheatsheet() const { return std::get_if<Cheatsheet>(&value); }
    const Layer* asLayer() const { return std::get_if<Layer>(&value); }

    bool operator==(const BoardFace&) const = default;
};

}  // namespace orvanta
