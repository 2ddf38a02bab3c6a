#pragma once
#include <cstdint>

#include "core/combos/key_modifiers.h"
#include "core/overlay/screen_geometry.h"
#include "core/pointer/mouse_colours.h"

namespace orvanta {

// One pointer event as the pointer aids see it, in global points (origin at the bottom left of the
// primary display, y up).
struct PointerEvent {
    enum class Kind { down, up, moved, dragged };

    Kind kind = Kind::moved;
    MouseButton button = MouseButton::left();
    double x = 0;
    double y = 0;
    KeyModifiers modifiers;
    // The watcher's clock when the event was handled, in seconds.
    double time = 0;
    // The event belongs to one of the overlay's own windows (board, pill, grip).
    bool inOverlay = false;

    bool operator==(const PointerEvent&) const = default;
};

// What a client of the pointer watcher asks for.
struct PointerNeeds {
    int rawValue = 0;

    static const PointerNeeds clicks;  // button down and up
    static const PointerNeeds drags;   // moves with a button held
    static const PointerNeeds moves;   // moves with no button held

    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr bool contains(PointerNeeds other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr PointerNeeds operator|(PointerNeeds other) const { return {rawValue | other.rawValue}; }
    constexpr PointerNeeds& operator|=(PointerNeeds other) { return *this = *this | other; }
    bool operator==(const PointerNeeds&) const = default;
};

inline constexpr PointerNeeds PointerNeeds::clicks{1};
inline constexpr PointerNeeds PointerNeeds::drags{2};
inline constexpr PointerNeeds PointerNeeds::moves{4};

// The need an event of a kind answers.
constexpr PointerNeeds need(PointerEvent::Kind kind) {
    switch (kind) {
        case PointerEvent::Kind::down:
        case PointerEvent::Kind::up:
            return PointerNeeds::clicks;
        case PointerEvent::Kind::dragged:
            return PointerNeeds::drags;
        case PointerEvent::Kind::moved:
            return PointerNeeds::moves;
    }
    return {};
}

}  // namespace orvanta
