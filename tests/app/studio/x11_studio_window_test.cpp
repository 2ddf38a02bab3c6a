#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "app/studio/studio_host.h"
#include "app/studio/studio_library_view.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_root_view.h"
#include "app/studio/studio_stage_view.h"
#include "app/studio/studio_toolbar.h"
#include "app/studio/studio_tray_view.h"
#include "app/studio/studio_widgets.h"
#include "app/studio/studio_window_controller.h"
#include "render/offscreen_renderer.h"
#include "support/app_test_support.h"
#include "support/fake_thumbnail_maker.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_scheduler.h"
#include "support/manual_task_queue.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

namespace fs = std::filesystem;

void clickAt(QWidget& widget, const QPointF& point) {
    QMouseEvent press(QEvent::MouseButtonPress, point, widget.mapToGlobal(point), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, widget.mapToGlobal(point), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

class X11StudioWindow : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = std::make_shared<ThemeStore>(folder_.path() / "Themes", queue_, main_);
        library_ = ThemeLibrary::make(store_, std::nullopt);
        library_->start();
        settle();
        StudioModelParts parts;
        parts.library = library_;
        parts.apply = [](const std::string&) {};
        parts.themeOnShow = [this] { return onShow_; };
        parts.geometry = [] {
            return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
        };
        parts.legends = [] { return LibraryThumbnails::standardLegends(); };
        parts.profilesUsing = [](const std::string&) { return std::vector<std::string>{}; };
        parts.autosave = &autosave_;
        parts.host = &host_;
        parts.thumbnails = std::make_shared<LibraryThumbnails>(std::make_shared<FakeThumbnailMaker>());
        parts.fonts =
            std::make_shared<InstalledFonts>(queue_, main_, [] { return InstalledFonts::Families{}; });
        model_ = StudioModel::make(std::move(parts));
        StudioWindowController::Services services;
        services.clock = [this] { return now_; };
        services.isKeyDown = [](KeyID) { return false; };
        services.capsLockOn = [] { return false; };
        services.keyScheduler = &keys_;
        services.accessibility = [] { return AccessibilityDisplayOptions{}; };
        controller_ = std::make_unique<StudioWindowController>(model_, host_, std::move(services));
    }
    void TearDown() override {
        controller_.reset();
        runEventsUntil([] { return false; }, 50);
    }
    void settle() {
        while (queue_->runAll() + main_->drain() > 0) {
        }
    }
    StudioStageView& stage() { return *controller_->stageView(); }

    TemporaryFolder folder_;
    std::shared_ptr<ManualTaskQueue> queue_ = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<ManualMainThreadQueue> main_ = std::make_shared<ManualMainThreadQueue>();
    std::shared_ptr<ThemeStore> store_;
    std::shared_ptr<ThemeLibrary> library_;
    ManualScheduler autosave_;
    ManualScheduler keys_;
    LiveStudioHost host_{[] { return std::optional<int32_t>(); }, [](int32_t) {}};
    std::shared_ptr<StudioModel> model_;
    std::unique_ptr<StudioWindowController> controller_;
    double now_ = 0;
    std::string onShow_ = "space-black";
};

