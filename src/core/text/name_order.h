#pragma once

#include <string_view>

namespace orvanta::unicode {

// How names are compared where a person picks or lists them: case and diacritics ignored, and for the
// order numbers by their value, as a file browser sorts ("theme 9" before "Theme 10"), with the rules of
// the person's locale. One helper, so every list and lookup of the program agrees.
bool equalIgnoringCaseAndDiacritics(std::string_view a, std::string_view b);
bool containsIgnoringCaseAndDiacritics(std::string_view text, std::string_view part);
// Negative, zero or positive, as a file browser would order the two names.
int compareAsFileBrowser(std::string_view a, std::string_view b);

}  // namespace orvanta::unicode
