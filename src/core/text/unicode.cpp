#include "core/text/unicode.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

namespace orvanta::unicode {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

struct Decoded {
    char32_t codePoint;
    bool wellFormed;
};

bool isContinuation(unsigned char b, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return b >= low && b <= high;
}

// Reads one code point at `i` and advances past it. An ill-formed sequence advances past its
// maximal well-formed prefix (at least one byte), the substitution the Unicode standard recommends.
Decoded decodeNext(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return {b0, true};
    }
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        value = b0 & 0x0F;
        if (b0 == 0xE0) {
            low = 0xA0;  // overlong
        } else if (b0 == 0xED) {
            high = 0x9F;  // surrogates
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        value = b0 & 0x07;
        if (b0 == 0xF0) {
            low = 0x90;  // overlong
        } else if (b0 == 0xF4) {
            high = 0x8F;  // beyond U+10FFFF
        }
    } else {
        ++i;
        return {replacementCharacter, false};
    }
    std::size_t consumed = 1;
    for (; consumed < length; ++consumed) {
        if (i + consumed >= s.size()) {
            i += consumed;
            return {replacementCharacter, false};
        }
        const auto b = static_cast<unsigned char>(s[i + consumed]);
        const bool ok = consumed == 1 ? isContinuation(b, low, high) : isContinuation(b);
        if (!ok) {
            i += consumed;
            return {replacementCharacter, false};
        }
        value = (value << 6) | (b & 0x3F);
    }
    i += length;
    return {value, true};
}

void appendUTF8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = replacementCharacter;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The text with every ill-formed sequence replaced, so ICU only ever sees well-formed UTF-8 and
// byte offsets it answers map straight back onto the string.
std::string sanitized(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        appendUTF8(out, decodeNext(s, i).codePoint);
    }
    return out;
}

// ICU counts in int32_t. Texts beyond that (never seen in practice) go through in pieces cut at
// code point boundaries; only a cluster or a final sigma straddling a cut can come out differently.
constexpr std::size_t maxICUChunk = INT32_MAX / 4;

template <class Function>
void forEachChunk(std::string_view valid, Function&& function) {
    while (!valid.empty()) {
        std::size_t end = std::min(valid.size(), maxICUChunk);
        while (end < valid.size() && (static_cast<unsigned char>(valid[end]) & 0xC0) == 0x80) {
            --end;
        }
        function(valid.substr(0, end));
        valid.remove_prefix(end);
    }
}

// Building a break iterator loads rules and tables, far too slow for every key event; each thread
// keeps one.
icu::BreakIterator* characterBreakIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Calls `function(cluster)` for each extended grapheme cluster of well-formed text until it answers
// false.
template <class Function>
void forEachCluster(std::string_view valid, Function&& function) {
    bool stopped = false;
    forEachChunk(valid, [&](std::string_view chunk) {
        if (stopped) {
            return;
        }
        icu::BreakIterator* iterator = characterBreakIterator();
        UErrorCode status = U_ZERO_ERROR;
        UText text = UTEXT_INITIALIZER;
        if (iterator != nullptr) {
            utext_openUTF8(&text, chunk.data(), static_cast<int64_t>(chunk.size()), &status);
            iterator->setText(&text, status);
        }
        if (iterator == nullptr || U_FAILURE(status)) {
            // Without ICU's data, code points are the nearest thing to clusters.
            for (std::size_t i = 0; i < chunk.size() && !stopped;) {
                const std::size_t start = i;
                decodeNext(chunk, i);
                stopped = !function(chunk.substr(start, i - start));
            }
        } else {
            int32_t start = iterator->first();
            for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE && !stopped;
                 start = end, end = iterator->next()) {
                stopped = !function(
                    chunk.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
            }
        }
        utext_close(&text);
    });
}

// Runs `function` over the text made well-formed, copying only when it is not already.
template <class Function>
auto withValidText(std::string_view utf8, Function&& function) {
    if (isValidUTF8(utf8)) {
        return function(utf8);
    }
    const std::string valid = sanitized(utf8);
    return function(std::string_view(valid));
}

using CaseMapFunction = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// Opening a case map parses its locale; each thread keeps one.
const UCaseMap* rootCaseMap() {
    thread_local std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> caseMap = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The root locale: no Turkish dotless i or Lithuanian dot rules from the user's language.
        std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> made(ucasemap_open("", 0, &status),
                                                                  &ucasemap_close);
        if (U_FAILURE(status)) {
            made.reset();
        }
        return made;
    }();
    return caseMap.get();
}

std::string caseMapped(std::string_view utf8, CaseMapFunction map) {
    return withValidText(utf8, [map](std::string_view valid) {
        const UCaseMap* caseMap = rootCaseMap();
        if (caseMap == nullptr) {
            return std::string(valid);
        }
        std::string out;
        out.reserve(valid.size());
        forEachChunk(valid, [&](std::string_view chunk) {
            const auto length = static_cast<int32_t>(chunk.size());
            std::string mapped(chunk.size() + 16, '\0');
            UErrorCode status = U_ZERO_ERROR;
            int32_t written = map(caseMap, mapped.data(), static_cast<int32_t>(mapped.size()), chunk.data(),
                                  length, &status);
            if (status == U_BUFFER_OVERFLOW_ERROR && written > 0) {
                mapped.assign(static_cast<std::size_t>(written), '\0');
                status = U_ZERO_ERROR;
                written = map(caseMap, mapped.data(), static_cast<int32_t>(mapped.size()), chunk.data(),
                              length, &status);
            }
            if (U_FAILURE(status)) {
                out.append(chunk);
            } else {
                out.append(mapped.data(), static_cast<std::size_t>(written));
            }
        });
        return out;
    });
}

}  // namespace

