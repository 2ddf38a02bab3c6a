#include "render/gfx/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvanta::gfx {

std::string_view keyPath(Property property) {
    switch (property) {
        case Property::opacity:
            return "opacity";
        case Property::position:
            return "position";
        case Property::bounds:
            return "bounds";
        case Property::transform:
            return "transform";
        case Property::transformScale:
            return "transform.scale";
        case Property::shadowOpacity:
            return "shadowOpacity";
        case Property::backgroundColor:
            return "backgroundColor";
        case Property::foregroundColor:
            return "foregroundColor";
        case Property::contents:
            return "contents";
    }
    return {};
}

double steppedTime(double elapsed, double step) {
    if (!(step > 0) || !(elapsed > 0)) {
        return elapsed;
    }
    // The allowance keeps a time of a whole number of steps from falling a step short.
    return std::floor(elapsed / step + 1e-9) * step;
}

bool changesColourOnly(const Animation& animation) {
    const auto still = [](Property property) {
        return property != Property::position && property != Property::bounds &&
               property != Property::transform && property != Property::transformScale;
    };
    if (const auto* basic = std::get_if<BasicAnimation>(&animation.kind)) {
        return still(basic->property);
    }
    if (const auto* keyframes = std::get_if<KeyframeAnimation>(&animation.kind)) {
        return still(keyframes->property);
    }
    if (const auto* group = std::get_if<GroupAnimation>(&animation.kind)) {
        return std::all_of(group->animations.begin(), group->animations.end(), changesColourOnly);
    }
    // A cross-fade's old picture is kept by the walk that sees it each frame: it keeps the motion's pace.
    return false;
}

double AnimationSteps::ofColour(double duration) const {
    if (!(colour > 0)) {
        return motion;
    }
    if (!(duration > 0) || !std::isfinite(duration)) {
        return colour;
    }
    return duration / std::max(1.0, std::floor(duration / colour + 1e-9));
}

double AnimationSteps::of(const Animation& animation) const {
    return colour > 0 && changesColourOnly(animation) ? ofColour(animation.duration) : motion;
}

Animation Animation::basic(Property property, std::optional<Value> from, std::optional<Value> to,
                           double duration) {
    Animation animation;
    animation.kind = BasicAnimation{property, std::move(from), std::move(to)};
    animation.duration = duration;
    return animation;
}

Animation Animation::keyframes(Property property, std::vector<Value> values, std::vector<double> keyTimes,
                               double duration) {
    Animation animation;
    animation.kind = KeyframeAnimation{property, std::move(values), std::move(keyTimes), {}, false};
    animation.duration = duration;
    return animation;
}

Animation Animation::group(std::vector<Animation> animations, double duration) {
    Animation animation;
    animation.kind = GroupAnimation{std::move(animations)};
    animation.duration = duration;
    return animation;
}

Animation Animation::fade(double duration) {
    Animation animation;
    animation.kind = FadeTransition{};
    animation.duration = duration;
    return animation;
}

double KeyframeAnimation::keyTime(std::size_t i) const {
    const std::size_t n = values.size();
    if (keyTimes.size() == n) {
        return keyTimes[i];
    }
    return n == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(n - 1);
}

std::size_t KeyframeAnimation::segmentAt(double progress) const {
    std::size_t segment = 0;
    while (segment + 1 < values.size() && keyTime(segment + 1) <= progress) {
        ++segment;
    }
    return segment;
}

std::optional<Property> Animation::property() const {
    if (const auto* basic = std::get_if<BasicAnimation>(&kind)) {
        return basic->property;
    }
    if (const auto* keyframe = std::get_if<KeyframeAnimation>(&kind)) {
        return keyframe->property;
    }
    return std::nullopt;
}

}  // namespace orvanta::gfx
