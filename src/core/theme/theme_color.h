#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/theme/theme_error.h"

namespace orvanta {

// One sRGB colour with alpha. Channels are kept exactly as given, even outside 0 to 1; every
// operation that needs them in range clamps its own copy.
struct ThemeColor {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // 0xRRGGBB, opaque.
    static constexpr ThemeColor rgb(std::uint32_t value) {
        return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0, 1.0};
    }
    // 0xRRGGBBAA.
    static constexpr ThemeColor rgba(std::uint32_t value) {
        return {((value >> 24) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                (value & 0xFF) / 255.0};
    }
    // "#RGB", "#RRGGBB" or "#RRGGBBAA", either case, nothing trimmed.
    static std::optional<ThemeColor> parse(std::string_view text);
    // As parse; a text it cannot read is refused as badColor with an empty field.
    static std::expected<ThemeColor, ThemeError> fromHex(std::string_view text);

    // "#RRGGBB" in upper case, with "AA" appended only when the colour is not opaque.
    std::string hex() const;
    // The sRGB relative luminance, 0 to 1; alpha plays no part.
    double relativeLuminance() const;
    // This colour laid over the backdrop, opaque; the backdrop's own alpha is not used.
    ThemeColor composited(const ThemeColor& over) const;
    // The contrast ratio, 1 to 21, of the foreground laid over the background.
    static double contrast(const ThemeColor& foreground, const ThemeColor& background);

    // The keyed form: the hex text. Reading anything but a colour text is refused as badColor
    // carrying path and the value's compact text.
    JSONValue json() const { return JSONValue(hex()); }
    static std::expected<ThemeColor, ThemeError> fromJSON(const JSONValue& json, std::string_view path);

    std::size_t hash() const;
    bool operator==(const ThemeColor&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::ThemeColor> {
    std::size_t operator()(const orvanta::ThemeColor& color) const { return color.hash(); }
};
