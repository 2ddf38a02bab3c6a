#pragma once
#include <optional>
#include <vector>

#include "core/overlay/screen_geometry.h"

namespace orvanta {

// Where the first-run window goes: beside the overlay, in the largest free part of the screen, so that
// the board stays in sight while the person picks a look. All rectangles are in screen points with y
// growing upwards.
namespace WelcomePlacement {

inline constexpr ScreenSize size{560, 500};
inline constexpr double boardGap = 40;
inline constexpr double compactGap = 12;
// The short window's height, and the least height any free area must offer.
inline constexpr double compactHeight = 296;

struct Result {
    ScreenRect frame;
    // The window got less than its full height: the pages use their short layout.
    bool compact = false;
    bool operator==(const Result&) const = default;
};

// A window of `size` on the screen part `visible`, kept clear of `occupied` where there is room.
Result placement(ScreenSize size, const ScreenRect& visible, const std::optional<ScreenRect>& occupied);

// The parts of `visible` above, below, left and right of `board`, `gap` away from it; only those with
// some width and height, in that order.
std::vector<ScreenRect> freeAreas(const ScreenRect& board, const ScreenRect& visible, double gap);

// `size` placed in `area`: centred across the wider `across` as far as the area allows, and centred
// vertically in the area.
ScreenRect centred(ScreenSize size, const ScreenRect& area, const ScreenRect& across);

// The screen whose frame holds most of `rect` (the first on a tie); without a rectangle or an overlap,
// the first screen. Answers that screen's visible frame, nothing when there are no screens.
struct Screen {
    ScreenRect frame;
    ScreenRect visible;
};
std::optional<ScreenRect> screenFor(const std::vector<Screen>& screens,
                                    const std::optional<ScreenRect>& rect);

}  // namespace WelcomePlacement
}  // namespace orvanta
