#include "core/theme/theme_color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/theme/theme_hashing.h"

namespace orvanta {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// NaN counts as 0 so that a stray value never reaches the integer conversion.
int byteOf(double channel) {
    if (!(channel > 0)) {
        return 0;
    }
    return static_cast<int>(std::round(std::min(channel, 1.0) * 255.0));
}

double clamped(double channel) {
    if (!(channel > 0)) {
        return 0;
    }
    return std::min(channel, 1.0);
}

double linearised(double channel) {
    const double c = clamped(channel);
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

std::optional<ThemeColor> ThemeColor::parse(std::string_view text) {
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(1);
    std::uint32_t value = 0;
    for (char c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    switch (digits.size()) {
        case 8:
            return rgba(value);
        case 6:
            return rgb(value);
        case 3:
            return rgb(((value >> 8) & 0xF) * 0x110000 + ((value >> 4) & 0xF) * 0x1100 +
                       (value & 0xF) * 0x11);
        default:
            return std::nullopt;
    }
}

std::expected<ThemeColor, ThemeError> ThemeColor::fromHex(std::string_view text) {
    if (auto color = parse(text)) {
        return *color;
    }
    return std::unexpected(ThemeError::badColor("", std::string(text)));
}

std::string ThemeColor::hex() const {
    char text[10];
    const int alpha = byteOf(a);
    if (alpha == 255) {
        std::snprintf(text, sizeof text, "#%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b));
    } else {
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", byteOf(r), byteOf(g), byteOf(b), alpha);
    }
    return text;
}

double ThemeColor::relativeLuminance() const {
    return 0.2126 * linearised(r) + 0.7152 * linearised(g) + 0.0722 * linearised(b);
}

ThemeColor ThemeColor::composited(const ThemeColor& over) const {
    const double opacity = clamped(a);
    return {opacity * r + (1 - opacity) * over.r, opacity * g + (1 - opacity) * over.g,
            opacity * b + (1 - opacity) * over.b, 1.0};
}

double ThemeColor::contrast(const ThemeColor& foreground, const ThemeColor& background) {
    const double l1 = foreground.composited(background).relativeLuminance();
    const double l2 = background.relativeLuminance();
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

std::expected<ThemeColor, ThemeError> ThemeColor::fromJSON(const JSONValue& json, std::string_view path) {
    if (const std::string* text = json.asString()) {
        if (auto color = parse(*text)) {
            return *color;
        }
    }
    return std::unexpected(ThemeError::badColor(std::string(path), json.compactText()));
}

std::size_t ThemeColor::hash() const {
    std::size_t seed = 0;
    for (double channel : {r, g, b, a}) {
        themehashing::mix(seed, themehashing::number(channel));
    }
    return seed;
}

}  // namespace orvanta