TEST_F(X11StudioWindow, OpensLightsKeysAndDrawsTheBoardAsTheOverlayDoes) {
    controller_->show();
    QWidget* window = controller_->window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(runEventsUntil([&] { return window->isVisible() && stage().height() > 200; }));
    EXPECT_EQ(window->size(), QSize(1100, 780));
    EXPECT_EQ(window->minimumSize(), QSize(920, 680));
    EXPECT_TRUE(controller_->isOpen());
    // The strip on top, the tray 250 high under the stage.
    EXPECT_EQ(controller_->rootView()->strip().height(), StudioRootView::stripHeight);

    // Told once the stage stops painting: nothing left to animate after the release below.
    int quiet = 0;
    stage().setQuietObserver([&](int) { ++quiet; });
    controller_->keyEvent(KeyDown{KeyID::keyJ});
    EXPECT_TRUE(controller_->stage()->board().isLit(KeyID::keyJ));
    now_ = 0.125;
    controller_->keyEvent(KeyUp{KeyID::keyJ});
    now_ = 1;
    keys_.fire();
    EXPECT_FALSE(controller_->stage()->board().isLit(KeyID::keyJ));

    // The board on screen is the off-screen render of the same tree wherever that render is opaque, once
    // the stage has composited its last frame (its fades are over) and painted it in the window, which
    // hands the picture to the X server ahead of the grab. That picture is grabbed once and judged.
    quiet = 0;
    ASSERT_TRUE(runEventsUntil([&] { return quiet > 0 && stage().framesShown(); }, 30000))
        << "the stage never stopped painting";
    const QRectF board = *stage().boardFrame();
    const QPoint origin = stage().mapToGlobal(board.topLeft().toPoint());
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), static_cast<int>(board.width()),
                                         static_cast<int>(board.height()))
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
    const QImage render = OffscreenRenderer::image(*controller_->stage()->board().layer(), board.size(), 1)
                              .convertToFormat(QImage::Format_ARGB32);
    int compared = 0;
    int equal = 0;
    for (int y = 0; y < std::min(shot.height(), render.height()); ++y)
        for (int x = 0; x < std::min(shot.width(), render.width()); ++x) {
            const QRgb expected = render.pixel(x, y);
            if (qAlpha(expected) != 255)
                continue;
            ++compared;
            const QRgb seen = shot.pixel(x, y);
            if (std::abs(qRed(seen) - qRed(expected)) <= 2 &&
                std::abs(qGreen(seen) - qGreen(expected)) <= 2 &&
                std::abs(qBlue(seen) - qBlue(expected)) <= 2)
                ++equal;
        }
    if (!qEnvironmentVariableIsEmpty("ORVANTA_STUDIO_SHOTS")) {
        shot.save(qEnvironmentVariable("ORVANTA_STUDIO_SHOTS") + "/stage-board.png");
        render.save(qEnvironmentVariable("ORVANTA_STUDIO_SHOTS") + "/offscreen-board.png");
    }
    ASSERT_GT(compared, 1000);
    EXPECT_GE(equal, compared * 99 / 100) << equal << " of " << compared;
}

TEST_F(X11StudioWindow, ColouringAKeyIsOneSavedUndoableStepThatSurvivesReopening) {
    controller_->show();
    ASSERT_TRUE(runEventsUntil([&] { return controller_->window()->isVisible() && stage().height() > 200; }));
    const QRectF cap = *stage().capFrame(KeyID::keyG);
    clickAt(stage(), cap.center());
    ASSERT_TRUE(model_->selection());
    EXPECT_EQ(model_->selection()->keys, std::vector<KeyID>{KeyID::keyG});
    runEventsUntil([&] { return stage().popover().isVisible(); });
    ASSERT_TRUE(stage().popover().isVisible());
    // Beside the key, not over it.
    EXPECT_FALSE(QRectF(stage().popover().geometry()).intersects(cap));

    const auto before = controller_->stage()->board().colours(KeyID::keyG);
    ColourSwatchButton* swatch = stage().popover().keycapSwatches().at(8);
    swatch->click();
    runEventsUntil([] { return false; }, 50);
    EXPECT_NE(controller_->stage()->board().colours(KeyID::keyG), before);
    // Saved half a second after the change.
    ASSERT_TRUE(autosave_.isArmed());
    EXPECT_DOUBLE_EQ(autosave_.delay, 0.5);
    autosave_.fire();
    settle();
    const std::string id = model_->draft().id;
    ASSERT_TRUE(library_->theme(id));
    EXPECT_EQ(*library_->theme(id), model_->theme());

    model_->undo();
    runEventsUntil([] { return false; }, 50);
    EXPECT_EQ(controller_->stage()->board().colours(KeyID::keyG), before);
    model_->redo();

    // Closing saves at once and the window is taken apart; the coloured theme stays among the person's own.
    model_->change([](StudioDraft& draft) { draft.name = "Coloured"; });
    controller_->window()->close();
    settle();
    EXPECT_FALSE(controller_->isOpen());
    ASSERT_TRUE(library_->theme(id));
    EXPECT_EQ(library_->theme(id)->name, "Coloured");
    ASSERT_TRUE(runEventsUntil([&] { return !controller_->isBuilt(); }));
    // With it on show, the next showing opens the same draft in a new window.
    onShow_ = id;
    controller_->show();
    ASSERT_TRUE(runEventsUntil([&] { return controller_->window()->isVisible(); }));
    EXPECT_EQ(model_->draft().id, id);
    EXPECT_EQ(model_->theme().name, "Coloured");

    // Keys are handed over only while the window can be seen.
    controller_->window()->showMinimized();
    runEventsUntil([&] { return controller_->window()->isMinimized(); });
    controller_->keyEvent(KeyDown{KeyID::keyK});
    EXPECT_FALSE(controller_->stage()->board().isLit(KeyID::keyK));
}

