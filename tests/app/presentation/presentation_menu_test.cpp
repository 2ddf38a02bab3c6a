#include "app/presentation/menu_key_equivalent.h"

#include <gtest/gtest.h>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

TEST(MenuKeyEquivalent, KeysOfTheCurrentLayout) {
    LegendSet cyrillic;
    cyrillic.legends[KeyID::keyQ].base = "й";
    cyrillic.command[KeyID::keyQ] = "Q";
    const struct {
        Combo combo;
        std::optional<QKeyCombination> expected;
        const char* text;
    } cases[] = {
        {Combo(KeyModifiers::control | KeyModifiers::option, KeyID::keyP),
         QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_P), "Ctrl+Alt+P"},
        {Combo(KeyModifiers::command, KeyID::keyQ), QKeyCombination(Qt::MetaModifier, Qt::Key_Q), "Super+Q"},
        {Combo(KeyModifiers::control, KeyID::keyQ), QKeyCombination(Qt::ControlModifier, Qt::Key(0x419)),
         "Ctrl+Й"},
        {Combo(KeyModifiers::shift | KeyModifiers::command | KeyModifiers::option, KeyID::f5),
         QKeyCombination(Qt::ShiftModifier | Qt::MetaModifier | Qt::AltModifier, Qt::Key_F5),
         "Alt+Shift+Super+F5"},
        {Combo(KeyModifiers::function, KeyID::arrowUp), QKeyCombination(Qt::Key_Up), "Up"},
        {Combo(KeyModifiers::control, KeyID::comma), QKeyCombination(Qt::ControlModifier, Qt::Key_Comma),
         "Ctrl+,"},
        {Combo(KeyModifiers::control, KeyID::space), QKeyCombination(Qt::ControlModifier, Qt::Key_Space),
         "Ctrl+Space"},
        {Combo(KeyModifiers::control, KeyID::shiftLeft), std::nullopt, nullptr},
        {Combo(KeyModifiers::control, KeyID::capsLock), std::nullopt, nullptr},
        {Combo(KeyModifiers::control, KeyID::touchID), std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(menuKeyEquivalent(c.combo, cyrillic), c.expected) << rawValue(c.combo.key);
        EXPECT_EQ(menuShortcutText(c.combo, cyrillic),
                  c.text ? std::optional<QString>(QString::fromUtf8(c.text)) : std::nullopt)
            << rawValue(c.combo.key);
    }
}

}  // namespace
}  // namespace orvanta
