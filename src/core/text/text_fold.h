#pragma once
#include <string>
#include <string_view>

namespace orvanta::unicode {

// The form two texts are compared in when a person searches: case, diacritics and width ignored
// (Café, CAFE and ｃａｆｅ all read cafe), with no locale's rules. The result replaces `out`, so a
// caller that folds many texts reuses one buffer.
void foldForSearch(std::string_view utf8, std::u32string& out);
std::u32string foldedForSearch(std::string_view utf8);

// Letters and numbers of every script (the L and N general categories).
bool isLetterOrNumber(char32_t c);

}  // namespace orvanta::unicode
