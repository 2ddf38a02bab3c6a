#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/studio/font_picker.h"
#include "app/studio/mini_cap_view.h"
#include "app/studio/studio_library_view.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_root_view.h"
#include "app/studio/studio_toolbar.h"
#include "app/studio/studio_tray_options.h"
#include "app/studio/studio_tray_view.h"
#include "core/catalogue/built_in_themes.h"
#include "support/app_test_support.h"
#include "support/fake_studio_host.h"
#include "support/fake_thumbnail_maker.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_scheduler.h"
#include "support/manual_task_queue.h"
#include "support/scripted_random.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

// The Studio's widgets over a model whose library reads a folder of the test's own.
class StudioWidgetsTest : public ::testing::Test {
protected:
    std::shared_ptr<StudioModel> make(InstalledFonts::Families families = {}) {
        store_ = std::make_shared<ThemeStore>(
            folder_.path() / "Themes", queue_, main_,
            [](const std::filesystem::path& p) -> std::expected<void, FileError> {
                std::filesystem::remove(p);
                return {};
            });
        library_ = ThemeLibrary::make(store_, std::nullopt);
        library_->start();
        settle();
        thumbnails_ = std::make_shared<LibraryThumbnails>(maker_, [] { return LegendSet{}; });
        StudioModelParts parts;
        parts.library = library_;
        parts.apply = [this](const std::string& id) { onShow_ = id; };
        parts.themeOnShow = [this] { return onShow_; };
        parts.profilesUsing = [](const std::string&) { return std::vector<std::string>{}; };
        parts.autosave = &autosave_;
        parts.host = &host_;
        parts.thumbnails = thumbnails_;
        parts.fonts = std::make_shared<InstalledFonts>(queue_, main_, [families] { return families; });
        parts.familyInstalled = [families](const std::string& family) {
            return std::find(families.begin(), families.end(), family) != families.end();
        };
        parts.random = std::make_shared<testing::ScriptedRandom>(
            std::vector<int>{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9,
                             3, 2, 3, 8, 4, 6, 2, 6, 4, 3, 3, 8, 3, 2, 7},
            2);
        auto model = StudioModel::make(std::move(parts));
        model->draft();
        return model;
    }

    void settle() {
        while (queue_->runAll() + main_->drain() > 0) {
        }
    }

    static void press(QWidget& widget, Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&widget, &down);
    }

    testing::TemporaryFolder folder_;
    std::shared_ptr<testing::ManualTaskQueue> queue_ = std::make_shared<testing::ManualTaskQueue>();
    std::shared_ptr<testing::ManualMainThreadQueue> main_ =
        std::make_shared<testing::ManualMainThreadQueue>();
    std::shared_ptr<ThemeStore> store_;
    std::shared_ptr<ThemeLibrary> library_;
    std::shared_ptr<testing::FakeThumbnailMaker> maker_ = std::make_shared<testing::FakeThumbnailMaker>();
    std::shared_ptr<LibraryThumbnails> thumbnails_;
    testing::ManualScheduler autosave_;
    testing::FakeStudioHost host_;
    std::string onShow_ = "space-black";
};

// A notice's sign is a picture, which draws whatever fonts the machine has; a sign in text shows as an
// empty box where no font has it.
TEST(StudioNoticeSign, IsAPictureThatDraws) {
    StudioNoticeLine line(
        StudioFileNotice{StudioFileNotice::Kind::failedSave, "Could not save.", std::nullopt, false}, nullptr,
        nullptr);
    int signs = 0;
    for (const QLabel* label : line.findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QChar(0x24D8))) << label->text().toStdString();
        if (label->pixmap().isNull())
            continue;
        ++signs;
        const QImage picture = label->pixmap().toImage();
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                drawn += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_GT(drawn, picture.width() * picture.height() / 4);
    }
    EXPECT_EQ(signs, 1);
}

