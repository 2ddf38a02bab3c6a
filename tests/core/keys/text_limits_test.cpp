#include "core/keys/text_limits.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

std::string repeated(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(TextLimits, CutsByCharactersAndCapsScalarsPerCharacter) {
    const std::string acute = "\u0301";
    const std::string family =
        "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";  // 7 scalars, 1 character
    const struct {
        std::string text;
        int limit;
        std::string expected;
    } cases[] = {
        {"Layer", 0, ""},
        {"Layer", -3, ""},
        {"Layer", 120, "Layer"},
        {"Layer", 3, "Lay"},
        {"", 5, ""},
        {family + "ab", 2, family + "a"},
        {"e" + acute + "x", 1, "e" + acute},
        // A letter with 40 combining marks keeps the letter and its first 15 marks.
        {"a" + repeated(acute, 40) + "b", 5, "a" + repeated(acute, 15) + "b"},
        {"a" + repeated(acute, 40), 0, ""},
        // Exactly 16 scalars is within the cap.
        {"a" + repeated(acute, 15) + "z", 2, "a" + repeated(acute, 15) + "z"},
        // Short characters next to a long one stay whole.
        {family + "a" + repeated(acute, 20), 2, family + "a" + repeated(acute, 15)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextLimits::cut(c.text, c.limit), c.expected) << c.text << " " << c.limit;
}

}  // namespace
}  // namespace orvanta