// A control's frame on the screen, and the part of the screen where it can be seen: its window, and within
// that the viewport of every scroll area it lies in.
QRect onScreen(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}
QRect seenArea(const QWidget& widget) {
    QRect area = onScreen(*widget.window());
    for (const QWidget* above = widget.parentWidget(); above != nullptr; above = above->parentWidget())
        if (const auto* scroller = qobject_cast<const QAbstractScrollArea*>(above))
            area &= onScreen(*scroller->viewport());
    return area;
}

TEST_F(X11StudioWindow, EveryControlOfEveryTabShowsAtTheDefaultSize) {
    controller_->show();
    QWidget* window = controller_->window();
    ASSERT_TRUE(runEventsUntil([&] { return window->isVisible() && stage().height() > 200; }));
    // Warnings among the colour tab's notes, the longest it shows.
    model_->change([](StudioDraft& draft) {
        draft.edits.setLetters(ThemeColor::rgb(0x808080));
        draft.edits.setModifiers(ThemeColor::rgb(0x7A7A7A));
        draft.edits.setLegend(ThemeColor::rgb(0x858585));
    });
    ASSERT_EQ(window->size(), QSize(1100, 780));
    StudioTrayView& tray = *controller_->trayView();
    ASSERT_FALSE(model_->notes(StudioTab::colours).empty());
    for (TrayTabButton* tab : tray.tabButtons()) {
        tab->click();
        runEventsUntil([] { return false; }, 30);
        std::vector<QWidget*> controls;
        for (auto* tile : tray.tiles())
            controls.push_back(tile);
        for (auto* slider : tray.sliders())
            controls.push_back(slider);
        for (auto* well : tray.wells())
            controls.push_back(well);
        for (auto* swatch : tray.swatches())
            controls.push_back(swatch);
        for (auto* note : tray.notes())
            if (note->isVisibleTo(window))
                controls.push_back(note);
        ASSERT_FALSE(controls.empty()) << tab->text().toStdString();
        for (QWidget* control : controls) {
            const QRect frame = onScreen(*control);
            EXPECT_TRUE(seenArea(*control).contains(frame))
                << rawValue(tab->tab()) << ": " << control->metaObject()->className() << " "
                << control->accessibleName().toStdString() << " at " << frame.x() << "," << frame.y() << " "
                << frame.width() << "×" << frame.height();
        }
    }
}