TEST_F(StudioWidgetsTest, TheNameFieldRenamesOnReturnAndPutsTheNameBackOnEsc) {
    auto model = make();
    StudioToolbar toolbar(*model);
    QLineEdit& field = toolbar.nameView().field();
    EXPECT_EQ(field.text().toStdString(), model->draft().name);
    EXPECT_FALSE(toolbar.undoButton().isEnabled());
    EXPECT_FALSE(toolbar.redoButton().isEnabled());

    // Typing and Return: one rename, cleaned by the model.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&field, &in);
    EXPECT_TRUE(toolbar.nameView().isHighlighted());
    field.setText(QStringLiteral("  Harbour  "));
    press(field, Qt::Key_Return);
    EXPECT_EQ(model->draft().name, "Harbour");
    toolbar.refresh();
    EXPECT_EQ(field.text(), QStringLiteral("Harbour"));
    EXPECT_TRUE(toolbar.undoButton().isEnabled());

    // Esc: nothing committed, the shown name comes back.
    QApplication::sendEvent(&field, &in);
    field.setText(QStringLiteral("Something else"));
    press(field, Qt::Key_Escape);
    EXPECT_EQ(model->draft().name, "Harbour");
    EXPECT_EQ(field.text(), QStringLiteral("Harbour"));
    EXPECT_FALSE(toolbar.nameView().isEditing());

    // A refresh while the person types leaves the typed text alone.
    QApplication::sendEvent(&field, &in);
    field.setText(QStringLiteral("Half typed"));
    toolbar.refresh();
    EXPECT_EQ(field.text(), QStringLiteral("Half typed"));
    press(field, Qt::Key_Escape);

    model->undo();
    toolbar.refresh();
    EXPECT_TRUE(toolbar.redoButton().isEnabled());
}

TEST_F(StudioWidgetsTest, DiceUndoAndUseTheme) {
    auto model = make();
    StudioToolbar toolbar(*model);
    // The window refreshes the toolbar after every change; a disabled undo would take no click.
    model->onChange = [&toolbar] { toolbar.refresh(); };
    const Theme before = model->theme();
    toolbar.surpriseButton().click();
    const Theme first = model->theme();
    toolbar.surpriseButton().click();
    const Theme second = model->theme();
    EXPECT_NE(first, before);
    EXPECT_NE(second, first);
    toolbar.undoButton().click();
    EXPECT_EQ(model->theme(), first);
    toolbar.undoButton().click();
    EXPECT_EQ(model->theme(), before);
    toolbar.redoButton().click();
    toolbar.redoButton().click();
    EXPECT_EQ(model->theme(), second);

    EXPECT_EQ(toolbar.useButton().text(), QStringLiteral("Use Theme"));
    toolbar.useButton().click();
    settle();
    toolbar.refresh();
    EXPECT_EQ(onShow_, model->draft().id);
    EXPECT_EQ(toolbar.useButton().text(), QStringLiteral("In Use"));
    EXPECT_FALSE(toolbar.useButton().isEnabled());

    toolbar.previewButton(1).click();
    EXPECT_EQ(model->preview(), StudioPreview::pill);
}

TEST_F(StudioWidgetsTest, ASliderDragIsOneUndoStepAndEachArrowItsOwn) {
    auto model = make();
    StudioTrayOptions options;
    StudioTrayView tray(*model, options, false, nullptr);
    ASSERT_EQ(tray.sliders().size(), 2U);
    TraySliderControl& corners = tray.sliders()[0]->control();
    const double start = model->value(TraySlider::corners);

    corners.setSliderDown(true);
    for (int value : {2, 5, 9, 13})
        corners.setValue(value);
    // The model's changes while the knob is held never move it.
    tray.refresh();
    EXPECT_EQ(corners.value(), 13);
    corners.setSliderDown(false);
    tray.refresh();
    EXPECT_EQ(model->value(TraySlider::corners), 13);
    EXPECT_EQ(tray.sliders()[0]->valueText().text(), QStringLiteral("13 pt"));
    model->undo();
    EXPECT_EQ(model->value(TraySlider::corners), start);

    TraySliderControl& depth = tray.sliders()[1]->control();
    const double depthStart = model->value(TraySlider::depth);
    press(depth, Qt::Key_Right);
    press(depth, Qt::Key_Right);
    EXPECT_EQ(model->value(TraySlider::depth), depthStart + 2);
    model->undo();
    EXPECT_EQ(model->value(TraySlider::depth), depthStart + 1);
}

