#include "render/gfx/timing_function.h"

#include <algorithm>
#include <cmath>

namespace orvanta::gfx {

namespace {

double bezier(double a, double b, double t) {
    // One coordinate of the curve whose end points are 0 and 1.
    const double u = 1 - t;
    return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
}

double bezierSlope(double a, double b, double t) {
    const double u = 1 - t;
    return 3 * u * u * a + 6 * u * t * (b - a) + 3 * t * t * (1 - b);
}

}  // namespace

double TimingFunction::value(double progress) const {
    if (!(progress > 0)) {
        return 0;
    }
    if (progress >= 1) {
        return 1;
    }
    if (x1 == y1 && x2 == y2) {
        return progress;
    }
    // Newton's method converges in a few steps on these monotonic curves; bisection catches the
    // flat stretches where the slope vanishes.
    double t = progress;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, t) - progress;
        if (std::abs(error) < 1e-9) {
            return bezier(y1, y2, t);
        }
        const double slope = bezierSlope(x1, x2, t);
        if (std::abs(slope) < 1e-7) {
            break;
        }
        t -= error / slope;
    }
    double low = 0;
    double high = 1;
    t = progress;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(x1, x2, t);
        if (std::abs(x - progress) < 1e-10) {
            break;
        }
        (x < progress ? low : high) = t;
        t = (low + high) / 2;
    }
    return bezier(y1, y2, std::clamp(t, 0.0, 1.0));
}

}  // namespace orvanta::gfx
