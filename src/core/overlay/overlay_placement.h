#pragma once
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "core/overlay/screen_geometry.h"
#include "core/settings/overlay_settings.h"

namespace orvanta {

// One display as the overlay sees it. `visibleFrame` is its usable area (without panels and docks) in
// global screen points; `isMain` marks the first display of the system's list.
struct DisplayInfo {
    std::string id;
    ScreenRect visibleFrame;
    bool isMain = false;
    double backingScale = 1;
    bool operator==(const DisplayInfo&) const = default;
};

enum class SnapGuide { left, right, top, bottom, centreX, centreY };

// A surface's frame and the display it landed on ("" when there are no displays).
struct PlacedFrame {
    ScreenRect frame;
    std::string displayID;
    bool operator==(const PlacedFrame&) const = default;
};

struct SnappedFrame {
    ScreenRect frame;
    std::set<SnapGuide> guides;
    bool operator==(const SnappedFrame&) const = default;
};

// Where the board and the pill go on the displays: which display, where on it, kept inside it and
// snapped to its edges and centre lines, and stored as proportions that survive a change of resolution.
namespace OverlayPlacement {

inline constexpr double margin = 12;
inline constexpr double snapDistance = 10;
inline constexpr double defaultBottomInset = 24;

// The frame for a surface of `size`, shrunk (keeping its proportions) when it does not fit the display.
// The caller learns of the shrinking by comparing the widths.
PlacedFrame frame(ScreenSize size, const SurfaceLayout& layout, std::span<const DisplayInfo> displays);
// The board's frame from the keyboard-mode layout of the settings.
PlacedFrame frame(ScreenSize boardSize, const OverlaySettings& settings,
                  std::span<const DisplayInfo> displays);
// Moved, never resized, to lie within the visible frame less the margin; centred on an axis where it
// does not fit.
ScreenRect clamp(const ScreenRect& frame, const DisplayInfo& display);
// The stored form of a frame on a display; fractions are not limited to 0...1.
DisplayPosition position(const ScreenRect& frame, const DisplayInfo& display);
// The display holding the largest part of the frame; an edge contact holds nothing, and the earlier
// display wins a tie.
std::optional<DisplayInfo> displayContainingMostOf(const ScreenRect& frame,
                                                   std::span<const DisplayInfo> displays);
// The frame moved onto the nearest guide within snapDistance on each axis, with the guides it touches.
SnappedFrame snap(const ScreenRect& frame, const DisplayInfo& display);
// The guide lines a frame lies on (within half a point), as shown while it is dragged. A frame held
// off a line by clamping shows none for it.
std::set<SnapGuide> guides(const ScreenRect& frame, const DisplayInfo& display);

// The key sizes a resize lands on when it comes within a point of them.
inline constexpr double unitPresets[] = {30, 38, 48};
// A key size proposed by a resize, kept within 26...64 points, pulled onto a preset within a point of
// it, else stepped to quarter points.
double resizedUnit(double unit);

}  // namespace OverlayPlacement

// A temporary placement laid over the stored one (the display follower's, automation's).
struct PlacementOverride {
    std::optional<std::string> displayID;
    std::optional<DisplayPosition> position;
    std::optional<double> unit;  // a key size to draw the board at instead of the configured one

    // The layout to place from while the override is in force.
    SurfaceLayout layout(const SurfaceLayout& base) const;
    // This override with every absent field taken from `other`.
    PlacementOverride layered(const std::optional<PlacementOverride>& other) const;

    bool operator==(const PlacementOverride&) const = default;
};

// Fades a surface while the pointer rests over it, and brings it back at once when the pointer leaves.
struct HoverFader {
    static constexpr double normalAlpha = 1.0;

    double restDelay = 0;
    double fadedAlpha = 0;
    bool isPointerInside = false;
    double alpha = normalAlpha;
    std::optional<double> fadeAt;

    HoverFader(double restDelay, double fadedAlpha) : restDelay(restDelay), fadedAlpha(fadedAlpha) {}

    // The new alpha when it changed.
    std::optional<double> pointer(bool inside, double now);
    std::optional<double> tick(double now);
    std::optional<double> nextDeadline() const { return fadeAt; }

    bool operator==(const HoverFader&) const = default;
};

// The board's interaction mode: off, temporary (from the grip, ends after a while without clicks) or
// pinned (Click to Type from the menu, never times out). Pinned implies active, and has no timeout.
struct InteractState {
    double idleTimeout = 0;
    bool isActive = false;
    bool isPinned = false;
    std::optional<double> timeoutAt;

    explicit InteractState(double idleTimeout) : idleTimeout(idleTimeout) {}

    void gripClicked(double now);
    void leave();
    void menuToggled(double now);
    void boardClicked(double now);
    void escapePressed();
    // True when a temporary interaction ended now.
    bool tick(double now);
    std::optional<double> nextDeadline() const { return timeoutAt; }

    bool operator==(const InteractState&) const = default;
};

namespace DisplayFollow {

// The display holding most of a window whose frame is in the window server's top-left space
// (y downwards from the top of the primary display, whose full height is `primaryHeight`).
std::optional<std::string> displayHolding(const ScreenRect& windowFrame, double primaryHeight,
                                          std::span<const DisplayInfo> displays);

}  // namespace DisplayFollow

}  // namespace orvanta