TEST_F(StudioWidgetsTest, TheLibraryListsThemesByFamilyAndRingsTheDraft) {
    auto model = make();
    StudioLibraryView column(*model, *thumbnails_);
    EXPECT_TRUE(column.mineCells().empty());
    EXPECT_FALSE(column.emptyText().isHidden());
    ASSERT_EQ(column.builtInCells().size(), BuiltInThemes::all().size());
    std::vector<std::string> ringed;
    for (auto* cell : column.builtInCells())
        if (cell->isSelected())
            ringed.push_back(cell->id());
    EXPECT_EQ(ringed, std::vector<std::string>{"space-black"});
    EXPECT_TRUE(column.contextMenu(*column.builtInCells().front())->actions().isEmpty());

    // A family narrows the list; All lists everything again.
    QComboBox& family = column.familyPicker();
    family.setCurrentIndex(2);
    Q_EMIT family.activated(2);
    EXPECT_EQ(column.builtInCells().size(), model->startFromThemes().size());
    EXPECT_LT(column.builtInCells().size(), BuiltInThemes::all().size());
    family.setCurrentIndex(0);
    Q_EMIT family.activated(0);
    EXPECT_EQ(column.builtInCells().size(), BuiltInThemes::all().size());

    // Once saved, the draft's own cell is live, ringed, and shows the draft's current name.
    model->rename("Harbour");
    model->saveNow();
    settle();
    model->rename("Harbour Night");
    column.refresh();
    ASSERT_EQ(column.mineCells().size(), 1U);
    LibraryThumbnailCell& own = *column.mineCells().front();
    EXPECT_TRUE(own.isSelected());
    ASSERT_NE(own.live(), nullptr);
    EXPECT_EQ(own.title(), "Harbour Night");
    EXPECT_TRUE(column.emptyText().isHidden());
    const auto menu = column.contextMenu(own);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("Delete\u2026"));

    // An equal theme leaves the live picture alone; a change draws it again.
    const int draws = own.live()->draws();
    column.refresh();
    EXPECT_EQ(own.live()->draws(), draws);
    model->pick(TrayTile::profile(CapProfile::sa));
    column.refresh();
    EXPECT_GT(own.live()->draws(), draws);

    // Delete asks first; a yes moves the file away and the cell goes.
    host_.answers.push_back(true);
    menu->actions().front()->trigger();
    settle();
    column.refresh();
    EXPECT_TRUE(column.mineCells().empty());
}

TEST_F(StudioWidgetsTest, TheTrayShowsTheChosenTabsControls) {
    auto model = make();
    StudioTrayOptions options;
    std::vector<TrayWell> picked;
    StudioTrayView tray(*model, options, true,
                        [&](TrayWell well, ThemeColor, std::function<void(ThemeColor)> chosen) {
                            picked.push_back(well);
                            chosen(ThemeColor::rgb(0x336699));
                            chosen(ThemeColor::rgb(0x3366AA));
                        });
    ASSERT_EQ(tray.tabButtons().size(), 8U);

    tray.tabButtons()[static_cast<std::size_t>(StudioTab::light)]->click();
    EXPECT_EQ(model->tab(), StudioTab::light);
    for (auto* tile : tray.tiles())
        EXPECT_TRUE(std::holds_alternative<BacklightMode>(tile->tile().value));
    EXPECT_EQ(tray.swatches().size(), StudioPalettes::lightSwatches().size());
    // Picking the chosen swatch again records nothing.
    tray.swatches().front()->click();
    tray.refresh();
    EXPECT_TRUE(tray.swatches().front()->isChosen());
    const bool couldUndo = model->canUndo();
    model->undo();
    tray.swatches().front()->click();
    tray.refresh();
    tray.swatches().front()->click();
    EXPECT_EQ(model->canUndo(), couldUndo);

    tray.tabButtons()[static_cast<std::size_t>(StudioTab::colours)]->click();
    ASSERT_EQ(tray.wells().size(), 3U);
    tray.wells()[0]->click();
    EXPECT_EQ(picked, std::vector<TrayWell>{TrayWell::letters});
    EXPECT_EQ(model->colour(TrayWell::letters), ThemeColor::rgb(0x3366AA));
    // The two ticks of one well are one undo step.
    model->endColourDrag();
    model->undo();
    EXPECT_NE(model->colour(TrayWell::letters), ThemeColor::rgb(0x336699));

    // A tile click picks its choice.
    tray.tabButtons()[static_cast<std::size_t>(StudioTab::caps)]->click();
    tray.tiles().front()->click();
    tray.refresh();
    EXPECT_TRUE(tray.tiles().front()->isChosen());
}

