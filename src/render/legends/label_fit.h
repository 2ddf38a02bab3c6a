#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/gfx/text_layer.h"

namespace orvanta {

// Fits a shortcut's name into the few lines a cap offers, in the semibold system face: full size first,
// then quarter-point steps down to a floor, breaking at spaces; at the floor long words may also be
// hyphenated, and a name that still does not fit is shortened by the shortcut label rules. Results are
// cached, because the same names are fitted again on every face change. Callable from any thread.
namespace LabelFit {

struct Result {
    // Top to bottom; empty when the name cannot be set even shortened.
    std::vector<std::string> lines;
    // The name was shortened.
    bool truncated = false;
    double size = 0;

    bool operator==(const Result&) const = default;
};

Result fit(std::string_view text, double size, double floor, double width, int maxLines);

// Greedy breaking at spaces, and with `hyphenate` inside words too; none when the text needs more than
// maxLines lines or a word cannot be placed.
std::optional<std::vector<std::string>> lines(std::string_view text, const gfx::Font& font, double width,
                                              int maxLines, bool hyphenate);

// Where a word of the letters a to z (either case) may be hyphenated, in characters from its start, last
// first: before a consonant that stands between two vowels ("ma-tion") and between two consonants that stand
// between vowels ("fil-ter"), never inside "ch", "ck", "gh", "ph", "qu", "sh", "th" or "wh". Any other word
// has none, and breaks only where both halves fit a line. A final "e" counts as silent.
std::vector<int> hyphenationPoints(std::string_view word);

// For checks: how many fits the cache holds.
std::size_t cachedFits();

}  // namespace LabelFit
}  // namespace orvanta
