#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// The limits of theme data: name lengths and cleaning, the shape of ids, and the range each numeric
// member of a theme file is clamped into.
namespace ThemeLimits {

inline constexpr int maxNameLength = 60;
inline constexpr int maxFamilyLength = 40;
inline constexpr int maxFontFamilyLength = 100;
inline constexpr std::size_t maxIDLength = 64;  // bytes
inline constexpr std::size_t maxOverrides = 512;
inline constexpr std::string_view minePrefix = "mine-";

struct NamedRange {
    std::string_view key;
    ClosedRange range;
    bool operator==(const NamedRange&) const = default;
};

// The twenty ranges, keyed by the kind of member ("caps.gap", "shadow.x", "gradient.radial.w"...):
// the shadow ranges serve every shadow and glow, the radial ones every radial gradient.
std::span<const NamedRange> ranges();
// The range under key; every key the theme reader uses is in the table, and any other is a
// programming error that answers the unbounded range.
ClosedRange range(std::string_view key);

// Drops control, separator and most format characters (keeping the joiners, direction marks and tag
// characters that emoji and bidirectional names need), trims white space, cuts to `max` characters
// and trims again. The result may be empty.
std::string cleanName(std::string_view text, int max);
// 1 to 64 bytes of a-z, 0-9 and single "-" between them.
bool isValidID(std::string_view id);
// The id of one of the person's own themes.
bool isMineID(std::string_view id);

}  // namespace ThemeLimits
}  // namespace orvanta
