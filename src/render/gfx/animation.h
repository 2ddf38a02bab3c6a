#pragma once
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "render/gfx/timing_function.h"
#include "render/gfx/value.h"

namespace orvanta::gfx {

// The layer properties an animation can drive.
enum class Property {
    opacity,          // double
    position,         // QPointF
    bounds,           // QRectF
    transform,        // QTransform
    transformScale,   // double: the transform's scale, its turn and translation kept
    shadowOpacity,    // double
    backgroundColor,  // QColor
    foregroundColor,  // QColor (text layers)
    contents,         // QImage, cross-faded
};

// The property's key path, the name renderers give the animations they key by property.
std::string_view keyPath(Property property);

// Time since an animation began, down to a whole number of `step`s; as it is without a step or before
// the begin.
double steppedTime(double elapsed, double step);

struct Animation;

// The steps at which a host shows running animations. Those that move something (a position, a size, a
// transform) are taken at whole `motion` steps since they began; those that change only colours,
// opacities or pictures at `colour` steps, or as many of them as fit whole in each run, spread evenly so
// that the last lands on the run's end. Without a colour step, those too at `motion` steps; without any,
// at any time.
struct AnimationSteps {
    double motion = 0;
    double colour = 0;

    // The step at which `animation` is shown.
    double of(const Animation& animation) const;
    // The step of a change of colours alone that runs `duration` seconds.
    double ofColour(double duration) const;
};

// Whether an animation changes only colours, opacities or pictures: nothing in it moves.
bool changesColourOnly(const Animation& animation);

// From `from` to `to`. A missing `from` starts from what is on screen when the animation is added; a
// missing `to` ends at the model value of that moment (renderers set the model first).
struct BasicAnimation {
    Property property = Property::opacity;
    std::optional<Value> from;
    std::optional<Value> to;
};

// Through `values` at `keyTimes` (fractions of the duration, evenly spread when empty). Each segment
// eases by its own timing function (linear when there are fewer functions than segments). Discrete
// animations hold each value until the next key time.
struct KeyframeAnimation {
    Property property = Property::opacity;
    std::vector<Value> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
    bool discrete = false;

    // The time of value `i`, as a fraction of the duration.
    double keyTime(std::size_t i) const;
    // The segment `progress` falls in: the last value whose key time is at or before it (the first
    // before the first key time).
    std::size_t segmentAt(double progress) const;
};

// Cross-fades the layer's previous picture into its current one.
struct FadeTransition {};

// Runs its children on its own clock: a child's begin time is an offset from the group's start, and the
// group's duration cuts the children off.
struct GroupAnimation {
    std::vector<Animation> animations;
};

struct Animation {
    std::variant<BasicAnimation, KeyframeAnimation, GroupAnimation, FadeTransition> kind;
    // Media time of the start; 0 starts when the animation is added. In a group, the offset from the
    // group's start.
    double beginTime = 0;
    // Seconds per repetition; a duration that is not positive ends the animation at once.
    double duration = 0.25;
    // Repetitions, fractions allowed; `repeatForever` never ends; a count that is not positive counts as 1.
    double repeatCount = 1;
    TimingFunction timing = TimingFunction::linear();
    // Runs on the layer's thread when the animation ends (`finished` true), is replaced under its key
    // or is removed (false). Children of a group never call theirs.
    std::function<void(bool finished)> onStop;

    static constexpr double repeatForever = std::numeric_limits<double>::infinity();

    static Animation basic(Property property, std::optional<Value> from, std::optional<Value> to,
                           double duration);
    static Animation keyframes(Property property, std::vector<Value> values, std::vector<double> keyTimes,
                               double duration);
    static Animation group(std::vector<Animation> animations, double duration);
    static Animation fade(double duration);

    // The property the animation drives; none for groups and transitions.
    std::optional<Property> property() const;
};

}  // namespace orvanta::gfx
