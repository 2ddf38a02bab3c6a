#include "core/theme/fill.h"

#include <algorithm>
#include <cmath>

#include "core/json/json_object_reader.h"
#include "core/theme/theme_hashing.h"
#include "core/theme/theme_limits.h"

namespace orvanta {

namespace {

ThemeColor mix(const ThemeColor& from, const ThemeColor& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

double normalisedDegrees(double degrees) {
    if (!std::isfinite(degrees)) {
        return 180;
    }
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0) {
        angle += 360;
    }
    // -0 and a remainder that rounds up to 360 both mean the same direction as 0.
    if (angle == 0 || angle >= 360) {
        angle = 0;
    }
    return angle;
}

// One of "x", "y", "w", "h" of a radial shape: nothing when the member is not a number.
std::optional<double> radialMember(JSONObjectReader& reader, std::string_view key, double defaultValue,
                                   std::string_view rangeKey) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return defaultValue;
    }
    const JSONNumber* number = member->asNumber();
    if (number == nullptr) {
        return std::nullopt;
    }
    if (!number->isFinite()) {
        return defaultValue;
    }
    return ThemeLimits::range(rangeKey).clamp(number->value());
}

std::optional<GradientFill::Radial> radialShape(const JSONValue& json) {
    if (!json.isObject()) {
        return std::nullopt;
    }
    JSONObjectReader reader(json);
    auto x = radialMember(reader, "x", 0.5, "gradient.radial.x");
    auto y = radialMember(reader, "y", 0.5, "gradient.radial.y");
    auto w = radialMember(reader, "w", 1, "gradient.radial.w");
    auto h = radialMember(reader, "h", 1, "gradient.radial.h");
    // A shape with members this version does not know is not one it can draw.
    if (!x || !y || !w || !h || !reader.extras().empty()) {
        return std::nullopt;
    }
    return GradientFill::Radial{*x, *y, *w, *h};
}

std::expected<ThemeColor, ThemeError> stopColor(const JSONValue& json, const std::string& path) {
    return ThemeColor::fromJSON(json, path);
}

}  // namespace

Fill Fill::make(GradientFill::Shape shape, ThemeColor from, ThemeColor to, JSONObject extras) {
    if (const auto* linear = std::get_if<GradientFill::Linear>(&shape)) {
        const double degrees = normalisedDegrees(linear->degrees);
        if (degrees == 180 && extras.empty()) {
            return Fill::linear(from, to);
        }
        shape = GradientFill::Linear{degrees};
    }
    return Fill::gradient({shape, from, to, std::move(extras)});
}

std::pair<ThemeColor, ThemeColor> Fill::stops() const {
    if (const auto* solid = std::get_if<Solid>(&value)) {
        return {solid->color, solid->color};
    }
    if (const auto* linear = std::get_if<Linear>(&value)) {
        return {linear->top, linear->bottom};
    }
    const auto& gradient = std::get<GradientFill>(value);
    return {gradient.from, gradient.to};
}

ThemeColor Fill::representative() const {
    if (const auto* solid = std::get_if<Solid>(&value)) {
        return solid->color;
    }
    const auto [from, to] = stops();
    return mix(from, to, 0.5);
}

std::vector<ThemeColor> Fill::judgedColours() const {
    if (const auto* gradient = std::get_if<GradientFill>(&value)) {
        const auto* radial = std::get_if<GradientFill::Radial>(&gradient->shape);
        if (radial != nullptr && radial->width > 0 && radial->height > 0) {
            double reach = 0;
            for (const auto& [cornerX, cornerY] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
                reach = std::max(reach, std::hypot((cornerX - radial->centreX) / radial->width,
                                                   (cornerY - radial->centreY) / radial->height));
            }
            reach = std::min(reach, 1.0);
            std::vector<ThemeColor> samples;
            samples.reserve(radialSamples);
            for (int i = 0; i < radialSamples; ++i) {
                samples.push_back(mix(gradient->from, gradient->to, reach * i / (radialSamples - 1)));
            }
            return samples;
        }
    }
    return {representative()};
}