TEST_F(X11StudioWindow, ThePreviewChoiceStaysInTheMiddleAndLongNamesShowTheirEnds) {
    controller_->show();
    QWidget* window = controller_->window();
    ASSERT_TRUE(runEventsUntil([&] { return window->isVisible() && stage().height() > 200; }));
    StudioToolbar& toolbar = *controller_->toolbar();
    const auto place = [&] { return onScreen(toolbar.previewControl()); };
    const QRect first = place();
    EXPECT_LE(std::abs(first.center().x() - onScreen(toolbar).center().x()), 1);

    // A long name, a warning in the status line, and the use button's other title move nothing.
    model_->rename("A name far longer than the field has room for 2");
    model_->change([](StudioDraft& draft) {
        draft.edits.setLetters(ThemeColor::rgb(0x808080));
        draft.edits.setLegend(ThemeColor::rgb(0x858585));
    });
    runEventsUntil([] { return false; }, 30);
    ASSERT_FALSE(model_->warnings().empty());
    EXPECT_EQ(place(), first);
    onShow_ = model_->draft().id;
    model_->useTheme();
    runEventsUntil([] { return false; }, 30);
    EXPECT_EQ(toolbar.useButton().text().toStdString(), std::string(StudioCopy::inUse));
    EXPECT_EQ(place(), first);

    // What does not fit ends in "…" and is given whole in a tooltip; a name keeps its end.
    StudioNameView& name = toolbar.nameView();
    const QString shown = name.field().text();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("for 2"))) << shown.toStdString();
    EXPECT_EQ(name.field().toolTip().toStdString(), "A name far longer than the field has room for 2");
    EXPECT_LE(name.field().fontMetrics().horizontalAdvance(shown), name.field().width());
    const QString status = name.status().text();
    EXPECT_TRUE(status.endsWith(QChar(0x2026))) << status.toStdString();
    EXPECT_LE(onScreen(name.status()).right(), first.left());
    EXPECT_TRUE(name.status().toolTip().contains(QString::fromStdString(model_->warnings().front().text)));
    // The library tells the copy from its original by the end of its name.
    LibraryThumbnailCell* cell = nullptr;
    for (auto* mine : controller_->libraryView()->mineCells())
        if (mine->id() == model_->draft().id)
            cell = mine;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->toolTip().toStdString(), "A name far longer than the field has room for 2");

    // Editing shows the whole name; the highlight goes with the edit once the pointer is elsewhere.
    QCursor::setPos(onScreen(stage()).center());
    runEventsUntil([] { return false; }, 30);
    name.field().setFocus();
    runEventsUntil([&] { return name.isEditing(); });
    EXPECT_EQ(name.field().text().toStdString(), "A name far longer than the field has room for 2");
    EXPECT_TRUE(name.isHighlighted());
    name.field().setText(QStringLiteral("Harbour"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&name.field(), &enter);
    runEventsUntil([] { return false; }, 30);
    EXPECT_EQ(model_->draft().name, "Harbour");
    EXPECT_FALSE(name.isHighlighted());
}

// The contrast of two colours, as the legibility rules measure it.
double contrast(QRgb a, QRgb b) {
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A warning too long for the room beside a short name shows whole on two lines; its tooltip, which gives
// every warning, reads as dark text on the desktop's pale tooltip, not as the toolbar's pale ink on it.
TEST_F(X11StudioWindow, AWarningBesideTheNameShowsWholeAndItsTooltipReads) {
    controller_->show();
    QWidget* window = controller_->window();
    ASSERT_TRUE(runEventsUntil([&] { return window->isVisible() && stage().height() > 200; }));
    window->resize(1400, window->height());
    model_->rename("Short");
    model_->change([](StudioDraft& draft) {
        draft.edits.setLetters(ThemeColor::rgb(0x808080));
        draft.edits.setLegend(ThemeColor::rgb(0x858585));
    });
    ElidedLabel& status = controller_->toolbar()->nameView().status();
    ASSERT_TRUE(runEventsUntil(
        [&] { return !status.fullText().isEmpty() && status.isVisible() && status.width() > 200; }));
    ASSERT_FALSE(model_->warnings().empty());
    EXPECT_FALSE(status.isElided()) << status.text().toStdString();
    EXPECT_EQ(status.text().simplified(), status.fullText().simplified());
    EXPECT_TRUE(runEventsUntil([&] { return status.height() >= status.sizeHint().height(); }))
        << "the lines do not fit the toolbar: " << status.sizeHint().height() << " in " << status.height();

    QToolTip::showText(status.mapToGlobal(QPoint(4, 4)), status.toolTip(), &status);
    QWidget* tip = nullptr;
    ASSERT_TRUE(runEventsUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        return tip != nullptr;
    }));
    const QImage picture = tip->grab().toImage();
    // Inside its border, which is drawn darker whatever the text.
    const QRgb background = picture.pixel(3, picture.height() / 2);
    double best = 1;
    for (int y = 3; y < picture.height() - 3; ++y)
        for (int x = 3; x < picture.width() - 3; ++x)
            best = std::max(best, contrast(background, picture.pixel(x, y)));
    EXPECT_GE(best, 4.5) << "the tooltip's text hardly stands out from its ground";
    QToolTip::hideText();
}

