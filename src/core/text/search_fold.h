#pragma once
#include <string>
#include <string_view>

namespace orvanta::unicode {

// For matching a search: compatibility-decomposed (full-width letters become plain ones), accents
// and other combining marks dropped, lower-cased. "Élan" and "ＥＬＡＮ" both give "elan".
std::string searchFolded(std::string_view utf8);

}  // namespace orvanta::unicode
