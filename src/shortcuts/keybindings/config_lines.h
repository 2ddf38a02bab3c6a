#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::ConfigLines {

// The text as scalars, malformed bytes as U+FFFD, one leading U+FEFF dropped.
std::u32string decode(std::string_view data);
// Cut at LF, CR, CR LF, VT, FF, U+0085, U+2028 and U+2029.
std::vector<std::u32string> split(const std::u32string& text, bool keepEmpty);
// Spaces (the space separators) and tabs taken off both ends.
std::u32string trimmed(std::u32string_view text);
bool isBlank(char32_t c);
std::string utf8(std::u32string_view text);

}  // namespace orvanta::ConfigLines