TEST_F(X11StudioWindow, TheColourDialogLeavesTheKeyBeingColouredInSight) {
    controller_->show();
    ASSERT_TRUE(runEventsUntil([&] { return controller_->window()->isVisible() && stage().height() > 200; }));
    const QRectF cap = *stage().capFrame(KeyID::keyG);
    clickAt(stage(), cap.center());
    ASSERT_TRUE(runEventsUntil([&] { return stage().popover().isVisible(); }));
    stage().popover().keycapWell().click();
    QColorDialog* dialog = controller_->colourDialog().dialog();
    ASSERT_NE(dialog, nullptr);
    // Judged where it stands once the X server shows it.
    ASSERT_TRUE(
        runEventsUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }));
    const QRect key(stage().mapToGlobal(cap.topLeft().toPoint()), cap.size().toSize());
    EXPECT_FALSE(dialog->frameGeometry().intersects(key));
    // It belongs to the Studio's window, which the window manager keeps it over.
    EXPECT_EQ(dialog->windowHandle()->transientParent(), controller_->window()->windowHandle());
    EXPECT_FALSE(dialog->frameGeometry().intersects(onScreen(stage().popover())));
    // Dark, as the Studio is.
    EXPECT_LT(dialog->palette().color(QPalette::Window).lightness(), 80);
    controller_->colourDialog().close();
}

// Every timer that fires on the main thread, by what it fires for, while a spell of `ms` runs.
std::map<std::string, int> timersFiredWithin(int ms) {
    struct Watch final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Timer) {
                std::string name = watched->metaObject()->className();
                if (const auto* timer = qobject_cast<const QTimer*>(watched))
                    name += " every " + std::to_string(timer->interval()) + " ms";
                if (watched->parent())
                    name += std::string(" in ") + watched->parent()->metaObject()->className();
                if (!watched->objectName().isEmpty())
                    name += " " + watched->objectName().toStdString();
                ++fired[name];
            }
            return false;
        }
        std::map<std::string, int> fired;
    } watch;
    QCoreApplication::instance()->installEventFilter(&watch);
    // One timer of its own ends the spell.
    runEventsFor(ms);
    QCoreApplication::instance()->removeEventFilter(&watch);
    return watch.fired;
}

// A closed Studio leaves nothing ticking: once its window is gone, no timer of it wakes the program.
TEST_F(X11StudioWindow, AClosedStudioLeavesNothingTicking) {
    // The timers of the test's own loop, before the Studio ever opened.
    const std::map<std::string, int> before = timersFiredWithin(1000);
    controller_->show();
    ASSERT_TRUE(runEventsUntil([&] { return controller_->window()->isVisible() && stage().height() > 200; }));
    controller_->keyEvent(KeyDown{KeyID::keyJ});
    controller_->keyEvent(KeyUp{KeyID::keyJ});
    clickAt(stage(), stage().capFrame(KeyID::keyG)->center());
    runEventsUntil([] { return false; }, 500);
    controller_->window()->close();
    settle();
    ASSERT_TRUE(runEventsUntil([&] { return !controller_->isBuilt(); }));
    runEventsUntil([] { return false; }, 500);

    std::map<std::string, int> after = timersFiredWithin(2000);
    int woke = 0;
    std::string which;
    for (const auto& [name, count] : after) {
        const auto was = before.find(name);
        // The spell is twice as long as the first.
        const int extra = count - (was == before.end() ? 0 : 2 * was->second);
        if (extra > 0) {
            woke += extra;
            which += name + " " + std::to_string(extra) + "; ";
        }
    }
    EXPECT_LE(woke, 2) << which;
}

}  // namespace
}  // namespace orvanta::testing
