#include <gtest/gtest.h>

#include <string>

#include "core/layers/layer_names.h"
#include "core/layers/layer_text.h"

namespace orvanta {
namespace {

TEST(LayerText, Clean) {
    const std::string england = "\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const struct {
        std::string text, cleaned;
        int removed;
    } cases[] = {
        {"Hello 42 \U0001F600", "Hello 42 \U0001F600", 0},
        {"a\tb\nc", "a\tb\nc", 0},
        {"one\r\ntwo\r\n", "one\ntwo\n", 0},
        {"one\rtwo", "one\ntwo", 0},
        {"a\r\x1b\nb", "a\n\nb", 1},
        {"a\u0085b\u2028c\u2029d", "a\nb\nc\nd", 0},
        {"\u202Eabc\uFEFF", "abc", 2},
        {std::string("x\0y", 3), "xy", 1},
        {"soft\u00ADhy\u200Bphen\u200E\u2066", "softhyphen", 4},
        {family, family, 0},
        {"\u200Dab", "ab", 1},
        {"\u0645\u200C\u06CC", "\u0645\u200C\u06CC", 0},
        {"1\u200D2", "12", 1},
        {"\U0001F600\u200D", "\U0001F600", 1},
        {"\u2764\uFE0F\u200D\U0001F525", "\u2764\uFE0F\u200D\U0001F525", 0},
        {england, england, 0},
        {"a\U000E0067\U000E0062", "a", 2},
        // A joiner after a dropped character is judged by what was kept before it.
        {"\U0001F600\x01\u200D\U0001F600", "\U0001F600\u200D\U0001F600", 1},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const LayerText::Cleaned got = LayerText::clean(c.text);
        EXPECT_EQ(got.text, c.cleaned) << c.text;
        EXPECT_EQ(got.removed, c.removed) << c.text;
    }
}

TEST(LayerText, MalformedUTF8BecomesReplacementCharacters) {
    const LayerText::Cleaned got = LayerText::clean("a\xff\x01");
    EXPECT_EQ(got.text, "a\uFFFD");
    EXPECT_EQ(got.removed, 1);
}

TEST(LayerNames, BundleIDs) {
    const struct {
        std::string text;
        bool plausible;
    } cases[] = {
        {"org.gnome.TextEditor", true},
        {"com.example.my-app_2", true},
        {"firefox", true},
        {"org.example.", true},
        {"", false},
        {".org.example", false},
        {"org..example", false},
        {"org.example app", false},
        {"org.exämple", false},
        {"org/example", false},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerNames::isBundleID(c.text), c.plausible) << c.text;
}

TEST(LayerNames, SymbolNames) {
    const struct {
        std::string text;
        bool plausible;
    } cases[] = {
        {"star.fill", true},
        {"questionmark.app.dashed", true},
        {"gear", true},
        {"arrow..up2", true},
        {"Star.fill", false},
        {"star fill", false},
        {".star", false},
        {"star.", false},
        {"star-fill", false},
        {"", false},
        {std::string(100, 'a'), true},
        {std::string(101, 'a'), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerNames::isSymbolName(c.text), c.plausible) << c.text;
}

}  // namespace
}  // namespace orvanta
