#pragma once
#include <vector>

#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The wave backlight: a press lights the caps around it one after another, nearest first, so a ring of
// light spreads outwards. The renderer asks once per cap of a geometry and keeps the answers, so nothing
// here runs on a key press.
namespace BacklightWave {

// Key units; a cap is reached when its centre is closer than this to the pressed key's centre.
inline constexpr double reach = 2.8;
// Seconds per key unit of distance.
inline constexpr double stepDelay = 0.07;
// Seconds a reached cap stays fully lit, then seconds it takes to go dark.
inline constexpr double hold = 0.24;
inline constexpr double fadeOut = 0.12;

struct Neighbour {
    KeyID key;
    // Seconds after the press; always below reach × stepDelay.
    double delay = 0;

    bool operator==(const Neighbour&) const = default;
};

// The caps a press of `of` reaches, nearest first; caps at the same distance keep the geometry's order.
// Empty when the board has no cap for the key. Never lists the pressed key itself.
std::vector<Neighbour> neighbours(KeyID of, const KeyboardGeometry& in);

}  // namespace BacklightWave
}  // namespace orvanta