TEST_F(StudioWidgetsTest, AFontPickedInTheChooserChangesTheLegends) {
    auto model = make({"Alpha Sans", "Béta Serif", "Gamma Mono"});
    StudioTrayOptions options;
    StudioTrayView tray(*model, options, false, nullptr);
    tray.tabButtons()[static_cast<std::size_t>(StudioTab::legends)]->click();
    ASSERT_NE(tray.otherFontTile(), nullptr);
    const bool couldUndo = model->canUndo();
    tray.otherFontTile()->click();
    FontPickerView* picker = tray.fontPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(model->canUndo(), couldUndo);
    picker->list().load();
    EXPECT_FALSE(picker->message().isHidden());
    settle();
    EXPECT_TRUE(picker->message().isHidden());
    EXPECT_EQ(picker->rows().count(), 3);

    picker->search().setText(QStringLiteral("  beta "));
    EXPECT_EQ(picker->rows().count(), 1);
    picker->search().setText(QStringLiteral("zeta"));
    EXPECT_FALSE(picker->message().isHidden());
    EXPECT_EQ(picker->message().text().toStdString(), StudioCopy::noFontMatches("zeta"));
    // Return with nothing shown does nothing.
    Q_EMIT picker->search().returnPressed();
    EXPECT_EQ(model->theme().legends.family, std::nullopt);

    picker->search().setText(QStringLiteral("mono"));
    Q_EMIT picker->search().returnPressed();
    EXPECT_EQ(model->theme().legends.family, std::optional<std::string>("Gamma Mono"));
    EXPECT_TRUE(model->canUndo());
    tray.refresh();
    EXPECT_TRUE(tray.otherFontTile()->isChosen());
}

TEST_F(StudioWidgetsTest, SmallKeycapsMoveOnlyWhileShownAndAllowed) {
    MiniCapSpec spec;
    spec.width = 34;
    spec.height = 30;
    spec.legend = "K";
    spec.motion = MiniCapMotion::press(PressChoice::flash);
    QWidget host;
    auto* cap = new MiniCapView(spec, false, &host);
    EXPECT_FALSE(cap->isMoving());
    host.show();
    EXPECT_TRUE(cap->isMoving());
    host.hide();
    EXPECT_FALSE(cap->isMoving());
    host.show();
    cap->setReduceMotion(true);
    EXPECT_FALSE(cap->isMoving());
    EXPECT_DOUBLE_EQ(cap->shown(MiniCapPart::flash, MiniCapProperty::opacity, 0.8), 0);
    cap->setReduceMotion(false);
    cap->setPressedStill(true);
    EXPECT_FALSE(cap->isMoving());
    EXPECT_DOUBLE_EQ(cap->shown(MiniCapPart::flash, MiniCapProperty::opacity, 0), 1);
    EXPECT_DOUBLE_EQ(cap->shown(MiniCapPart::legendPressed, MiniCapProperty::opacity, 0), 1);
    // An equal cap description does not rebuild; flags only restart the motion.
    const int rebuilds = cap->rebuilds();
    cap->setSpec(spec);
    EXPECT_EQ(cap->rebuilds(), rebuilds);
    cap->setPressedStill(false);
    EXPECT_TRUE(cap->isMoving());
    delete cap;
}

}  // namespace
}  // namespace orvanta
