#include "core/geometry/key_label.h"

#include <gtest/gtest.h>

#include <map>

namespace orvanta {
namespace {

using enum KeyID;
constexpr std::nullopt_t none = std::nullopt;

TEST(KeyLabel, OnlyCharacterKeysAndSpaceGoWithoutAPrintedLabel) {
    for (KeyID key : allKeyIDs()) {
        EXPECT_EQ(KeyLabel::apple(key).has_value(), kind(key) != KeyKind::character) << rawValue(key);
    }
}

TEST(KeyLabel, PrintedLabels) {
    const struct {
        KeyID key;
        KeyLabel label;
    } cases[] = {
        {escape, {none, "esc", none}},
        {tab, {"⇥", "tab", none}},
        {capsLock, {"⇪", "caps lock", none}},
        {enter, {"↩", "enter", none}},
        {backspace, {"⌫", "backspace", none}},
        {shiftRight, {"⇧", "shift", none}},
        {controlLeft, {none, "ctrl", none}},
        {altRight, {none, "alt", none}},
        {metaLeft, {none, "super", none}},
        {fn, {none, "fn", none}},
        {arrowLeft, {"◀", none, none}},
        {arrowRight, {"▶", none, none}},
        {arrowUp, {"▲", none, none}},
        {arrowDown, {"▼", none, none}},
        {lang2Eisu, {none, "英数", none}},
        {lang1Kana, {none, "かな", none}},
        {f1, {none, "F1", none}},
        {f3, {none, "F3", none}},
        {f5, {none, "F5", none}},
        {f10, {none, "F10", none}},
        {f12, {none, "F12", none}},
        {f13, {none, "F13", none}},
        {f19, {none, "F19", none}},
        {touchID, {none, none, "touchid"}},
        {lockKey, {none, "menu", none}},
        {help, {none, "insert", none}},
        {home, {none, "home", none}},
        {end, {none, "end", none}},
        {pageUp, {none, "page up", none}},
        {pageDown, {none, "page down", none}},
        {forwardDelete, {none, "delete", none}},
        {numpad0, {"0", none, none}},
        {numpad9, {"9", none, none}},
        {numpadDecimal, {".", none, none}},
        {numpadAdd, {"+", none, none}},
        {numpadSubtract, {"-", none, none}},
        {numpadMultiply, {"*", none, none}},
        {numpadDivide, {"/", none, none}},
        {numpadEqual, {"=", none, none}},
        {numpadComma, {",", none, none}},
        {numpadEnter, {"⌤", "enter", none}},
        {numpadClear, {none, "num lock", none}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(KeyLabel::apple(c.key).has_value()) << rawValue(c.key);
        EXPECT_EQ(*KeyLabel::apple(c.key), c.label) << rawValue(c.key);
    }
    EXPECT_FALSE(KeyLabel::apple(keyA));
    EXPECT_FALSE(KeyLabel::apple(space));
    EXPECT_FALSE(KeyLabel::apple(intlRo));
}

TEST(KeyLabel, PCKeyboardsPrintTheirOwnWordsAndOtherwiseTheSame) {
    const std::map<KeyID, KeyLabel> differing{
        {f13, {none, "prt sc", none}},     {f14, {none, "scr lk", none}},
        {f15, {none, "pause", none}},      {lang2Eisu, {none, "無変換", none}},
        {lang1Kana, {none, "変換", none}}, {numpadEnter, {none, "enter", none}},
    };
    for (KeyID key : allKeyIDs()) {
        const auto found = differing.find(key);
        if (found == differing.end()) {
            EXPECT_EQ(KeyLabel::pc(key), KeyLabel::apple(key)) << rawValue(key);
        } else {
            EXPECT_EQ(KeyLabel::pc(key), found->second) << rawValue(key);
        }
    }
}

TEST(KeyLabel, EveryFunctionKeyPrintsItsName) {
    for (KeyID key = f1; key <= f19; key = static_cast<KeyID>(ordinal(key) + 1)) {
        ASSERT_TRUE(KeyLabel::apple(key)) << rawValue(key);
        EXPECT_EQ(KeyLabel::apple(key)->word, std::string(rawValue(key)));
        EXPECT_FALSE(KeyLabel::apple(key)->symbol) << rawValue(key);
    }
}

}  // namespace
}  // namespace orvanta
