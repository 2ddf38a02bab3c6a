#include "core/text/text_fold.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "core/text/unicode.h"

namespace orvanta::unicode {

void foldForSearch(std::string_view utf8, std::u32string& out) {
    out.clear();
    // Names are mostly ASCII; they need no tables.
    if (std::ranges::all_of(utf8, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.reserve(utf8.size());
        for (char c : utf8)
            out.push_back(static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Compatibility decomposition turns full-width forms into their plain letters and splits accents off
    // their letters; the marks are then dropped and what is left case-folded.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfkd->normalize(text, status) : text;
    if (U_FAILURE(status))
        decomposed = text;
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK)
            kept.append(c);
    }
    kept.foldCase();
    for (int32_t i = 0; i < kept.length();) {
        const UChar32 c = kept.char32At(i);
        i += U16_LENGTH(c);
        out.push_back(static_cast<char32_t>(c));
    }
}

std::u32string foldedForSearch(std::string_view utf8) {
    std::u32string out;
    foldForSearch(utf8, out);
    return out;
}

bool isLetterOrNumber(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    switch (generalCategory(c)) {
        case GeneralCategory::uppercaseLetter:
        case GeneralCategory::lowercaseLetter:
        case GeneralCategory::titlecaseLetter:
        case GeneralCategory::modifierLetter:
        case GeneralCategory::otherLetter:
        case GeneralCategory::decimalNumber:
        case GeneralCategory::letterNumber:
        case GeneralCategory::otherNumber:
            return true;
        default:
            return false;
    }
}

}  // namespace orvanta::unicode
