#include "core/combos/key_signature.h"

#include <gtest/gtest.h>

#include "core/combos/key_glyph.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr uint16_t codeQ = 12;
constexpr uint16_t codeReturn = 36;
constexpr uint16_t codeLeft = 123;

TEST(KeySignature, ConstructorDropsEmptyCharactersAndLowerCasesTheRest) {
    EXPECT_EQ(KeySignature(cmd, codeQ, "").character, std::nullopt);
    EXPECT_EQ(KeySignature(cmd, codeQ, "Q").character, "q");
    EXPECT_EQ(KeySignature(cmd, std::nullopt, "É").character, "é");
    EXPECT_EQ(KeySignature(cmd, codeQ, "q"), KeySignature(cmd, codeQ, "Q"));
    EXPECT_NE(KeySignature(cmd, codeQ, "q"), KeySignature(cmd, std::nullopt, "q"));
}

TEST(KeySignature, MatchesPrefersKeyCodesOverCharacters) {
    const struct {
        KeySignature a, b;
        bool expected;
    } cases[] = {
        {{cmd, codeQ}, {cmd, codeQ, "x"}, true},
        {{cmd, codeQ, "q"}, {cmd, 13, "q"}, false},
        {{cmd, codeQ}, {cmd | shift, codeQ}, false},
        {{cmd, codeQ, "q"}, {cmd, std::nullopt, "q"}, true},
        {{cmd, std::nullopt, "q"}, {cmd, std::nullopt, "w"}, false},
        {{cmd}, {cmd}, false},
        {{cmd, codeQ}, {cmd, std::nullopt, "q"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.matches(c.b), c.expected) << c.a.storageKey() << " vs " << c.b.storageKey();
        EXPECT_EQ(c.b.matches(c.a), c.expected) << c.b.storageKey() << " vs " << c.a.storageKey();
    }
}

TEST(KeySignature, StorageKeysRoundTrip) {
    const KeySignature signatures[] = {
        {cmd, codeQ, "q"},
        {cmd},
        {cmd | shift, std::nullopt, "é"},
        {KeyModifiers{-3}, 0},
        // Characters that collide with the separators and the absent marker.
        {cmd, std::nullopt, ":"},
        {cmd, 41, "a:b"},
        {cmd, std::nullopt, "-"},
        {cmd, 27, "--"},
    };
    for (const auto& signature : signatures) {
        auto key = signature.storageKey();
        EXPECT_EQ(KeySignature::fromStorageKey(key), signature) << key;
    }
    EXPECT_EQ(KeySignature(cmd, codeQ, "q").storageKey(), "1:12:q");
    EXPECT_EQ(KeySignature(cmd).storageKey(), "1:-:-");
}

TEST(KeySignature, StorageKeysAreReadTolerantly) {
    const struct {
        std::string_view key;
        std::optional<KeySignature> expected;
    } cases[] = {
        {"1:-:-", KeySignature(cmd)},
        {"3:x:-", KeySignature(cmd | shift)},
        {"+3::", KeySignature(cmd | shift)},
        {"-1:65536:Q", KeySignature(KeyModifiers{-1}, std::nullopt, "q")},
        {"1:12:q:", KeySignature(cmd, codeQ, "q:")},
        {"a:12:q", std::nullopt},
        {"1:12", std::nullopt},
        {"", std::nullopt},
        {"+:1:q", std::nullopt},
        {"9223372036854775808:-:-", std::nullopt},
        {"-9223372036854775808:-:-", KeySignature(KeyModifiers{INT64_MIN})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeySignature::fromStorageKey(c.key), c.expected) << c.key;
}

TEST(KeySignature, DisplayedAndSpokenForms) {
    KeySignature commandQ(cmd, codeQ);
    EXPECT_EQ(commandQ.keycaps(), (std::vector<std::string>{"Super", "Q"}));
    EXPECT_EQ(commandQ.displayString(), "Super+Q");
    EXPECT_EQ(commandQ.spokenDescription(), "super Q");

    KeySignature everything(ctrl | opt | shift | cmd, codeReturn);
    EXPECT_EQ(everything.displayString(), "Ctrl+Alt+Shift+Super+↩");
    EXPECT_EQ(everything.spokenDescription(), "control alt shift super return");

    KeySignature shiftLeft(shift, codeLeft);
    EXPECT_EQ(shiftLeft.spokenDescription(), "shift left arrow");
    EXPECT_EQ(shiftLeft.spelledOutKeycaps(), (std::vector<std::string>{"Shift", "left"}));
    EXPECT_EQ(shiftLeft.keycaps(true), shiftLeft.spelledOutKeycaps());
    EXPECT_EQ(shiftLeft.keycaps(false), (std::vector<std::string>{"Shift", "←"}));
}

TEST(KeyGlyph, DisplayPrefersTheCharacterThenNamedCodesThenTheUSLayout) {
    const struct {
        std::optional<uint16_t> code;
        std::optional<std::string_view> character;
        std::string_view expected;
    } cases[] = {
        {codeReturn, std::nullopt, "↩"},
        {std::nullopt, "\r", "↩"},
        {std::nullopt, "\x03", "↩"},
        {std::nullopt, "\x19", "⇤"},
        {std::nullopt, "\x7f", "⌫"},
        {std::nullopt, " ", "␣"},
        {std::nullopt, "q", "Q"},
        {std::nullopt, "ß", "SS"},
        {codeReturn, "x", "X"},
        {codeQ, "\x01", "Q"},  // an unknown control character falls back to the code
        {std::nullopt, "\x01", "?"},
        {122, std::nullopt, "F1"},
        {106, std::nullopt, "F16"},
        {64, std::nullopt, "?"},  // F17 is in neither table
        {codeQ, std::nullopt, "Q"},
        {codeQ, "", "Q"},
        {42, std::nullopt, "\\"},
        {49, std::nullopt, "␣"},
        {std::nullopt, std::nullopt, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyGlyph::display(c.code, c.character), c.expected)
            << (c.code ? std::to_string(*c.code) : "-") << " " << c.character.value_or("-");
    }
}

TEST(KeyGlyph, LabelAndSpokenWords) {
    EXPECT_EQ(KeyGlyph::label(codeLeft, std::nullopt), "left");
    EXPECT_EQ(KeyGlyph::spoken(codeLeft, std::nullopt), "left arrow");
    EXPECT_EQ(KeyGlyph::label(std::nullopt, std::nullopt), "unknown key");
    EXPECT_EQ(KeyGlyph::spoken(std::nullopt, std::nullopt), "unknown key");
    EXPECT_EQ(KeyGlyph::label(117, std::nullopt), "delete");
    EXPECT_EQ(KeyGlyph::label(codeQ, std::nullopt), "Q");
    EXPECT_EQ(KeyGlyph::spoken(std::nullopt, "\x19"), "back tab");
}

TEST(KeyGlyph, MenuGlyphCodes) {
    const struct {
        int code;
        std::optional<std::string> expected;
    } cases[] = {
        {103, "?\u20DD"}, {141, "英数"},      {142, "かな"},       {11, "↩"},           {13, "↩"},
        {111, "F1"},      {122, "F12"},       {135, "F13"},        {137, "F15"},        {143, "F16"},
        {146, "F19"},     {99, std::nullopt}, {123, std::nullopt}, {147, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyGlyph::display(c.code), c.expected) << c.code;
}

TEST(KeyGlyph, TypedCharacterIsTheUnshiftedUSCharacter) {
    EXPECT_EQ(KeyGlyph::typedCharacter(0), "a");
    EXPECT_EQ(KeyGlyph::typedCharacter(29), "0");
    EXPECT_EQ(KeyGlyph::typedCharacter(50), "`");
    EXPECT_EQ(KeyGlyph::typedCharacter(49), std::nullopt);  // space
    EXPECT_EQ(KeyGlyph::typedCharacter(10), std::nullopt);  // the ISO section key
}

}  // namespace
}  // namespace orvanta
