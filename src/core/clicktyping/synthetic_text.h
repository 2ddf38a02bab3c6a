#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/clicktyping/synthetic_event.h"

namespace orvanta {

// Turning a text into key events that carry it.
namespace SyntheticText {

// The most UTF-16 units one key event carries.
inline constexpr std::size_t chunkUnits = 20;
// Line breaks are typed as this key rather than sent as characters, which many fields drop.
inline constexpr uint16_t returnCode = 36;
// Text rides on a key down and up of this code.
inline constexpr uint16_t textCode = 0;

// Chunks never split a character (grapheme cluster) unless it alone is longer than a chunk; then it
// splits between its scalars, never inside a surrogate pair. A CR LF pair gives one return.
std::vector<SyntheticKeyEvent> events(std::string_view utf8);

}  // namespace SyntheticText
}  // namespace orvanta
