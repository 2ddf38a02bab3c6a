#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Unicode helpers over ICU for the short texts the program handles per key event: legends, pill
// text, names. Every function accepts any bytes; malformed UTF-8 is read as U+FFFD per maximal
// ill-formed subsequence, so nothing here can crash or read past its input.
namespace orvanta::unicode {

// Extended grapheme clusters, each as its UTF-8 text (malformed bytes come back as U+FFFD).
std::vector<std::string> graphemeClusters(std::string_view utf8);
std::size_t graphemeCount(std::string_view utf8);
// The first `count` clusters, or the whole text when it has fewer.
std::string prefixGraphemes(std::string_view utf8, std::size_t count);

// The 30 general categories (Lu, Ll, Lt, Lm, Lo, Mn, Mc, Me, Nd, Nl, No, Pc, Pd, Ps, Pe, Pi, Pf, Po,
// Sm, Sc, Sk, So, Zs, Zl, Zp, Cc, Cf, Cs, Co, Cn).
enum class GeneralCategory : uint8_t {
    uppercaseLetter,
    lowercaseLetter,
    titlecaseLetter,
    modifierLetter,
    otherLetter,
    nonspacingMark,
    spacingMark,
    enclosingMark,
    decimalNumber,
    letterNumber,
    otherNumber,
    connectorPunctuation,
    dashPunctuation,
    openPunctuation,
    closePunctuation,
    initialPunctuation,
    finalPunctuation,
    otherPunctuation,
    mathSymbol,
    currencySymbol,
    modifierSymbol,
    otherSymbol,
    spaceSeparator,
    lineSeparator,
    paragraphSeparator,
    control,
    format,
    surrogate,
    privateUse,
    unassigned,
};

// Values beyond U+10FFFF are unassigned.
GeneralCategory generalCategory(char32_t c);

// Full case mapping (ß -> SS, İ -> i̇) with root-locale rules, so the result never depends on the
// user's language settings.
std::string lowercased(std::string_view utf8);
std::string uppercased(std::string_view utf8);

// The White_Space property.
bool isWhiteSpace(char32_t c);

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::u32string decodeUTF8(std::string_view utf8);
// Surrogates and values beyond U+10FFFF are written as U+FFFD.
std::string encodeUTF8(char32_t c);
std::string encodeUTF8(std::u32string_view text);
// Well-formed UTF-8: no overlongs, no surrogates, nothing beyond U+10FFFF, no truncated sequences.
bool isValidUTF8(std::string_view utf8);

}  // namespace orvanta::unicode
