#include "app/overlay/layer_host.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QTimer>
#include <cstdlib>
#include <vector>

#include "app/overlay/panel_window.h"
#include "render/gfx/animation.h"
#include "render/gfx/layer.h"
#include "render/gfx/transaction.h"
#include "support/app_test_support.h"
#include "support/cannot_run.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"

namespace orvanta {
namespace {

class X11LayerHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        }
        window.setPosition(300, 200);
        root->setBounds(QRectF(0, 0, 100, 60));
        root->setPosition(QPointF(50, 30));
        root->setBackgroundColor(Qt::red);
    }

    // A red rectangle filling a window at (300, 200).
    PanelWindow window{"Orvanta Keyboard", true};
    std::shared_ptr<gfx::Layer> root = std::make_shared<gfx::Layer>();
    std::shared_ptr<gfx::Scene> scene = gfx::Scene::make();
};

TEST_F(X11LayerHost, ChangesReachTheWindowAndReleaseTheirCompletions) {
    LayerHost host(window, scene, root, QSizeF(100, 60), 2);
    host.frame();
    window.show();
    testing::runEventsUntil([&] { return window.isExposed(); });
    testing::runEventsUntil([&] { return testing::screenPixel(350, 230) == qRgb(255, 0, 0); });
    EXPECT_EQ(testing::screenPixel(350, 230), qRgb(255, 0, 0));
    EXPECT_EQ(window.size(), QSize(100, 60));  // points, drawn at two pixels a point

    // A change inside a transaction shows on the next pass of the loop, and its completion runs after.
    bool completed = false;
    {
        gfx::TransactionScope transaction(host.scene());
        host.scene().transactions().setCompletion([&] { completed = true; });
        root->setBackgroundColor(Qt::blue);
    }
    EXPECT_FALSE(completed);
    testing::runEventsUntil([&] { return completed; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(testing::screenPixel(350, 230), qRgb(0, 0, 255));
}

TEST_F(X11LayerHost, AWindowOffScreenIsPaintedOnlyWhenItShows) {
    LayerHost host(window, scene, root, QSizeF(100, 60), 1);
    host.frame();

    // Changes to a tree nobody sees still release their completions, and its animations end, but
    // nothing is painted.
    bool completed = false;
    {
        gfx::TransactionScope transaction(host.scene());
        host.scene().transactions().setCompletion([&] { completed = true; });
        root->setBackgroundColor(Qt::blue);
        root->addAnimation(gfx::Animation::basic(gfx::Property::opacity, 0.0, 1.0, 0.05), "fade");
    }
    testing::runEventsUntil([&] { return completed; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(root->hasAnimations());
    EXPECT_EQ(host.compositor().image().pixel(50, 30), 0u);

    // Shown, the window has the tree as it stands.
    window.show();
    testing::runEventsUntil([&] { return testing::screenPixel(350, 230) == qRgb(0, 0, 255); });
    EXPECT_EQ(testing::screenPixel(350, 230), qRgb(0, 0, 255));
    EXPECT_EQ(host.compositor().image().pixel(50, 30), qRgb(0, 0, 255));
}

// The frames it painted are told when they stop: one for a change, several for an animation, none
// while the window is off screen.
TEST_F(X11LayerHost, TellsHowManyFramesItPaintedWhenTheyStop) {
    LayerHost host(window, scene, root, QSizeF(100, 60), 1);
    std::vector<int> spells;
    host.setQuietObserver([&](int frames) { spells.push_back(frames); });
    root->setBackgroundColor(Qt::blue);
    host.frame();
    EXPECT_TRUE(spells.empty());

    window.show();
    ASSERT_TRUE(testing::runEventsUntil([&] { return !spells.empty(); }));
    EXPECT_EQ(spells, std::vector<int>{1});

    root->setBackgroundColor(Qt::green);
    ASSERT_TRUE(testing::runEventsUntil([&] { return spells.size() == 2; }));
    EXPECT_EQ(spells.back(), 1);

    root->addAnimation(gfx::Animation::basic(gfx::Property::opacity, 0.0, 1.0, 0.2), "fade");
    ASSERT_TRUE(testing::runEventsUntil([&] { return spells.size() == 3; }));
    EXPECT_FALSE(root->hasAnimations());
    EXPECT_GT(spells.back(), 2);
}

// A change to a window at rest is shown at once; one made while an animation runs waits for the display's
// next refresh instead of painting a frame of its own, so that the window paints once a refresh however
// often it changes.
TEST_F(X11LayerHost, ChangesDuringAnAnimationWaitForTheNextRefresh) {
    LayerHost host(window, scene, root, QSizeF(100, 60), 1);
    std::vector<int> spells;
    host.setQuietObserver([&](int frames) { spells.push_back(frames); });
    auto child = std::make_shared<gfx::Layer>();
    child->setBounds(QRectF(0, 0, 20, 20));
    child->setBackgroundColor(Qt::white);
    root->addChild(child);
    window.show();
    ASSERT_TRUE(testing::runEventsUntil([&] { return spells.size() == 1; }));

    root->setBackgroundColor(Qt::blue);
    ASSERT_TRUE(testing::runEventsUntil([&] { return spells.size() == 2; }));
    EXPECT_EQ(host.compositor().image().pixel(60, 30), qRgb(0, 0, 255));

    // A change every two milliseconds while the child fades for 0.3 s: the fade's own frames show them.
    constexpr double fadeSeconds = 0.3;
    child->addAnimation(gfx::Animation::basic(gfx::Property::opacity, 0.0, 1.0, fadeSeconds), "fade");
    int changes = 0;
    QTimer changer;
    changer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&changer, &QTimer::timeout,
                     [&] { root->setBackgroundColor(++changes % 2 ? Qt::green : Qt::blue); });
    changer.start(2);
    QTimer::singleShot(int(fadeSeconds * 1000) - 60, &changer, &QTimer::stop);
    ASSERT_TRUE(testing::runEventsUntil([&] { return spells.size() == 3; }));
    ASSERT_GT(changes, 30);
    const int fadeFrames = int(fadeSeconds / DisplayPace::ofThread().period()) + 4;
    EXPECT_LE(spells.back(), fadeFrames);
    EXPECT_EQ(host.compositor().image().pixel(60, 30), changes % 2 ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
}

}  // namespace
}  // namespace orvanta
