#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// Where words may be hyphenated, from the system's hyphenation dictionaries (one per language, as the
// hyphen-* packages install them). A dictionary is read once, on first use, and kept; a language without
// one has no points, so that its words are never hyphenated by guesswork. Callable from any thread.
namespace Hyphenation {

// The points where `word` may take a hyphen in `language` (a locale name such as "en_US", "de" or
// "pt-BR"; an encoding or modifier after it is ignored), in characters from the word's start, last first,
// at least two characters from either end of the letters the word starts with (what follows them, such as
// an ellipsis, is never split). None when no dictionary covers the language.
std::vector<int> points(std::string_view word, std::string_view language);

// Whether a dictionary covers the language.
bool covers(std::string_view language);

// The language labels are hyphenated in: the person's locale (LC_ALL, LC_MESSAGES, LANG), decided once;
// English when the locale names no language.
const std::string& userLanguage();

}  // namespace Hyphenation
}  // namespace orvanta