std::expected<std::optional<Fill>, ThemeError> Fill::read(const JSONValue& json, std::string_view path) {
    if (const std::string* text = json.asString()) {
        if (auto color = ThemeColor::parse(*text)) {
            return Fill::solid(*color);
        }
        return std::unexpected(ThemeError::badColor(std::string(path), *text));
    }
    if (!json.isObject()) {
        return std::nullopt;
    }
    JSONObjectReader reader(json);
    const JSONValue* top = reader.member("top");
    const JSONValue* bottom = reader.member("bottom");
    if (top == nullptr || bottom == nullptr) {
        return std::nullopt;
    }
    auto from = stopColor(*top, std::string(path) + ".top");
    if (!from) {
        return std::unexpected(std::move(from).error());
    }
    auto to = stopColor(*bottom, std::string(path) + ".bottom");
    if (!to) {
        return std::unexpected(std::move(to).error());
    }
    // A radial gradient carries an "angle" along untouched; a linear one reads it.
    if (const JSONValue* radial = reader.member("radial")) {
        auto shape = radialShape(*radial);
        if (!shape) {
            return std::nullopt;
        }
        return Fill::gradient({*shape, *from, *to, reader.extras()});
    }
    double degrees = 180;
    if (const JSONValue* angle = reader.member("angle")) {
        const JSONNumber* number = angle->asNumber();
        if (number == nullptr) {
            return std::nullopt;
        }
        degrees = number->value();
    }
    return Fill::make(GradientFill::Linear{degrees}, *from, *to, reader.extras());
}

JSONValue Fill::json() const {
    if (const auto* solid = std::get_if<Solid>(&value)) {
        return JSONValue(solid->color.hex());
    }
    if (const auto* linear = std::get_if<Linear>(&value)) {
        return JSONValue(JSONObject{{"top", linear->top.json()}, {"bottom", linear->bottom.json()}});
    }
    const auto& gradient = std::get<GradientFill>(value);
    JSONObject members = gradient.extras;
    members.insert_or_assign("top", gradient.from.json());
    members.insert_or_assign("bottom", gradient.to.json());
    if (const auto* radial = std::get_if<GradientFill::Radial>(&gradient.shape)) {
        members.insert_or_assign(
            "radial",
            JSONObject{
                {"x", radial->centreX}, {"y", radial->centreY}, {"w", radial->width}, {"h", radial->height}});
    } else {
        members.insert_or_assign("angle", std::get<GradientFill::Linear>(gradient.shape).degrees);
        members.erase("radial");
    }
    return JSONValue(std::move(members));
}

std::expected<Fill, ThemeError> Fill::fromJSON(const JSONValue& json, std::string_view path) {
    auto fill = read(json, path);
    if (!fill) {
        return std::unexpected(std::move(fill).error());
    }
    if (!*fill) {
        return std::unexpected(ThemeError::badColor(std::string(path), json.compactText()));
    }
    return std::move(**fill);
}

std::size_t GradientFill::hash() const {
    std::size_t seed = shape.index();
    if (const auto* radial = std::get_if<Radial>(&shape)) {
        for (double value : {radial->centreX, radial->centreY, radial->width, radial->height}) {
            themehashing::mix(seed, themehashing::number(value));
        }
    } else {
        themehashing::mix(seed, themehashing::number(std::get<Linear>(shape).degrees));
    }
    themehashing::mix(seed, from.hash());
    themehashing::mix(seed, to.hash());
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t Fill::hash() const {
    std::size_t seed = value.index();
    if (const auto* solid = std::get_if<Solid>(&value)) {
        themehashing::mix(seed, solid->color.hash());
    } else if (const auto* linear = std::get_if<Linear>(&value)) {
        themehashing::mix(seed, linear->top.hash());
        themehashing::mix(seed, linear->bottom.hash());
    } else {
        themehashing::mix(seed, std::get<GradientFill>(value).hash());
    }
    return seed;
}

}  // namespace orvanta
