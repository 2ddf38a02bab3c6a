#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/overlay/board_panel.h"
#include "app/overlay/grip_panel.h"
#include "app/overlay/guide_panel.h"
#include "app/overlay/notice_panel.h"
#include "app/overlay/pill_controller.h"
#include "app/overlay/screen_space.h"
#include "app/presentation/mouse_panel.h"
#include "render/gfx/transaction.h"
#include "support/cannot_run.h"
#include "support/fixture_process.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"
#include "support/x11_test_env.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xlib.h>

namespace orvanta {
namespace {

constexpr QRgb backdropColour = 0xFF00FF;

// Where a frame in global screen points lies on the X screen (top-left origin).
QRect onScreen(const ScreenRect& frame) {
    return ScreenSpace::toQt(frame).toRect();
}

// One overlay panel as its owner drives it: shown at a frame, and the places that show its picture.
struct Subject {
    std::string name;
    std::function<PanelWindow&()> window;
    // Shows the panel at this frame, or moves it there.
    std::function<void(const ScreenRect&)> place;
    // Points of the frame, as fractions of its size from the top left, where the picture is opaque.
    std::vector<QPointF> opaque;
    // For a panel whose window its owner lays out around what it shows (the pill): the window's frame
    // for the frame given, and a check of the screen of its own in place of the opaque points.
    std::function<ScreenRect()> windowFrame;
    std::function<std::string()> judge;
    // Takes the panel off the screen as its owner does; none: the window is ordered out.
    std::function<void()> hideByOwner;
    void hide() {
        if (hideByOwner)
            hideByOwner();
        else
            window().orderOut();
    }
};

// Every overlay panel is made again when a compositing manager takes the screen. One that moved or grew
// just before the manager's notice was read (a window manager's arrival changes the work area, the pill
// widens as it types) must come back at the frame it was given last, not at the one the X server had
// confirmed by then, and show its whole picture there. Each panel kind is driven through its own class;
// after each takeover the X server's geometry of its window and the root window's pixels are read.
class X11PanelTakeover : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        for (const char* tool : {"picom", "xcompmgr"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                ORVANTA_CANNOT_RUN_HERE(std::string(tool) + " is not installed (scripts/packages.txt)");
        display_ = testing::openDisplay();
        ASSERT_TRUE(display_);
        selection_ = XInternAtom(display_.get(), "_NET_WM_CM_S0", False);
        ASSERT_EQ(XGetSelectionOwner(display_.get(), selection_), 0u) << "a compositing manager runs already";
        // A magenta screen behind the panels, which nothing of theirs can be taken for.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = backdropColour;
        const Window root = DefaultRootWindow(display_.get());
        backdrop_ = XCreateWindow(display_.get(), root, 0, 0, unsigned(DisplayWidth(display_.get(), 0)),
                                  unsigned(DisplayHeight(display_.get(), 0)), 0, CopyFromParent, InputOutput,
                                  CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapWindow(display_.get(), backdrop_);
        XLowerWindow(display_.get(), backdrop_);
        XSync(display_.get(), False);
        store_ = std::make_unique<SettingsStore>(defaults_);
    }
    void TearDown() override {
        subjects_.clear();
        pill_.reset();
        owners_.clear();
        stopCompositor();
        if (display_) {
            XDestroyWindow(display_.get(), backdrop_);
            XSync(display_.get(), False);
        }
    }

    // Starts (or, with none, stops) a compositing manager and waits, on a connection of the test's own,
    // until the screen's selection says so; the program has not read the notice yet. "picom" draws with
    // X's rendering, "picom-glx" with OpenGL.
    void takeOver(const char* manager) {
        stopCompositor();
        if (manager != nullptr) {
            const std::string name(manager);
            const bool picom = name.starts_with("picom");
            const testing::FixtureStart started = testing::startFixture(
                compositor_, picom ? "picom" : manager,
                picom ? QStringList{"--backend", name == "picom" ? "xrender" : "glx", "--config", "/dev/null"}
                      : QStringList{},
                [this] { return XGetSelectionOwner(display_.get(), selection_) != 0; });
            ASSERT_TRUE(started.ready) << manager << ": " << started.words;
            return;
        }
        for (int tries = 0; tries < 300; ++tries) {
            if (XGetSelectionOwner(display_.get(), selection_) == 0)
                return;
            compositor_.waitForFinished(10);
        }
        FAIL() << "the manager never let go";
    }
    void stopCompositor() {
        if (compositor_.state() != QProcess::NotRunning) {
            compositor_.terminate();
            compositor_.waitForFinished(3000);
        }
    }

    // Waits until the panels have read the notice that a manager took the screen or let go of it.
    static bool noticeRead(bool managed) {
        return testing::runEventsUntil([&] { return PanelWindow::compositorActive() == managed; }, 5000);
    }

    // What is wrong with the subject on screen at `frame`, or nothing.
    std::string wrongWith(Subject& subject, const ScreenRect& frame, const ScreenRect& before) {
        PanelWindow& window = subject.window();
        if (!window.isVisible() || window.handle() == nullptr)
            return "not on screen";
        const QRect expected = onScreen(subject.windowFrame ? subject.windowFrame() : frame);
        Window child = 0;
        int x = 0, y = 0;
        Window root = 0;
        int wx = 0, wy = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        const auto id = Window(window.winId());
        if (XGetGeometry(display_.get(), id, &root, &wx, &wy, &width, &height, &border, &depth) == 0 ||
            XTranslateCoordinates(display_.get(), id, root, 0, 0, &x, &y, &child) == 0)
            return "no window on the server";
        const QRect server(x, y, int(width), int(height));
        if (server != expected)
            return "the server has it at " + std::to_string(x) + "," + std::to_string(y) + " " +
                   std::to_string(width) + "x" + std::to_string(height) + " for " +
                   std::to_string(expected.x()) + "," + std::to_string(expected.y()) + " " +
                   std::to_string(expected.width()) + "x" + std::to_string(expected.height());
        if (subject.judge)
            return subject.judge();
        for (const QPointF& at : subject.opaque) {
            const int px = expected.x() + int(at.x() * expected.width());
            const int py = expected.y() + int(at.y() * expected.height());
            if (testing::screenPixel(px, py) == (backdropColour | 0xFF000000u))
                return "the screen shows the backdrop at " + std::to_string(px) + "," + std::to_string(py);
        }
        const QPoint old = onScreen(before).center();
        if (!onScreen(before).intersects(expected) &&
            testing::screenPixel(old.x(), old.y()) != (backdropColour | 0xFF000000u))
            return "something still shows at its old place";
        return {};
    }

    testing::MemoryUserDefaults defaults_;
    std::unique_ptr<SettingsStore> store_;
    testing::ManualScheduler scheduler_;
    std::vector<DisplayInfo> displays_;
    std::unique_ptr<PillController> pill_;
    std::vector<std::shared_ptr<void>> owners_;
    std::vector<Subject> subjects_;
    DisplayHandle display_;
    Atom selection_ = 0;
    Window backdrop_ = 0;
    QProcess compositor_;
};

// A solid layer of `size`, from the origin of the layer it goes into.
std::shared_ptr<gfx::Layer> solid(const QSizeF& size, const QColor& colour) {
    auto layer = std::make_shared<gfx::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setPosition({0, 0});
    layer->setBounds({QPointF(0, 0), size});
    layer->setBackgroundColor(colour);
    return layer;
}

// Puts `layer` in place of whatever `host` held.
void replaceContent(gfx::Layer& host, std::shared_ptr<gfx::Layer> layer) {
    while (!host.children().empty())
        host.children().back()->removeFromParent();
    host.addChild(std::move(layer));
}

TEST_F(X11PanelTakeover, EachPanelComesBackWholeAtTheFrameItWasGivenLast) {
    const std::vector<QPointF> plate{{0.5, 0.5}, {0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}};
    const std::vector<QPointF> capsule{{0.5, 0.5}, {0.3, 0.5}, {0.7, 0.5}};

    // The board: its picture a plate over the whole window.
    auto board = std::make_shared<BoardPanel>(gfx::Scene::make());
    owners_.push_back(board);
    subjects_.push_back({"board",
                         [board]() -> PanelWindow& { return board->window(); },
                         [board](const ScreenRect& frame) {
                             {
                                 gfx::TransactionScope transaction(board->host().scene());
                                 replaceContent(*board->content().layerHost(),
                                                solid({frame.width, frame.height}, QColor(40, 160, 60)));
                             }
                             board->setFrame(frame);
                             board->host().requestFrame();
                             board->window().orderFront();
                         },
                         plate,
                         {},
                         {},
                         {}});
    // The board's grip, which grows by its Click to Type button.
    auto grip = std::make_shared<GripPanel>(true);
    owners_.push_back(grip);
    subjects_.push_back({"grip",
                         [grip]() -> PanelWindow& { return grip->window(); },
                         [grip](const ScreenRect& frame) {
                             grip->setShowsButton(frame.width > GripPanel::size.width);
                             grip->setFrame(frame);
                             grip->window().fade(1, 0);
                         },
                         capsule,
                         {},
                         {},
                         {}});
    auto label = std::make_shared<GripLabelPanel>();
    owners_.push_back(label);
    subjects_.push_back({"grip label",
                         [label]() -> PanelWindow& { return label->window(); },
                         [label](const ScreenRect& frame) {
                             label->show("Click to Type", frame);
                             label->window().orderFront();
                         },
                         capsule,
                         {},
                         {},
                         {}});
    auto notice = std::make_shared<NoticePanel>();
    owners_.push_back(notice);
    subjects_.push_back({"notice",
                         [notice]() -> PanelWindow& { return notice->window(); },
                         [notice](const ScreenRect& frame) {
                             notice->setFrame(frame);
                             notice->window().show();
                         },
                         capsule,
                         {},
                         {},
                         {}});
    auto guides = std::make_shared<GuidePanel>();
    owners_.push_back(guides);
    subjects_.push_back({"guides",
                         [guides]() -> PanelWindow& { return guides->window(); },
                         [guides](const ScreenRect& frame) {
                             guides->show({SnapGuide::centreX, SnapGuide::centreY}, frame);
                             guides->window().show();
                         },
                         // Where the two centre lines cross.
                         {{0.5, 0.5}},
                         {},
                         {},
                         {}});
    for (const auto role : {MousePanel::Role::effects, MousePanel::Role::spotlight}) {
        auto panel = std::make_shared<MousePanel>(role);
        owners_.push_back(panel);
        subjects_.push_back({role == MousePanel::Role::effects ? "pointer effects" : "spotlight",
                             [panel]() -> PanelWindow& { return panel->window(); },
                             [panel](const ScreenRect& frame) {
                                 // Its display's frame, as the pointer aids give it.
                                 panel->place({"screen-0", frame, 1});
                                 {
                                     gfx::TransactionScope transaction(*panel->scene());
                                     replaceContent(*panel->contentLayer(),
                                                    solid({frame.width, frame.height}, QColor(200, 120, 20)));
                                 }
                                 panel->show();
                             },
                             plate,
                             {},
                             {},
                             {}});
    }

    // The pill over a display of its own, which it spans: its band takes the display's width, and a
    // display that changes (a work area, another window manager's) moves and widens it.
    PillControllerParts parts;
    parts.renderer = std::make_shared<PillRenderer>(PillStyle::dark, 1, 1, false, gfx::Scene::make());
    parts.settings = store_.get();
    parts.displays = [this] { return displays_; };
    parts.clock = [] { return 8.0; };
    parts.scheduler = &scheduler_;
    parts.animated = false;
    pill_ = std::make_unique<PillController>(std::move(parts));
    int typed = 0;
    const auto judgePill = [this]() -> std::string {
        // The body's middle row, from end to end, is the pill's and not the backdrop; text shows in it.
        const QRect frame = onScreen(pill_->pillFrame());
        bool text = false;
        for (int x = frame.left() + 6; x <= frame.right() - 6; ++x) {
            for (int y = frame.top() + frame.height() / 3; y <= frame.bottom() - frame.height() / 3; y += 2) {
                const QRgb pixel = testing::screenPixel(x, y);
                if (pixel == (backdropColour | 0xFF000000u))
                    return "the backdrop shows at " + std::to_string(x) + "," + std::to_string(y) +
                           " inside the pill " + std::to_string(frame.x()) + "," + std::to_string(frame.y()) +
                           " " + std::to_string(frame.width()) + "x" + std::to_string(frame.height());
                text = text || (qGreen(pixel) > 150 && std::abs(qRed(pixel) - qGreen(pixel)) < 24);
            }
        }
        return text ? std::string() : "no text in the pill";
    };
    subjects_.push_back({"pill",
                         [this]() -> PanelWindow& { return pill_->panel().window(); },
                         [this, &typed](const ScreenRect& frame) {
                             displays_ = {{"screen-0", frame, true, 1}};
                             pill_->screensChanged();
                             // Typing widens it as the manager arrives.
                             PillItem item;
                             item.id = ++typed;
                             item.chip.value = PillChip::Typing{std::string(std::size_t(8 + typed * 2), 'w')};
                             pill_->render({item});
                             pill_->show();
                         },
                         {},
                         [this] { return pill_->panel().frame(); },
                         judgePill,
                         [this] { pill_->hide(); }});

    // Two frames for each, in a column of its own, far enough apart not to overlap: the first low and
    // small, the second higher and larger.
    const auto frames = [&](std::size_t column) -> std::array<ScreenRect, 2> {
        const std::string& name = subjects_[column].name;
        const double x = 20 + double(column) * 190;
        if (name == "pill")
            return {ScreenRect{x, 100, 360, 200}, ScreenRect{x + 40, 500, 420, 300}};
        if (name == "grip")
            return {ScreenRect{x, 200, 72, 18}, ScreenRect{x + 20, 600, 96, 18}};
        if (name == "grip label")
            return {ScreenRect{x, 200, 90, 18}, ScreenRect{x + 20, 600, 130, 24}};
        return {ScreenRect{x, 150, 120, 80}, ScreenRect{x + 15, 550, 160, 120}};
    };
    for (std::size_t i = 0; i < subjects_.size(); ++i)
        subjects_[i].place(frames(i)[0]);
    ASSERT_TRUE(testing::runEventsUntil(
        [&] {
            for (std::size_t i = 0; i < subjects_.size(); ++i)
                if (!wrongWith(subjects_[i], frames(i)[0], frames(i)[1]).empty())
                    return false;
            return true;
        },
        5000))
        << "the panels never showed before the first takeover";

    // Compositing managers come and go; each change finds every panel moved and grown since the last.
    const std::vector<const char*> chain{"picom", nullptr, "xcompmgr", nullptr, "picom"};
    for (std::size_t step = 0; step < chain.size(); ++step) {
        const char* manager = chain[step];
        const std::string change = manager != nullptr ? std::string(manager) + " takes the screen" : "none";
        std::vector<WId> before;
        for (Subject& subject : subjects_)
            before.push_back(subject.window().winId());
        takeOver(manager);
        const int now = int(step + 1) % 2;
        for (std::size_t i = 0; i < subjects_.size(); ++i)
            subjects_[i].place(frames(i)[now]);
        // Right at two looks in a row: a manager may fade a window it takes over in and out.
        int right = 0;
        testing::runEventsUntil(
            [&] {
                for (std::size_t i = 0; i < subjects_.size(); ++i)
                    if (!wrongWith(subjects_[i], frames(i)[now], frames(i)[1 - now]).empty()) {
                        right = 0;
                        return false;
                    }
                return ++right >= 2;
            },
            10000);
        for (std::size_t i = 0; i < subjects_.size(); ++i) {
            EXPECT_EQ(wrongWith(subjects_[i], frames(i)[now], frames(i)[1 - now]), "")
                << subjects_[i].name << " after step " << step << " (" << change << ")";
            if (manager != nullptr) {
                EXPECT_NE(subjects_[i].window().winId(), before[i])
                    << subjects_[i].name << " was not made again as " << change;
            }
        }
        if (::testing::Test::HasFailure())
            testing::saveScreen(("panel-takeover-step" + std::to_string(step)).c_str());
    }

    // Hidden meanwhile, as the overlay is between two showings: the managers come and go with every
    // panel off the screen, each change read before the next, and the panels shown again afterwards
    // (the pill wider than when it went) come back whole, with no shape left from a screen without one.
    for (Subject& subject : subjects_)
        subject.hide();
    const std::vector<const char*> hidden{nullptr, "xcompmgr", nullptr, "picom-glx", nullptr, "picom"};
    for (std::size_t step = 0; step < hidden.size(); ++step) {
        takeOver(hidden[step]);
        ASSERT_TRUE(noticeRead(hidden[step] != nullptr))
            << "the panels never read the notice of step " << step << " while hidden";
    }
    for (std::size_t i = 0; i < subjects_.size(); ++i)
        subjects_[i].place(frames(i)[0]);
    int right = 0;
    testing::runEventsUntil(
        [&] {
            for (std::size_t i = 0; i < subjects_.size(); ++i)
                if (!wrongWith(subjects_[i], frames(i)[0], frames(i)[1]).empty()) {
                    right = 0;
                    return false;
                }
            return ++right >= 2;
        },
        10000);
    for (std::size_t i = 0; i < subjects_.size(); ++i)
        EXPECT_EQ(wrongWith(subjects_[i], frames(i)[0], frames(i)[1]), "")
            << subjects_[i].name << " shown again after takeovers made while it was hidden";
    if (::testing::Test::HasFailure())
        testing::saveScreen("panel-takeover-hidden");
}

}  // namespace
}  // namespace orvanta
