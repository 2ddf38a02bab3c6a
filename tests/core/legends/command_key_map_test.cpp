#include "core/legends/command_key_map.h"

#include <gtest/gtest.h>

#include "support/table_layout.h"

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shiftCmd = KeyModifiers::command | KeyModifiers::shift;

TEST(CommandKeyMap, USMap) {
    const CommandKeyMap& us = CommandKeyMap::us();
    EXPECT_EQ(us.plain().size(), 47u);
    EXPECT_EQ(us.latinLetterCount(), 26);
    EXPECT_TRUE(us.hasLatinLetters());
    EXPECT_EQ(us.character(KeyID::backslash), "\\");
    EXPECT_EQ(us.character(KeyID::space), std::nullopt);
    EXPECT_EQ(us.shifted().at(KeyID::quote), "\"");
    EXPECT_EQ(us.shifted().at(KeyID::keyQ), "q");
}

TEST(CommandKeyMap, KeyOfASignature) {
    const struct {
        const char* what;
        KeySignature signature;
        std::optional<Combo> combo;
    } cases[] = {
        {"letter", {cmd, std::nullopt, "z"}, Combo(cmd, KeyID::keyZ)},
        {"upper-case letter is stored lower", {cmd, std::nullopt, "Z"}, Combo(cmd, KeyID::keyZ)},
        {"shifted character adds shift", {cmd, std::nullopt, "+"}, Combo(shiftCmd, KeyID::equal)},
        {"question mark", {KeyModifiers{}, std::nullopt, "?"}, Combo(KeyModifiers::shift, KeyID::slash)},
        {"back tab", {cmd, std::nullopt, "⇤"}, Combo(shiftCmd, KeyID::tab)},
        {"back tab control character",
         {KeyModifiers{}, std::nullopt, "\x19"},
         Combo(KeyModifiers::shift, KeyID::tab)},
        {"menu arrow", {cmd, std::nullopt, "←"}, Combo(cmd, KeyID::arrowLeft)},
        {"key code wins over character", {cmd, 0x00, "z"}, Combo(cmd, KeyID::keyA)},
        {"implied fn dropped", {cmd | KeyModifiers::function, 96}, Combo(cmd, KeyID::f5)},
        {"unknown key code falls back to character", {cmd, 0xFF, "z"}, Combo(cmd, KeyID::keyZ)},
        {"character in no table", {cmd, std::nullopt, "é"}, std::nullopt},
        {"neither code nor character", {cmd}, std::nullopt},
        {"unknown key code, no character", {cmd, 0xFF}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandKeyMap::us().combo(c.signature), c.combo) << c.what;
    }
}

TEST(CommandKeyMap, CleansTextsAndIndexesTheFirstKey) {
    const CommandKeyMap map({{KeyID::keyA, "Ф"}, {KeyID::keyB, ""}, {KeyID::slash, "x"}, {KeyID::keyX, "x"}},
                            {{KeyID::digit1, "X"}, {KeyID::keyC, ""}});
    EXPECT_EQ(map.plain(),
              (std::map<KeyID, std::string>{{KeyID::keyA, "ф"}, {KeyID::slash, "x"}, {KeyID::keyX, "x"}}));
    EXPECT_EQ(map.shifted(), (std::map<KeyID, std::string>{{KeyID::digit1, "x"}}));
    EXPECT_EQ(map.plainIndex().at("x"), KeyID::keyX);
    EXPECT_EQ(map.character(KeyID::keyB), std::nullopt);
    EXPECT_EQ(map.combo({cmd, std::nullopt, "ф"}), Combo(cmd, KeyID::keyA));
    EXPECT_EQ(map.latinLetterCount(), 1);
}

TEST(CommandKeyMap, HalfTheAlphabetMakesALatinLayout) {
    const auto mapWith = [](int letters) {
        std::map<KeyID, std::string> plain;
        for (int i = 0; i < letters; ++i) {
            plain.emplace(static_cast<KeyID>(i), std::string(1, static_cast<char>('a' + i)));
        }
        // Repeats and non-Latin letters add nothing.
        plain.emplace(KeyID::digit1, "a");
        plain.emplace(KeyID::digit2, "ж");
        return CommandKeyMap(plain, {});
    };
    EXPECT_EQ(mapWith(12).latinLetterCount(), 12);
    EXPECT_FALSE(mapWith(12).hasLatinLetters());
    EXPECT_TRUE(mapWith(13).hasLatinLetters());
    EXPECT_EQ(mapWith(12), mapWith(12));
    EXPECT_NE(mapWith(12), mapWith(13));
}

TEST(CommandKeyMapOfLayout, USLayoutGivesTheUSMap) {
    EXPECT_EQ(LegendProvider::commandKeyMap(testing::usLayout()), CommandKeyMap::us());
}

TEST(CommandKeyMapOfLayout, ShortcutsFollowTheCommandLayer) {
    const CommandKeyMap german = LegendProvider::commandKeyMap(testing::germanLayout());
    EXPECT_EQ(german.combo({cmd, std::nullopt, "z"}), Combo(cmd, KeyID::keyY));
    EXPECT_EQ(german.combo({cmd, std::nullopt, "y"}), Combo(cmd, KeyID::keyZ));
    EXPECT_EQ(german.combo({cmd, std::nullopt, "?"}), Combo(shiftCmd, KeyID::minus));

    const CommandKeyMap russian = LegendProvider::commandKeyMap(testing::russianLayout());
    EXPECT_TRUE(russian.hasLatinLetters());
    EXPECT_EQ(russian.combo({cmd, std::nullopt, "a"}), Combo(cmd, KeyID::keyA));

    auto cyrillicCommand = testing::russianLayout();
    for (auto& [key, entry] : cyrillicCommand.keys) {
        entry.command.reset();
        entry.commandShift.reset();
    }
    const CommandKeyMap cyrillic = LegendProvider::commandKeyMap(cyrillicCommand);
    EXPECT_FALSE(cyrillic.hasLatinLetters());
    EXPECT_EQ(cyrillic.combo({cmd, std::nullopt, "ф"}), Combo(cmd, KeyID::keyA));
}

TEST(CommandKeyMapOfLayout, LayoutIgnoringShiftUnderCommandUsesTheShiftLayer) {
    auto layout = testing::usLayout();
    for (auto& [key, entry] : layout.keys) {
        entry.commandShift = entry.base;
    }
    const CommandKeyMap map = LegendProvider::commandKeyMap(layout);
    EXPECT_EQ(map.shifted().at(KeyID::digit1), "!");
    EXPECT_EQ(map.combo({cmd, std::nullopt, "!"}), Combo(shiftCmd, KeyID::digit1));

    // One key that differs under Command-Shift keeps the whole Command-Shift layer.
    layout.keys[KeyID::digit1].commandShift = "¡";
    EXPECT_EQ(LegendProvider::commandKeyMap(layout).shifted().at(KeyID::digit2), "2");
}

TEST(CommandKeyMapOfLayout, EmptyLayoutGivesEmptyMaps) {
    auto layout = testing::usLayout();
    layout.bytes.clear();
    const CommandKeyMap map = LegendProvider::commandKeyMap(layout);
    EXPECT_TRUE(map.plain().empty());
    EXPECT_TRUE(map.shifted().empty());
    EXPECT_TRUE(map.plainIndex().empty());
    EXPECT_EQ(map.latinLetterCount(), 0);
    EXPECT_FALSE(map.hasLatinLetters());
    EXPECT_EQ(map.combo({cmd, std::nullopt, "a"}), std::nullopt);
}

}  // namespace
}  // namespace orvanta
