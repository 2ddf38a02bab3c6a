#pragma once
#include <variant>
#include <vector>

#include "core/geometry/key_cap.h"
#include "core/geometry/physical_standard.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The pieces every board is assembled from. Rows are laid left to right with no space between caps.
namespace GeometryBuilder {

// The vertical plan shared by all boards: a short function row, four alphanumeric rows, a bottom row.
inline constexpr double functionRowY = 0;
inline constexpr double functionRowHeight = 0.62;
inline constexpr double numberRowY = 0.62;
inline constexpr double topRowY = 1.62;
inline constexpr double homeRowY = 2.62;
inline constexpr double shiftRowY = 3.62;
inline constexpr double bottomRowY = 4.62;
inline constexpr double rowHeight = 1;
inline constexpr double boardHeight = 5.62;

struct KeySlot {
    KeyID key;
    double width;
    CapRole role;
    bool operator==(const KeySlot&) const = default;
};

struct GapSlot {
    double width;
    bool operator==(const GapSlot&) const = default;
};

using Slot = std::variant<KeySlot, GapSlot>;

// Caps for the key slots, each a rectangle at the running x with the key's printed label; gaps only
// advance x.
std::vector<KeyCap> row(double y, double height, double startX, const std::vector<Slot>& slots);
// One-wide alpha slots.
std::vector<Slot> alphas(const std::vector<KeyID>& keys);
// The four alphanumeric rows. `extra` widens the last key of each row (and both parts of the ISO enter)
// without moving anything else.
std::vector<KeyCap> alphaRows(PhysicalStandard standard, double extra);
// The six-key block and the inverted-T arrows, from x; the first key of the block is `helpSlot`.
std::vector<KeyCap> navigationBlock(double x, KeyID helpSlot);

}  // namespace GeometryBuilder

}  // namespace orvanta
