#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <map>
#include <string>

#include "app/studio/studio_host.h"
#include "app/studio/studio_model.h"
#include "app/studio/studio_root_view.h"
#include "app/studio/studio_stage_view.h"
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

    controller_->keyEvent(KeyDown{KeyID::keyJ});
    EXPECT_TRUE(controller_->stage()->board().isLit(KeyID::keyJ));
    now_ = 0.125;
    controller_->keyEvent(KeyUp{KeyID::keyJ});
    now_ = 1;
    keys_.fire();
    EXPECT_FALSE(controller_->stage()->board().isLit(KeyID::keyJ));

    // The board on screen is the off-screen render of the same tree wherever that render is opaque.
    runEventsUntil([] { return false; }, 1500);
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
