#include "core/layers/layer_text.h"

#include <cstddef>

#include <unicode/uchar.h>

#include "core/text/unicode.h"

namespace orvanta::LayerText {
namespace {

constexpr char32_t tab = 0x09;
constexpr char32_t lineFeed = 0x0A;
constexpr char32_t carriageReturn = 0x0D;
constexpr char32_t nextLine = 0x85;
constexpr char32_t lineSeparator = 0x2028;
constexpr char32_t paragraphSeparator = 0x2029;
constexpr char32_t zeroWidthNonJoiner = 0x200C;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t variationSelector16 = 0xFE0F;
constexpr char32_t blackFlag = 0x1F3F4;
constexpr char32_t firstTag = 0xE0020;
constexpr char32_t cancelTag = 0xE007F;

bool isControlOrFormat(char32_t c) {
    const auto category = unicode::generalCategory(c);
    return category == unicode::GeneralCategory::control || category == unicode::GeneralCategory::format ||
           u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_BIDI_CONTROL);
}

bool needsAttention(char32_t c) {
    if (c == tab || c == lineFeed)
        return false;
    return c == lineSeparator || c == paragraphSeparator || isControlOrFormat(c);
}

bool isLetterOrMark(char32_t c) {
    using unicode::GeneralCategory;
    switch (unicode::generalCategory(c)) {
        case GeneralCategory::uppercaseLetter:
        case GeneralCategory::lowercaseLetter:
        case GeneralCategory::titlecaseLetter:
        case GeneralCategory::modifierLetter:
        case GeneralCategory::otherLetter:
        case GeneralCategory::nonspacingMark:
        case GeneralCategory::spacingMark:
        case GeneralCategory::enclosingMark:
            return true;
        default:
            return false;
    }
}

// Digits, "#", "*" and a few Latin-1 signs carry the emoji property too; only pictographs above them may
// be joined.
bool isPictograph(char32_t c) {
    return c >= 0x100 && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI);
}

bool keepsJoiner(char32_t joiner, const std::u32string& built, const std::u32string& scalars,
                 std::size_t at) {
    if (built.empty())
        return false;
    const char32_t last = built.back();
    if (isLetterOrMark(last))
        return true;
    return joiner == zeroWidthJoiner && at + 1 < scalars.size() &&
           (last == variationSelector16 || isPictograph(last)) && isPictograph(scalars[at + 1]);
}

bool keepsTag(const std::u32string& built) {
    if (built.empty())
        return false;
    const char32_t last = built.back();
    return last == blackFlag || (last >= firstTag && last < cancelTag);
}

}  // namespace

Cleaned clean(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    bool attention = !unicode::isValidUTF8(text);
    for (std::size_t i = 0; i < scalars.size() && !attention; ++i)
        attention = needsAttention(scalars[i]);
    if (!attention)
        return {std::string(text), 0};

    std::u32string built;
    built.reserve(scalars.size());
    int removed = 0;
    bool afterCarriageReturn = false;
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        const bool followsCarriageReturn = afterCarriageReturn;
        afterCarriageReturn = false;
        if (c == tab) {
            built.push_back(c);
        } else if (c == lineFeed) {
            if (!followsCarriageReturn)
                built.push_back(lineFeed);
        } else if (c == carriageReturn) {
            built.push_back(lineFeed);
            afterCarriageReturn = true;
        } else if (c == nextLine || c == lineSeparator || c == paragraphSeparator) {
            built.push_back(lineFeed);
        } else if (c == zeroWidthNonJoiner || c == zeroWidthJoiner) {
            if (keepsJoiner(c, built, scalars, i))
                built.push_back(c);
            else
                ++removed;
        } else if (c >= firstTag && c <= cancelTag) {
            if (keepsTag(built))
                built.push_back(c);
            else
                ++removed;
        } else if (isControlOrFormat(c)) {
            ++removed;
        } else {
            built.push_back(c);
        }
    }
    return {unicode::encodeUTF8(built), removed};
}

}  // namespace orvanta::LayerText
