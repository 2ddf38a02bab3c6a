#pragma once
#include <cstdint>
#include <vector>

namespace orvanta {

// A rectangle on the Studio's stage, in points, y growing downwards.
struct StageRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    bool operator==(const StageRect&) const = default;
};

struct StageSize {
    double width = 0;
    double height = 0;
    bool operator==(const StageSize&) const = default;
};

// Where the Studio's colour popover opens: beside the clicked key (the anchor), clear of the selected
// keys the colour applies to, inside the stage with a margin; when it cannot avoid every selected key,
// where it hides the fewest. Pure geometry, knowing nothing of views.
namespace PopoverPlacement {

// The side of the anchor the popover opened on; above is the side of smaller y.
enum class Side : std::uint8_t { above, below, right, left };

struct Placement {
    StageRect frame;
    Side side = Side::above;
    bool operator==(const Placement&) const = default;
};

// `gap` is kept above and below the keys, `sideGap` beside them, `margin` inside the bounds. The `aside`
// rectangles are things the popover should rather not cover; they only break ties in the last resort.
Placement place(StageSize popover, const StageRect& anchor, const std::vector<StageRect>& selection,
                const StageRect& bounds, const std::vector<StageRect>& aside, double gap, double sideGap,
                double margin);
// How many of the rectangles the frame covers: overlapping by more than 0.01 point on both axes.
int covered(const StageRect& frame, const std::vector<StageRect>& rects);

}  // namespace PopoverPlacement
}  // namespace orvanta
