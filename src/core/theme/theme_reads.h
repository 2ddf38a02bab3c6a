#pragma once
#include <expected>
#include <optional>
#include <string_view>

#include "core/json/json_object_reader.h"
#include "core/json/json_value.h"
#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme_color.h"
#include "core/theme/theme_error.h"

// Typed reads of theme values through a JSON object reader. Each marks its key asked for; a colour
// that cannot be read is refused as badColor with the key's dotted path and the member's compact text.
namespace orvanta::ThemeReads {

// null is refused as well.
std::expected<ThemeColor, ThemeError> color(JSONObjectReader& reader, std::string_view key,
                                            const ThemeColor& defaultValue);
// null gives none.
std::expected<std::optional<ThemeColor>, ThemeError> optionalColor(
    JSONObjectReader& reader, std::string_view key, const std::optional<ThemeColor>& defaultValue);
// A value that is not a fill (null included) is recorded unread and gives the default.
std::expected<Fill, ThemeError> fill(JSONObjectReader& reader, std::string_view key,
                                     const Fill& defaultValue);
// null gives none; a value that is not a fill is recorded unread and gives the default.
std::expected<std::optional<Fill>, ThemeError> optionalFill(JSONObjectReader& reader, std::string_view key,
                                                            const std::optional<Fill>& defaultValue);
// null gives none; an object is read as a shadow; anything else is recorded unread.
std::expected<std::optional<Shadow>, ThemeError> shadow(JSONObjectReader& reader, std::string_view key,
                                                        const std::optional<Shadow>& defaultValue);

}  // namespace orvanta::ThemeReads
