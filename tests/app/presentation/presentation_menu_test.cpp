#include "app/presentation/presentation_menu.h"

#include <gtest/gtest.h>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

TEST(PresentationMenu, KeyEquivalentsOfCombinations) {
    LegendSet russian;
    russian.legends[KeyID::keyP].base = "з";
    russian.command[KeyID::keyP] = "P";
    const auto ctrlOpt = KeyModifiers::control | KeyModifiers::option;
    const struct {
        Combo combo;
        const LegendSet* legends;
        std::optional<std::string> character;
        QKeySequence sequence;
    } cases[] = {
        {Combo(ctrlOpt, KeyID::keyP), nullptr, "p", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)},
        // With command a layout's command map wins, lower-cased; without it the layout's own letter.
        {Combo(KeyModifiers::command, KeyID::keyP), &russian, "p", QKeySequence(Qt::META | Qt::Key_P)},
        {Combo(KeyModifiers::control, KeyID::keyP), &russian, "з", QKeySequence(Qt::CTRL | Qt::Key(0x0417))},
        {Combo(KeyModifiers::shift | KeyModifiers::command, KeyID::f5), nullptr, "F5",
         QKeySequence(Qt::SHIFT | Qt::META | Qt::Key_F5)},
        {Combo(KeyModifiers::control, KeyID::space), nullptr, " ", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {Combo(KeyModifiers::control, KeyID::shiftLeft), nullptr, std::nullopt, QKeySequence()},
        {Combo(KeyModifiers::control, KeyID::capsLock), nullptr, std::nullopt, QKeySequence()},
    };
    for (const auto& c : cases) {
        const auto equivalent =
            PresentationMenu::keyEquivalent(c.combo, c.legends ? *c.legends : LegendSet{});
        ASSERT_EQ(equivalent.has_value(), c.character.has_value()) << rawValue(c.combo.key);
        if (!equivalent)
            continue;
        EXPECT_EQ(equivalent->character, *c.character) << rawValue(c.combo.key);
        EXPECT_EQ(equivalent->sequence(), c.sequence) << rawValue(c.combo.key);
    }
}

}  // namespace
}  // namespace orvanta
