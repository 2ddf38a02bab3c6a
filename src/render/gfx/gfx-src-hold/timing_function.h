#pragma once

namespace orvanta::gfx {

// A cubic Bézier easing from (0, 0) to (1, 1) through two control points.
struct TimingFunction {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static constexpr TimingFunction linear() { return {0, 0, 1, 1}; }
    static constexpr TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    // The curve an animation gets when the renderer asks for the usual one.
    static constexpr TimingFunction standard() { return {0.25, 0.1, 0.25, 1}; }

    // The eased progress for a progress in 0...1 (clamped).
    double value(double progress) const;

    bool operator==(const TimingFunction&) const = default;
};

}  // namespace orvanta::gfx
