#include "core/pointer/effect_curves.h"

#include <algorithm>

namespace orvanta {

double EffectCurves::easeOut(double x) {
    // The curve is solved for its parameter by bisection so that the answer is the same on every
    // machine, whatever the floating-point library.
    const double target = x > 0 ? std::min(x, 1.0) : 0.0;
    double low = 0;
    double high = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (low + high) / 2;
        const double at = mid * mid * mid + 3 * mid * mid * (1 - mid) * 0.58;
        if (at < target) {
            low = mid;
        } else {
            high = mid;
        }
    }
    const double t = (low + high) / 2;
    return t * t * t + 3 * t * t * (1 - t);
}

double EffectCurves::heldOpacity(double t, double duration) {
    if (t <= holdFull) {
        return 1;
    }
    return 1 - easeOut((t - holdFull) / (duration - holdFull));
}

EffectPose EffectCurves::ripple(double t, bool reduceMotion) {
    return {reduceMotion ? 1.0 : 0.25 + easeOut(t / rippleDuration), heldOpacity(t, rippleDuration)};
}

EffectPose EffectCurves::trailDot(double t, bool reduceMotion) {
    return {reduceMotion ? 1.0 : 1 - 0.7 * easeOut(t / trailDuration), heldOpacity(t, trailDuration)};
}

double EffectCurves::softEdge(double radius) {
    return std::max(radius * 0.25, 16.0);
}

}  // namespace orvanta
