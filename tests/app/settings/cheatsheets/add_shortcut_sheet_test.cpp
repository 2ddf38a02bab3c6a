#include <gtest/gtest.h>

#include <QLabel>

#include "app/settings/cheatsheets/cheatsheets_pane.h"
#include "support/app_test_support.h"
#include "support/fake_sheet_editor_book.h"

namespace orvanta::testing {
namespace {

// Pixels of the picture that are not see-through: what the sign draws.
int drawnPixels(const QLabel& label) {
    const QImage picture = label.pixmap().toImage();
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
    return drawn;
}

// The note under the keys carries its sign as a picture, which draws whatever fonts the machine has.
TEST(AddShortcutSheetNote, ItsSignIsAPictureThatDraws) {
    FakeSheetEditorBook book;
    const AppCandidate writer{"org.example.Writer", "Writer", std::nullopt, std::nullopt};
    book.own[writer.bundleID] = {
        {Combo(KeyModifiers::command, KeyID::keyN), std::nullopt, "New", "File", ShortcutSource::menu, {}}};
    SheetEditorModel editor(
        book, writer, [] { return LegendSet{}; }, [](const std::string&) { return false; });
    AddShortcutSheet sheet(editor, {}, LegendSet{});
    sheet.setKeys(KeyModifiers::command, KeyID::keyN);
    ASSERT_FALSE(sheet.noteLabel().text().isEmpty());
    int signs = 0;
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QChar(0x24D8))) << label->text().toStdString();
        if (!label->pixmap().isNull() && label->isVisibleTo(&sheet)) {
            ++signs;
            EXPECT_GT(drawnPixels(*label), label->pixmap().width() * label->pixmap().height() / 4);
        }
    }
    EXPECT_EQ(signs, 1);
}

}  // namespace
}  // namespace orvanta::testing
