#pragma once
#include <string>
#include <string_view>

namespace orvanta {

// Length limits of names and texts people enter, in user-perceived characters (grapheme clusters).
namespace TextLimits {

inline constexpr int name = 120;
inline constexpr int layerName = 64;
inline constexpr int textFace = 24;
// Unicode scalars kept in one character: a letter with hundreds of combining marks is still one
// character, and would otherwise make a short name arbitrarily long and slow to draw.
inline constexpr int scalarsPerCharacter = 16;

// The first max(limit, 0) characters, each cut to its first 16 scalars when any is longer.
std::string cut(std::string_view text, int limit);

}  // namespace TextLimits
}  // namespace orvanta
