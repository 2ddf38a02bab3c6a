#pragma once
#include <string_view>

namespace orvanta::unicode {

// The order a file browser lists names in: letter case ignored, runs of digits compared as numbers
// ("theme 9" before "Theme 10"), the rules of the person's locale applied. Negative, zero or positive
// as `a` sorts before, with, or after `b`.
int compareNamesAsFileBrowser(std::string_view a, std::string_view b);

}  // namespace orvanta::unicode
