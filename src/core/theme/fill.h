#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/json_value.h"
#include "core/theme/theme_color.h"
#include "core/theme/theme_error.h"

namespace orvanta {

// A blend by angle or from a centre, carrying the unread keys of its JSON object for writing back.
struct GradientFill {
    // Degrees turning clockwise: 0 paints `from` at the bottom, 90 runs left to right, 180 top to
    // bottom, 270 right to left.
    struct Linear {
        double degrees = 180;
        bool operator==(const Linear&) const = default;
    };
    // An elliptical blend: the centre and the reach in fractions of the painted box.
    struct Radial {
        double centreX = 0.5;
        double centreY = 0.5;
        double width = 1;
        double height = 1;
        bool operator==(const Radial&) const = default;
    };
    using Shape = std::variant<Linear, Radial>;

    Shape shape;
    ThemeColor from;
    ThemeColor to;
    JSONObject extras;

    std::size_t hash() const;
    bool operator==(const GradientFill&) const = default;
};

// The paint of caps, plate, pressed keys and cheatsheet tints.
struct Fill {
    struct Solid {
        ThemeColor color;
        bool operator==(const Solid&) const = default;
    };
    // Two stops, top edge to bottom edge.
    struct Linear {
        ThemeColor top;
        ThemeColor bottom;
        bool operator==(const Linear&) const = default;
    };
    using Case = std::variant<Solid, Linear, GradientFill>;

    // How many colours a legend on a radial gradient is judged against.
    static constexpr int radialSamples = 9;

    Case value;

    static Fill solid(ThemeColor color) { return {Solid{color}}; }
    static Fill linear(ThemeColor top, ThemeColor bottom) { return {Linear{top, bottom}}; }
    static Fill gradient(GradientFill gradient) { return {std::move(gradient)}; }
    // The gradient in its simplest form: an angle is normalised into [0, 360) (a non-finite one counts
    // as 180), and a top-to-bottom blend with no unread keys becomes the two-stop fill.
    static Fill make(GradientFill::Shape shape, ThemeColor from, ThemeColor to, JSONObject extras = {});

    // (from, to): a solid colour twice, a two-stop fill's top and bottom.
    std::pair<ThemeColor, ThemeColor> stops() const;
    // The channel-by-channel mean of the two stops, alpha included.
    ThemeColor representative() const;
    // The colours a legend on this fill is judged against: nine samples from the centre of a radial
    // gradient out to its farthest visible corner, else the mean of the stops.
    std::vector<ThemeColor> judgedColours() const;

    // The theme-file form of a fill at dotted path: nothing when the value is not a fill, refused
    // when a colour inside cannot be read.
    static std::expected<std::optional<Fill>, ThemeError> read(const JSONValue& json, std::string_view path);
    // A colour text, {"top", "bottom"}, or a gradient object.
    JSONValue json() const;
    // The keyed form: as read, but a value that is no fill is refused as badColor too.
    static std::expected<Fill, ThemeError> fromJSON(const JSONValue& json, std::string_view path);

    std::size_t hash() const;
    bool operator==(const Fill&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::GradientFill> {
    std::size_t operator()(const orvanta::GradientFill& gradient) const { return gradient.hash(); }
};

template <>
struct std::hash<orvanta::Fill> {
    std::size_t operator()(const orvanta::Fill& fill) const { return fill.hash(); }
};