std::vector<std::string> graphemeClusters(std::string_view utf8) {
    std::vector<std::string> clusters;
    withValidText(utf8, [&](std::string_view valid) {
        forEachCluster(valid, [&](std::string_view cluster) {
            clusters.emplace_back(cluster);
            return true;
        });
    });
    return clusters;
}

std::size_t graphemeCount(std::string_view utf8) {
    std::size_t count = 0;
    withValidText(utf8, [&](std::string_view valid) {
        forEachCluster(valid, [&](std::string_view) {
            ++count;
            return true;
        });
    });
    return count;
}

std::string prefixGraphemes(std::string_view utf8, std::size_t count) {
    return withValidText(utf8, [count](std::string_view valid) {
        std::size_t taken = 0;
        std::size_t length = 0;
        if (count > 0) {
            forEachCluster(valid, [&](std::string_view cluster) {
                length += cluster.size();
                return ++taken < count;
            });
        }
        return std::string(valid.substr(0, length));
    });
}

GeneralCategory generalCategory(char32_t c) {
    if (c > 0x10FFFF) {
        return GeneralCategory::unassigned;
    }
    switch (static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)))) {
        case U_UPPERCASE_LETTER:
            return GeneralCategory::uppercaseLetter;
        case U_LOWERCASE_LETTER:
            return GeneralCategory::lowercaseLetter;
        case U_TITLECASE_LETTER:
            return GeneralCategory::titlecaseLetter;
        case U_MODIFIER_LETTER:
            return GeneralCategory::modifierLetter;
        case U_OTHER_LETTER:
            return GeneralCategory::otherLetter;
        case U_NON_SPACING_MARK:
            return GeneralCategory::nonspacingMark;
        case U_COMBINING_SPACING_MARK:
            return GeneralCategory::spacingMark;
        case U_ENCLOSING_MARK:
            return GeneralCategory::enclosingMark;
        case U_DECIMAL_DIGIT_NUMBER:
            return GeneralCategory::decimalNumber;
        case U_LETTER_NUMBER:
            return GeneralCategory::letterNumber;
        case U_OTHER_NUMBER:
            return GeneralCategory::otherNumber;
        case U_CONNECTOR_PUNCTUATION:
            return GeneralCategory::connectorPunctuation;
        case U_DASH_PUNCTUATION:
            return GeneralCategory::dashPunctuation;
        case U_START_PUNCTUATION:
            return GeneralCategory::openPunctuation;
        case U_END_PUNCTUATION:
            return GeneralCategory::closePunctuation;
        case U_INITIAL_PUNCTUATION:
            return GeneralCategory::initialPunctuation;
        case U_FINAL_PUNCTUATION:
            return GeneralCategory::finalPunctuation;
        case U_OTHER_PUNCTUATION:
            return GeneralCategory::otherPunctuation;
        case U_MATH_SYMBOL:
            return GeneralCategory::mathSymbol;
        case U_CURRENCY_SYMBOL:
            return GeneralCategory::currencySymbol;
        case U_MODIFIER_SYMBOL:
            return GeneralCategory::modifierSymbol;
        case U_OTHER_SYMBOL:
            return GeneralCategory::otherSymbol;
        case U_SPACE_SEPARATOR:
            return GeneralCategory::spaceSeparator;
        case U_LINE_SEPARATOR:
            return GeneralCategory::lineSeparator;
        case U_PARAGRAPH_SEPARATOR:
            return GeneralCategory::paragraphSeparator;
        case U_CONTROL_CHAR:
            return GeneralCategory::control;
        case U_FORMAT_CHAR:
            return GeneralCategory::format;
        case U_SURROGATE:
            return GeneralCategory::surrogate;
        case U_PRIVATE_USE_CHAR:
            return GeneralCategory::privateUse;
        default:
            return GeneralCategory::unassigned;
    }
}

std::string lowercased(std::string_view utf8) {
    return caseMapped(utf8, &ucasemap_utf8ToLower);
}

std::string uppercased(std::string_view utf8) {
    return caseMapped(utf8, &ucasemap_utf8ToUpper);
}

bool isWhiteSpace(char32_t c) {
    return c <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c));
}

std::u32string decodeUTF8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        out.push_back(decodeNext(utf8, i).codePoint);
    }
    return out;
}

std::string encodeUTF8(char32_t c) {
    std::string out;
    appendUTF8(out, c);
    return out;
}

std::string encodeUTF8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        appendUTF8(out, c);
    }
    return out;
}

bool isValidUTF8(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else if (!decodeNext(utf8, i).wellFormed) {
            return false;
        }
    }
    return true;
}

}  // namespace orvanta::unicode
