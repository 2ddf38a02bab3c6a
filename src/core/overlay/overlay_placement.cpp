#include "core/overlay/overlay_placement.h"

#include <cmath>

#include "core/keys/time_rules.h"

namespace orvanta {

namespace OverlayPlacement {

namespace {

const DisplayInfo* chooseDisplay(const SurfaceLayout& layout, std::span<const DisplayInfo> displays) {
    if (layout.lastDisplay) {
        for (const DisplayInfo& display : displays) {
            if (display.id == *layout.lastDisplay) {
                return &display;
            }
        }
    }
    for (const DisplayInfo& display : displays) {
        if (display.isMain) {
            return &display;
        }
    }
    return displays.empty() ? nullptr : &displays.front();
}

// One axis of the clamp: inside [low, high] when the extent fits, else centred on it.
double clampAxis(double origin, double extent, double low, double high) {
    if (extent <= high - low) {
        return std::min(high - extent, std::max(origin, low));
    }
    return (low + high) / 2 - extent / 2;
}

struct Candidate {
    SnapGuide guide;
    double distance;
};

// The nearest candidate within snapDistance; the earlier one wins a tie.
std::optional<Candidate> nearest(std::span<const Candidate> candidates) {
    std::optional<Candidate> best;
    for (const Candidate& candidate : candidates) {
        if (!(std::abs(candidate.distance) <= snapDistance)) {
            continue;
        }
        if (!best || std::abs(candidate.distance) < std::abs(best->distance)) {
            best = candidate;
        }
    }
    return best;
}

}  // namespace

PlacedFrame frame(ScreenSize size, const SurfaceLayout& layout, std::span<const DisplayInfo> displays) {
    const DisplayInfo* display = chooseDisplay(layout, displays);
    if (display == nullptr) {
        return {{0, 0, size.width, size.height}, ""};
    }
    const ScreenRect& vf = display->visibleFrame;
    const double availW = vf.width - 2 * margin;
    const double availH = vf.height - 2 * margin;
    const bool fits = availW >= size.width && availH >= size.height;

    double centre = vf.midX();
    double bottom = vf.minY() + defaultBottomInset;
    const auto stored = layout.positions.find(display->id);
    if (fits && stored != layout.positions.end()) {
        centre = vf.minX() + stored->second.centreX * vf.width;
        bottom = vf.minY() + stored->second.bottomY * vf.height;
    } else if (!fits) {
        // A display smaller than its own margins leaves no room at all: the surface shrinks to nothing
        // rather than to a negative size.
        double factor = std::min(availW / size.width, availH / size.height);
        if (!(factor >= 0)) {
            factor = 0;
        }
        size = {size.width * factor, size.height * factor};
    }
    const ScreenRect placed{centre - size.width / 2, bottom, size.width, size.height};
    return {clamp(placed, *display), display->id};
}

PlacedFrame frame(ScreenSize boardSize, const OverlaySettings& settings,
                  std::span<const DisplayInfo> displays) {
    return frame(boardSize, settings.keyboardLayout(), displays);
}

ScreenRect clamp(const ScreenRect& frame, const DisplayInfo& display) {
    const ScreenRect& vf = display.visibleFrame;
    ScreenRect out = frame;
    out.x = clampAxis(frame.x, frame.width, vf.minX() + margin, vf.maxX() - margin);
    out.y = clampAxis(frame.y, frame.height, vf.minY() + margin, vf.maxY() - margin);
    return out;
}

DisplayPosition position(const ScreenRect& frame, const DisplayInfo& display) {
    const ScreenRect& vf = display.visibleFrame;
    return {
        vf.width > 0 ? (frame.midX() - vf.minX()) / vf.width : 0.5,
        vf.height > 0 ? (frame.minY() - vf.minY()) / vf.height : 0,
    };
}

std::optional<DisplayInfo> displayContainingMostOf(const ScreenRect& frame,
                                                   std::span<const DisplayInfo> displays) {
    std::optional<DisplayInfo> best;
    double bestArea = 0;
    for (const DisplayInfo& display : displays) {
        ScreenRect common;
        if (!intersect(frame, display.visibleFrame, common)) {
            continue;
        }
        const double area = common.width * common.height;
        if (area > bestArea) {
            bestArea = area;
            best = display;
        }
    }
    return best;
}

SnappedFrame snap(const ScreenRect& frame, const DisplayInfo& display) {
    const ScreenRect& vf = display.visibleFrame;
    const Candidate horizontal[] = {
        {SnapGuide::left, (vf.minX() + margin) - frame.minX()},
        {SnapGuide::right, (vf.maxX() - margin) - frame.maxX()},
        {SnapGuide::centreX, vf.midX() - frame.midX()},
    };
    const Candidate vertical[] = {
        {SnapGuide::bottom, (vf.minY() + margin) - frame.minY()},
        {SnapGuide::top, (vf.maxY() - margin) - frame.maxY()},
        {SnapGuide::centreY, vf.midY() - frame.midY()},
    };
    SnappedFrame out{frame, {}};
    if (auto winner = nearest(horizontal)) {
        out.frame.x += winner->distance;
        out.guides.insert(winner->guide);
    }
    if (auto winner = nearest(vertical)) {
        out.frame.y += winner->distance;
        out.guides.insert(winner->guide);
    }
    return out;
}

std::set<SnapGuide> guides(const ScreenRect& frame, const DisplayInfo& display) {
    const ScreenRect& vf = display.visibleFrame;
    const Candidate lines[] = {
        {SnapGuide::left, frame.minX() - (vf.minX() + margin)},
        {SnapGuide::right, frame.maxX() - (vf.maxX() - margin)},
        {SnapGuide::centreX, frame.midX() - vf.midX()},
        {SnapGuide::bottom, frame.minY() - (vf.minY() + margin)},
        {SnapGuide::top, frame.maxY() - (vf.maxY() - margin)},
        {SnapGuide::centreY, frame.midY() - vf.midY()},
    };
    std::set<SnapGuide> out;
    for (const Candidate& line : lines) {
        if (std::abs(line.distance) < 0.5) {
            out.insert(line.guide);
        }
    }
    return out;
}

double resizedUnit(double unit) {
    // NaN is treated as the smallest size rather than travelling on into the renderer.
    const double c = unit > 64 ? 64 : (unit > 26 ? unit : 26);
    for (double preset : unitPresets) {
        if (std::abs(preset - c) <= 1) {
            return preset;
        }
    }
    return std::round(c * 4) / 4;
}

}  // namespace OverlayPlacement

SurfaceLayout PlacementOverride::layout(const SurfaceLayout& base) const {
    SurfaceLayout out = base;
    if (displayID) {
        out.lastDisplay = displayID;
    }
    if (position && out.lastDisplay) {
        out.positions.insert_or_assign(*out.lastDisplay, *position);
    }
    return out;
}

PlacementOverride PlacementOverride::layered(const std::optional<PlacementOverride>& other) const {
    if (!other) {
        return *this;
    }
    return {
        displayID ? displayID : other->displayID,
        position ? position : other->position,
        unit ? unit : other->unit,
    };
}

std::optional<double> HoverFader::pointer(bool inside, double now) {
    if (inside) {
        if (!isPointerInside) {
            isPointerInside = true;
            fadeAt = now + restDelay;
        }
        return tick(now);
    }
    if (!isPointerInside) {
        return std::nullopt;
    }
    isPointerInside = false;
    fadeAt.reset();
    if (alpha == normalAlpha) {
        return std::nullopt;
    }
    alpha = normalAlpha;
    return alpha;
}

std::optional<double> HoverFader::tick(double now) {
    if (!fadeAt || !TimeRules::reached(*fadeAt, now)) {
        return std::nullopt;
    }
    fadeAt.reset();
    if (alpha == fadedAlpha) {
        return std::nullopt;
    }
    alpha = fadedAlpha;
    return alpha;
}

void InteractState::gripClicked(double now) {
    if (isActive) {
        leave();
        return;
    }
    isActive = true;
    timeoutAt = now + idleTimeout;
}

void InteractState::leave() {
    isActive = false;
    isPinned = false;
    timeoutAt.reset();
}

void InteractState::menuToggled(double) {
    isPinned = !isPinned;
    isActive = isPinned;
    timeoutAt.reset();
}

void InteractState::boardClicked(double now) {
    if (isActive && !isPinned) {
        timeoutAt = now + idleTimeout;
    }
}

void InteractState::escapePressed() {
    if (isActive && !isPinned) {
        leave();
    }
}

bool InteractState::tick(double now) {
    if (!isActive || isPinned || !timeoutAt || !TimeRules::reached(*timeoutAt, now)) {
        return false;
    }
    leave();
    return true;
}

namespace DisplayFollow {

std::optional<std::string> displayHolding(const ScreenRect& windowFrame, double primaryHeight,
                                          std::span<const DisplayInfo> displays) {
    const ScreenRect r = standardized(windowFrame);
    const ScreenRect global{r.minX(), primaryHeight - r.maxY(), r.width, r.height};
    if (auto display = OverlayPlacement::displayContainingMostOf(global, displays)) {
        return display->id;
    }
    return std::nullopt;
}

}  // namespace DisplayFollow

}  // namespace orvanta
