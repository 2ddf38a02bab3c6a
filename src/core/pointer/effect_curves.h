#pragma once
#include "core/theme/theme_color.h"

namespace orvanta {

// How an effect looks at one moment of its life.
struct EffectPose {
    double scale = 1;
    double opacity = 1;

    bool operator==(const EffectPose&) const = default;
};

// The numbers of the pointer aids: timings and sizes in seconds and points, opacities 0 to 1.
struct EffectCurves final {
    EffectCurves() = delete;

    static constexpr double rippleDuration = 0.55;
    static constexpr double rippleSize = 56;
    static constexpr double rippleStroke = 3.0;
    static constexpr double rippleStrokeIncreased = 4.5;
    static constexpr double rightCornerRadius = 14;
    static constexpr double diamondCornerRadius = 8;
    // The diameter of one trail dot; trailDot() below is its pose.
    static constexpr double trailDotSize = 8;
    static constexpr double trailSpacing = 0.016;
    static constexpr double trailDuration = 0.6;
    static constexpr int trailLimit = 64;
    static constexpr double haloSize = 64;
    static constexpr double haloFillAlpha = 0.28;
    static constexpr double haloRing = 2.0;
    static constexpr double haloRingAlpha = 0.6;
    static constexpr double haloFade = 0.2;
    static constexpr double spotlightFade = 0.25;
    static constexpr double holdFull = 0.2;
    static constexpr double keylineWidth = 1.0;
    static constexpr double keylineAlpha = 0.85;
    static constexpr double keylineAlphaIncreased = 1.0;

    // What the spotlight dims with; the spotlight puts its own dim level in place of the alpha.
    static constexpr ThemeColor spotlightDimColour = ThemeColor::rgb(0x05080F);

    // The ease-out curve (0, 0, 0.58, 1) at a progress clamped to 0...1.
    static double easeOut(double x);
    // A click ripple t seconds old: it grows from a quarter to one and a quarter of its size.
    static EffectPose ripple(double t, bool reduceMotion);
    // A trail dot t seconds old: it shrinks to three tenths of its size.
    static EffectPose trailDot(double t, bool reduceMotion);
    // Full opacity for the first holdFull seconds, then eased out to nothing at `duration`.
    static double heldOpacity(double t, double duration);
    // The width of the spotlight hole's soft edge.
    static double softEdge(double radius);
};

}  // namespace orvanta
