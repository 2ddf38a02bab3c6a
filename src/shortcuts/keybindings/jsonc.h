#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// JSON with comments and trailing commas, as editors write their settings.
namespace JSONC {
// The most arrays and objects open at once.
inline constexpr std::size_t maxDepth = 64;
// Plain JSON bytes (comments become spaces, trailing commas go), or nothing when the text cannot be
// JSON: not UTF-8, an unterminated block comment, nesting deeper than maxDepth.
std::optional<std::string> strip(std::string_view data);
// strip, then the JSON reader; the top level must be an array or an object.
std::optional<JSONValue> parse(std::string_view data);
}  // namespace JSONC

}  // namespace orvanta
