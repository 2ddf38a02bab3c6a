#include "core/clicktyping/synthetic_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/unicode.h"
#include "key_post_printing.h"

namespace orvanta {
namespace {

// What the events type, one entry per key down: the carried units, or "⏎" for a return. Also checks
// what every event of a text shares: a down and up pair, flags 0 and the marker.
std::vector<std::u16string> typed(const std::vector<SyntheticKeyEvent>& events) {
    std::vector<std::u16string> out;
    EXPECT_EQ(events.size() % 2, 0u);
    for (std::size_t i = 0; i + 1 < events.size(); i += 2) {
        const auto& down = events[i];
        const auto& up = events[i + 1];
        EXPECT_TRUE(down.isDown);
        EXPECT_FALSE(up.isDown);
        EXPECT_EQ(up.code, down.code);
        EXPECT_EQ(up.text, down.text);
        for (const auto& e : {down, up}) {
            EXPECT_EQ(e.flags, 0u);
            EXPECT_FALSE(e.isRepeat);
            EXPECT_EQ(e.userData, SyntheticEvents::marker);
        }
        if (down.code == SyntheticText::returnCode) {
            EXPECT_TRUE(down.text.empty());
            out.push_back(u"⏎");
        } else {
            EXPECT_EQ(down.code, SyntheticText::textCode);
            EXPECT_FALSE(down.text.empty());
            out.push_back(down.text);
        }
    }
    return out;
}

using Typed = std::vector<std::u16string>;

TEST(SyntheticText, LineBreaksBecomeReturnsBetweenChunks) {
    const auto events = SyntheticText::events("ab\ncd");
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0], (SyntheticKeyEvent{.code = 0, .isDown = true, .text = u"ab"}));
    EXPECT_EQ(events[2], (SyntheticKeyEvent{.code = 36, .isDown = true}));
    EXPECT_EQ(events[5], (SyntheticKeyEvent{.code = 0, .isDown = false, .text = u"cd"}));

    const struct {
        std::string text;
        Typed expected;
    } cases[] = {
        {"a\r\nb", {u"a", u"⏎", u"b"}},  // CR LF is one character, one return
        {"\r\n\n", {u"⏎", u"⏎"}},
        {"\r", {u"⏎"}},
        {"x\u0085y", {u"x", u"⏎", u"y"}},
        {"x\u2028y\u2029", {u"x", u"⏎", u"y", u"⏎"}},
        {"\t\v\f", {u"\t", u"⏎", u"⏎"}},  // a tab is typed as text
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typed(SyntheticText::events(c.text)), c.expected) << c.text;
}

TEST(SyntheticText, ChunksHoldAtMostTwentyUnitsAndNeverSplitACharacter) {
    const std::u16string a20(20, u'a');
    const std::u16string a18(18, u'a'), a19(19, u'a');
    const struct {
        std::string text;
        Typed expected;
    } cases[] = {
        {std::string(45, 'a'), {a20, a20, std::u16string(5, u'a')}},
        {std::string(20, 'a'), {a20}},
        {std::string(18, 'a') + "😀", {a18 + u"😀"}},             // exactly twenty units
        {std::string(19, 'a') + "😀", {a19, u"😀"}},              // the pair moves whole
        {std::string(19, 'a') + "e\u0301", {a19, u"e\u0301"}},  // so does a combining sequence
        {"a\xFF"
         "b",
         {u"a\uFFFDb"}},  // malformed bytes type a replacement
    };
    for (const auto& c : cases)
        EXPECT_EQ(typed(SyntheticText::events(c.text)), c.expected) << c.text;
}

TEST(SyntheticText, ACharacterLongerThanAChunkSplitsBetweenScalars) {
    // A flag tag sequence of fourteen astral scalars is one character of 28 units.
    std::u32string flag = U"\U0001F3F4";
    for (char32_t tag = 0xE0061; tag < 0xE0061 + 12; ++tag)
        flag += tag;
    flag += U'\U000E007F';
    ASSERT_EQ(unicode::graphemeCount(unicode::encodeUTF8(flag)), 1u);
    std::u16string units;
    for (char32_t c : flag) {
        const char32_t v = c - 0x10000;
        units += static_cast<char16_t>(0xD800 + (v >> 10));
        units += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    }
    ASSERT_EQ(units.size(), 28u);

    // The scalars fill up the chunk that is already started; a surrogate pair is never cut.
    EXPECT_EQ(typed(SyntheticText::events("ab" + unicode::encodeUTF8(flag) + "c")),
              (Typed{u"ab" + units.substr(0, 18), units.substr(18) + u"c"}));
}

}  // namespace
}  // namespace orvanta
