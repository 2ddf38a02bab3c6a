#include "core/shortcuts/menu_title.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "core/text/unicode.h"

namespace orvanta::MenuTitle {
namespace {

constexpr char32_t ellipsis = U'\u2026';

bool isHorizontalSpace(char32_t c) {
    return c == U'\t' || unicode::generalCategory(c) == unicode::GeneralCategory::spaceSeparator;
}

template <class Predicate>
void trim(std::u32string& text, Predicate isBlank) {
    auto end = std::find_if_not(text.rbegin(), text.rend(), isBlank).base();
    text.erase(end, text.end());
    auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
    text.erase(text.begin(), begin);
}

std::optional<char32_t> closingOf(std::string_view character) {
    std::u32string scalars = unicode::decodeUTF8(character);
    if (scalars.size() != 1)
        return std::nullopt;
    for (const QuotePair& pair : quotes())
        if (pair.opening == scalars.front())
            return pair.closing;
    return std::nullopt;
}

bool isCharacter(std::string_view character, char32_t scalar) {
    std::u32string scalars = unicode::decodeUTF8(character);
    return scalars.size() == 1 && scalars.front() == scalar;
}

// Most titles are plain ASCII without a double quote; they cannot hold an opening quote at all.
bool mayHoldOpeningQuote(std::string_view title) {
    const bool mayHold = std::any_of(title.begin(), title.end(), [](char byte) {
        return byte == '"' || static_cast<unsigned char>(byte) >= 0xC2;
    });
    if (!mayHold)
        return false;
    const std::set<char32_t>& opening = openingScalars();
    for (char32_t scalar : unicode::decodeUTF8(title))
        if (opening.contains(scalar))
            return true;
    return false;
}

std::string withoutDanglingWords(std::string_view text) {
    std::vector<std::u32string> words(1);
    for (char32_t scalar : unicode::decodeUTF8(text)) {
        if (unicode::isWhiteSpace(scalar)) {
            if (!words.back().empty())
                words.emplace_back();
        } else {
            words.back() += scalar;
        }
    }
    if (words.back().empty())
        words.pop_back();
    auto dangles = [](const std::u32string& word) {
        std::string lowered = unicode::lowercased(unicode::encodeUTF8(word));
        std::span<const std::string_view, 13> dangling = danglingWords();
        return std::find(dangling.begin(), dangling.end(), lowered) != dangling.end();
    };
    while (words.size() >= 2 && dangles(words.back()))
        words.pop_back();
    std::string joined;
    for (const auto& word : words) {
        if (!joined.empty())
            joined += ' ';
        joined += unicode::encodeUTF8(word);
    }
    return joined;
}

std::string shortenedUndoRedo(std::string text) {
    for (std::string_view word : {std::string_view("Undo"), std::string_view("Redo")}) {
        // "Undo Typing", and "Undo: Typing" as some applications write it.
        if (text == word || (text.size() > word.size() && text.starts_with(word) &&
                             (text[word.size()] == ' ' || text[word.size()] == ':')))
            return std::string(word);
    }
    return text;
}

}  // namespace

std::span<const QuotePair, 9> quotes() {
    static constexpr std::array<QuotePair, 9> pairs{{
        {U'\u201C', U'\u201D'},
        {U'"', U'"'},
        {U'\u2018', U'\u2019'},
        {U'\u201E', U'\u201C'},
        {U'\u201A', U'\u2018'},
        {U'\u00AB', U'\u00BB'},
        {U'\u2039', U'\u203A'},
        {U'\u300C', U'\u300D'},
        {U'\u300E', U'\u300F'},
    }};
    return pairs;
}

const std::set<char32_t>& openingScalars() {
    static const std::set<char32_t> scalars = [] {
        std::set<char32_t> set;
        for (const QuotePair& pair : quotes())
            set.insert(pair.opening);
        return set;
    }();
    return scalars;
}

std::span<const std::string_view, 13> danglingWords() {
    static constexpr std::array<std::string_view, 13> words{"with", "as", "to", "of", "in",  "into", "from",
                                                            "for",  "on", "at", "by", "and", "&"};
    return words;
}

std::string normalize(std::string_view title) {
    std::u32string text;
    for (char32_t scalar : unicode::decodeUTF8(title)) {
        if (scalar == U'\u200B')
            continue;
        text += scalar == U'\u00A0' ? U' ' : scalar;
    }
    trim(text, [](char32_t c) { return unicode::isWhiteSpace(c); });
    for (;;) {
        if (text.ends_with(ellipsis)) {
            text.pop_back();
        } else if (text.ends_with(U"...")) {
            text.resize(text.size() - 3);
        } else {
            break;
        }
        trim(text, isHorizontalSpace);
    }
    return unicode::encodeUTF8(text);
}

std::string harvested(std::string_view title) {
    if (!mayHoldOpeningQuote(title))
        return shortenedUndoRedo(std::string(title));

    std::string kept;
    // A plain flag and scalar rather than an optional: g++ 12 at -O3 wrongly thinks the optional's
    // value may be read uninitialised.
    bool waiting = false;
    char32_t pending = 0;
    bool removed = false;
    for (const std::string& character : unicode::graphemeClusters(title)) {
        if (waiting) {
            if (isCharacter(character, pending))
                waiting = false;
        } else if (std::optional<char32_t> closing = closingOf(character)) {
            waiting = true;
            pending = *closing;
            removed = true;
        } else {
            kept += character;
        }
    }
    std::string text = normalize(kept);
    if (removed)
        text = withoutDanglingWords(text);
    return shortenedUndoRedo(std::move(text));
}

}  // namespace orvanta::MenuTitle
