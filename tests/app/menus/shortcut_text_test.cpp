#include "app/menus/shortcut_text.h"

#include <gtest/gtest.h>

#include <QKeySequence>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

TEST(ShortcutText, MenusNameTheSuperKeyAsLinuxDoes) {
    ShortcutText::install();
    const struct {
        QKeyCombination keys;
        const char* text;
    } cases[] = {
        {QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, Qt::Key_K),
         "Super+Ctrl+Alt+K"},
        {QKeyCombination(Qt::MetaModifier, Qt::Key_Comma), "Super+,"},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_Insert), "Ctrl+Ins"},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace), "Shift+Backspace"},
    };
    for (const auto& [keys, text] : cases)
        EXPECT_EQ(QKeySequence(keys).toString(QKeySequence::NativeText).toStdString(), text);
    // The portable form, which nothing shows, keeps Qt's own word.
    EXPECT_EQ(QKeySequence(QKeyCombination(Qt::MetaModifier, Qt::Key_Q)).toString().toStdString(), "Meta+Q");
}

}  // namespace
}  // namespace orvanta
