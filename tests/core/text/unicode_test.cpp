#include "core/text/unicode.h"

#include <random>
#include <thread>

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace orvanta::unicode {
namespace {

using Clusters = std::vector<std::string>;

TEST(Graphemes, ClustersCountAndPrefix) {
    const struct {
        std::string_view text;
        Clusters clusters;
    } cases[] = {
        {"", {}},
        {"abc", {"a", "b", "c"}},
        {"e\u0301x", {"e\u0301", "x"}},                        // combining accent stays with its base
        {"\r\na", {"\r\n", "a"}},                              // CR LF is one cluster
        {"🇩🇪🇫🇷", {"🇩🇪", "🇫🇷"}},                                // regional indicators pair up
        {"👨‍👩‍👧!", {"👨‍👩‍👧", "!"}},  // ZWJ sequence
        {"👍🏽👍", {"👍🏽", "👍"}},                   // skin tone modifier
        {"\u1100\u1161\u11A8\u1100", {"\u1100\u1161\u11A8", "\u1100"}},  // Hangul jamo
        {"a\u0903b", {"a\u0903", "b"}},                                  // spacing mark
    };
    for (const auto& c : cases) {
        EXPECT_EQ(graphemeClusters(c.text), c.clusters) << c.text;
        EXPECT_EQ(graphemeCount(c.text), c.clusters.size()) << c.text;
        std::string prefix;
        for (std::size_t n = 0; n <= c.clusters.size(); ++n) {
            EXPECT_EQ(prefixGraphemes(c.text, n), prefix) << c.text << " " << n;
            if (n < c.clusters.size()) {
                prefix += c.clusters[n];
            }
        }
        EXPECT_EQ(prefixGraphemes(c.text, c.clusters.size() + 5), c.text);
    }
}

TEST(Graphemes, MalformedBytesBecomeReplacementClusters) {
    EXPECT_EQ(graphemeClusters("a\xFF"
                               "b"),
              (Clusters{"a", "\uFFFD", "b"}));
    EXPECT_EQ(graphemeClusters("\xE2\x82"), (Clusters{"\uFFFD"}));
    // A combining mark after a malformed byte joins the replacement character, as after any base.
    EXPECT_EQ(graphemeClusters("\x80\u0301"), (Clusters{"\uFFFD\u0301"}));
    EXPECT_EQ(graphemeCount("\xC0\xAF"), 2u);
    EXPECT_EQ(prefixGraphemes("\xF0\x9F\x98x", 1), "\uFFFD");
}

// A table row for every category, so a mix-up in the mapping from ICU's numbering shows.
TEST(GeneralCategories, OneCodePointPerCategory) {
    using enum GeneralCategory;
    const struct {
        char32_t c;
        GeneralCategory category;
    } cases[] = {
        {U'A', uppercaseLetter},      {U'a', lowercaseLetter},    {0x01C5, titlecaseLetter},
        {0x02B0, modifierLetter},     {0x05D0, otherLetter},      {0x0301, nonspacingMark},
        {0x0903, spacingMark},        {0x20DD, enclosingMark},    {U'7', decimalNumber},
        {0x2160, letterNumber},       {0x00BD, otherNumber},      {U'_', connectorPunctuation},
        {U'-', dashPunctuation},      {U'(', openPunctuation},    {U')', closePunctuation},
        {0x00AB, initialPunctuation}, {0x00BB, finalPunctuation}, {U'!', otherPunctuation},
        {U'+', mathSymbol},           {U'$', currencySymbol},     {U'^', modifierSymbol},
        {0x00A9, otherSymbol},        {U' ', spaceSeparator},     {0x2028, lineSeparator},
        {0x2029, paragraphSeparator}, {0x0007, control},          {0x200B, format},
        {0xD800, surrogate},          {0xE000, privateUse},       {0x0378, unassigned},
        {0x110000, unassigned},       {0xFFFFFFFF, unassigned},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(generalCategory(c.c), c.category) << std::hex << static_cast<uint32_t>(c.c);
    }
}

TEST(CaseMapping, FullMappings) {
    const struct {
        std::string_view text, lower, upper;
    } cases[] = {
        {"", "", ""},
        {"Cmd+K", "cmd+k", "CMD+K"},
        {"ÀÉÎ", "àéî", "ÀÉÎ"},
        {"straße", "straße", "STRASSE"},
        {"ﬁ", "ﬁ", "FI"},
        {"İ", "i\u0307", "İ"},
        {"ΟΔΟΣ ΣΑΣ", "οδος σας", "ΟΔΟΣ ΣΑΣ"},  // final sigma depends on context
        {"a\xC0"
         "b",
         "a\uFFFDb", "A\uFFFDB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lowercased(c.text), c.lower) << c.text;
        EXPECT_EQ(uppercased(c.text), c.upper) << c.text;
    }
}

TEST(CaseMapping, ResultLongerThanInput) {
    // U+0390 takes 2 bytes and upper-cases to three code points, 6 bytes.
    std::string text;
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        text += "\u0390";
        expected += "\u0399\u0308\u0301";
    }
    EXPECT_EQ(uppercased(text), expected);
}

TEST(CaseMapping, IgnoresTheDefaultLocale) {
    const icu::Locale saved = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // A fresh thread, so nothing cached under the earlier default locale can hide the fault.
    std::string upper;
    std::string lower;
    std::thread([&] {
        upper = uppercased("i");
        lower = lowercased("I");
    }).join();
    icu::Locale::setDefault(saved, status);
    EXPECT_EQ(upper, "I");
    EXPECT_EQ(lower, "i");
}

TEST(WhiteSpace, UnicodeProperty) {
    for (char32_t c :
         {U' ', U'\t', U'\n', U'\r', char32_t{0x0B}, char32_t{0x0C}, char32_t{0x85}, char32_t{0xA0},
          char32_t{0x1680}, char32_t{0x2003}, char32_t{0x2028}, char32_t{0x202F}, char32_t{0x3000}}) {
        EXPECT_TRUE(isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    }
    for (char32_t c :
         {U'a', U'_', char32_t{0x200B}, char32_t{0xFEFF}, char32_t{0x180E}, char32_t{0x110020}}) {
        EXPECT_FALSE(isWhiteSpace(c)) << std::hex << static_cast<uint32_t>(c);
    }
}

TEST(UTF8, DecodingAndValidity) {
    const struct {
        std::string_view bytes;
        std::u32string decoded;
        bool valid;
    } cases[] = {
        {"", U"", true},
        {std::string_view("a\0b", 3), std::u32string(U"a\0b", 3), true},
        {"aé€😀", U"aé€😀", true},
        {"\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", U"\x7F\x7FF\xFFFF\x10FFFF", true},
        {"\x80", U"\uFFFD", false},                                // lone continuation
        {"\xFF\xFE", U"\uFFFD\uFFFD", false},                      // never valid
        {"\xC0\xAF", U"\uFFFD\uFFFD", false},                      // overlong '/'
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // beyond U+10FFFF
        {"\xE2\x82", U"\uFFFD", false},                            // truncated at end
        {"\xE2\x82"
         "A",
         U"\uFFFDA", false},  // truncated before ASCII
        {"\xF0\x9F\x98", U"\uFFFD", false},
        {"\xF0\x9F\x98\xC3\xA9", U"\uFFFDé", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeUTF8(c.bytes), c.decoded) << c.bytes;
        EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
    }
}

TEST(UTF8, Encoding) {
    const struct {
        char32_t c;
        std::string_view bytes;
    } cases[] = {
        {0x00, std::string_view("\0", 1)},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\uFFFD"},
        {0xDFFF, "\uFFFD"},
        {0x110000, "\uFFFD"},
    };
    std::u32string all;
    std::string allBytes;
    for (const auto& c : cases) {
        EXPECT_EQ(encodeUTF8(c.c), c.bytes) << std::hex << static_cast<uint32_t>(c.c);
        all.push_back(c.c);
        allBytes += c.bytes;
    }
    EXPECT_EQ(encodeUTF8(all), allBytes);
}

// Random bytes through every function: nothing may crash or read out of bounds (the sanitizers
// watch), and the results must agree with each other.
TEST(UTF8, ArbitraryBytesAreHandledConsistently) {
    std::mt19937 generator(20240607);
    // Bytes that start, continue or break sequences, plus ASCII and a combining mark's bytes.
    const unsigned char alphabet[] = {'a',  ' ',  '\r', '\n', 0x80, 0x8F, 0x9F, 0xA0, 0xBF, 0xC0,
                                      0xC3, 0xCC, 0x81, 0xE0, 0xE2, 0xED, 0xF0, 0xF4, 0xF5, 0xFF};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 12);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (std::size_t n = length(generator); n > 0; --n) {
            bytes.push_back(static_cast<char>(alphabet[pick(generator)]));
        }
        const std::string repaired = encodeUTF8(decodeUTF8(bytes));
        ASSERT_TRUE(isValidUTF8(repaired));
        if (isValidUTF8(bytes)) {
            ASSERT_EQ(repaired, bytes);
        }
        const Clusters clusters = graphemeClusters(bytes);
        std::string joined;
        for (const auto& cluster : clusters) {
            ASSERT_FALSE(cluster.empty());
            joined += cluster;
        }
        ASSERT_EQ(joined, repaired);
        ASSERT_EQ(graphemeCount(bytes), clusters.size());
        ASSERT_EQ(prefixGraphemes(bytes, clusters.size() / 2),
                  prefixGraphemes(repaired, clusters.size() / 2));
        ASSERT_TRUE(isValidUTF8(lowercased(bytes)));
        ASSERT_TRUE(isValidUTF8(uppercased(bytes)));
    }
}

}  // namespace
}  // namespace orvanta::unicode
