#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// Turns a key code, a character or a menu glyph code into the glyph or words shown to people.
namespace KeyGlyph {

// The keycap text: the character upper-cased (with glyphs for space and control characters), else
// the glyph of a named key code, else the US character of the code upper-cased, else "?".
std::string display(std::optional<uint16_t> keyCode, std::optional<std::string_view> character);
// The display text in words where it has some, without " arrow" ("←" gives "left").
std::string label(std::optional<uint16_t> keyCode, std::optional<std::string_view> character);
// The display text in words where it has some ("←" gives "left arrow").
std::string spoken(std::optional<uint16_t> keyCode, std::optional<std::string_view> character);
// The text of a menu glyph code, the number a menu item reports for a key without a character.
std::optional<std::string> display(int menuGlyphCode);
// The unshifted US-layout character of a key code.
std::optional<std::string> typedCharacter(uint16_t keyCode);

}  // namespace KeyGlyph
}  // namespace orvanta
