#include "core/shortcuts/cheat_label.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/keys/text_limits.h"
#include "core/shortcuts/menu_title.h"
#include "core/text/unicode.h"

namespace orvanta::CheatLabel {
namespace {

constexpr int maxNameCharacters = 120;
constexpr std::string_view ellipsis = "\u2026";

bool isHorizontalSpace(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == unicode::GeneralCategory::spaceSeparator;
}

std::string trimmedHorizontally(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    auto end = std::find_if_not(scalars.rbegin(), scalars.rend(), isHorizontalSpace).base();
    auto begin = std::find_if_not(scalars.begin(), end, isHorizontalSpace);
    return unicode::encodeUTF8(std::u32string(begin, end));
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The entries are ASCII, so comparing bytes without regard to ASCII case is the whole rule.
bool startsCaseInsensitively(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (asciiLower(text[i]) != asciiLower(prefix[i]))
            return false;
    return true;
}

std::span<const std::string_view, 4> togglePhrases() {
    static constexpr std::array<std::string_view, 4> phrases{"Show or Hide", "Show/Hide", "Hide or Show",
                                                             "Hide/Show"};
    return phrases;
}

// The longest prefix that fits and ends after a whole word, followed by "…"; when none fits, the first
// word all the same (followed by "…" unless it is the whole text): a cap says at least that much of a
// name. A word ends at a space, and after a hyphen or a slash inside a word ("Auto-", "Save/").
std::string prefixOf(std::string_view text, FunctionRef<bool(std::string_view)> fits) {
    std::vector<std::string> characters = unicode::graphemeClusters(text);
    auto isSpace = [](const std::string& c) { return c == " "; };
    auto joins = [](const std::string& c) { return c == "-" || c == "/"; };
    std::string shortest;
    for (std::size_t i = characters.size(); i-- > 1;) {
        const std::string& before = characters[i - 1];
        const std::string& at = characters[i];
        const bool wordEnds = isSpace(at) && !isSpace(before);
        const bool joinEnds = joins(before) && !isSpace(at) && i >= 2 && !isSpace(characters[i - 2]);
        const bool scriptBreaks = !isSpace(before) && !isSpace(at) &&
                                  (breaksBetweenCharacters(before) || breaksBetweenCharacters(at));
        if (!wordEnds && !joinEnds && !scriptBreaks)
            continue;
        std::string candidate;
        for (std::size_t k = 0; k < i; ++k)
            candidate += characters[k];
        candidate += ellipsis;
        if (fits(candidate))
            return candidate;
        shortest = std::move(candidate);
    }
    return shortest.empty() ? std::string(text) : shortest;
}

}  // namespace

std::span<const std::string_view, 9> droppableVerbs() {
    static constexpr std::array<std::string_view, 9> verbs{"Toggle", "Show",  "Open", "Go to", "Insert",
                                                           "Create", "Enter", "Use",  "Select"};
    return verbs;
}

bool breaksBetweenCharacters(std::string_view character) {
    std::u32string scalars = unicode::decodeUTF8(character);
    if (scalars.empty())
        return false;
    const char32_t c = scalars.front();
    struct Range {
        char32_t first, last;
    };
    static constexpr std::array<Range, 11> ranges{{
        {0x0E00, 0x0EFF},
        {0x1000, 0x109F},
        {0x1780, 0x17FF},
        {0x2E80, 0x2FDF},
        {0x3000, 0x312F},
        {0x31A0, 0x31FF},
        {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF},
        {0xFF61, 0xFF9F},
        {0x20000, 0x3FFFF},
    }};
    return std::any_of(ranges.begin(), ranges.end(),
                       [c](const Range& range) { return c >= range.first && c <= range.last; });
}

std::optional<std::string> droppingLeadingVerb(std::string_view label) {
    std::vector<std::string_view> entries(togglePhrases().begin(), togglePhrases().end());
    entries.insert(entries.end(), droppableVerbs().begin(), droppableVerbs().end());
    for (std::string_view entry : entries) {
        if (!startsCaseInsensitively(label, entry) || label.size() <= entry.size() ||
            label[entry.size()] != ' ')
            continue;
        std::string rest = trimmedHorizontally(label.substr(entry.size() + 1));
        for (std::string_view article : {"the ", "an ", "a "}) {
            if (startsCaseInsensitively(rest, article)) {
                std::string noun = trimmedHorizontally(std::string_view(rest).substr(article.size()));
                if (!noun.empty())
                    rest = std::move(noun);
                break;
            }
        }
        if (!rest.empty())
            return rest;
    }
    return std::nullopt;
}

Fit fit(std::string_view name, FunctionRef<bool(std::string_view)> fits) {
    const std::string cut = TextLimits::cut(name, maxNameCharacters);
    const bool wasCut = cut.size() < name.size();
    const std::string label = MenuTitle::normalize(cut);
    if (label.empty())
        return {};
    if (!wasCut && fits(label))
        return {label, false};
    std::optional<std::string> withoutVerb = droppingLeadingVerb(label);
    if (withoutVerb && !wasCut && fits(*withoutVerb))
        return {*withoutVerb, true};
    std::string prefix = prefixOf(withoutVerb ? *withoutVerb : label, fits);
    const bool whole = !wasCut && prefix == label;
    return {std::move(prefix), !whole};
}

}  // namespace orvanta::CheatLabel
