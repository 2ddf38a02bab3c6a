#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/gfx/text_layer.h"
#include "render/legends/hyphenation.h"

namespace orvanta {

// Fits a shortcut's name into the few lines a cap offers, in the semibold system face: full size first,
// then quarter-point steps down to a floor, breaking at spaces; at the floor long words may also be
// hyphenated where the dictionary of the label's language allows, and a name that still does not fit is
// shortened by the shortcut label rules. Results are cached, because the same names are fitted again on
// every face change. Callable from any thread.
namespace LabelFit {

struct Result {
    // Top to bottom; empty when the name cannot be set even shortened.
    std::vector<std::string> lines;
    // The name was shortened.
    bool truncated = false;
    double size = 0;

    bool operator==(const Result&) const = default;
};

// Labels carry no language of their own: they are the person's applications speaking the person's
// language, so `language` is the person's unless a caller knows better.
Result fit(std::string_view text, double size, double floor, double width, int maxLines,
           std::string_view language = Hyphenation::userLanguage());

// Greedy breaking at spaces, and with `hyphenate` inside words too, at the points the language's
// hyphenation dictionary gives (without one, or without a point that fits, any cut that leaves both halves
// a line wide); none when the text needs more than maxLines lines or a word cannot be placed.
std::optional<std::vector<std::string>> lines(std::string_view text, const gfx::Font& font, double width,
                                              int maxLines, bool hyphenate,
                                              std::string_view language = Hyphenation::userLanguage());

// For checks: how many fits the cache holds.
std::size_t cachedFits();

}  // namespace LabelFit
}  // namespace orvanta
