#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <string_view>
#include <variant>

#include "core/json/json_value.h"
#include "core/theme/theme_color.h"
#include "core/theme/theme_error.h"

namespace orvanta {

// The plate's drop shadow, or the glow of legends and pressed keys. Lengths are points at the
// reference key size.
struct Shadow {
    ThemeColor color;
    double radius = 0;
    double x = 0;
    double y = 0;
    JSONObject extras;

    // The theme-file form at dotted path: a missing colour is opaque black, missing numbers are 0,
    // numbers are clamped, wrong types are recorded in unread; a colour that cannot be read is refused.
    static std::expected<Shadow, ThemeError> read(const JSONValue& json, std::string_view path,
                                                  UnreadValues& unread);
    JSONValue json() const;

    // The keyed form: a value that is not an object is a type mismatch ("A shadow is an object").
    using KeyedError = std::variant<DecodeError, ThemeError>;
    static std::expected<Shadow, KeyedError> fromJSON(const JSONValue& json, std::string_view path);

    std::size_t hash() const;
    bool operator==(const Shadow&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::Shadow> {
    std::size_t operator()(const orvanta::Shadow& shadow) const { return shadow.hash(); }
};
