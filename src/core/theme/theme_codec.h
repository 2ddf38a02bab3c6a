#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/theme/theme.h"
#include "core/theme/theme_error.h"

namespace orvanta {

// Theme files: one JSON object per theme, read tolerantly and written faithfully.
namespace ThemeCodec {

inline constexpr std::string_view fileExtension = "orvantatheme";
inline constexpr std::size_t maxFileBytes = JSONValue::maxDocumentBytes;

// Larger data is tooLarge, text that is not JSON (malformed, not UTF-8, nested too deeply) or whose
// top-level value is not an object is notJSON; then the theme reader's refusals.
std::expected<Theme, ThemeError> decode(std::string_view data);
// Pretty-printed JSON with sorted keys and "/" unescaped. Fails only for a non-finite number, which
// nothing read from a file can hold.
std::expected<std::string, JSONError> encode(const Theme& theme);

}  // namespace ThemeCodec
}  // namespace orvanta
