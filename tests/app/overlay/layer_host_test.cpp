#include "app/overlay/layer_host.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <cstdlib>

#include "app/overlay/panel_window.h"
#include "render/gfx/layer.h"
#include "render/gfx/transaction.h"
#include "support/app_test_support.h"
#include "support/qt_event_loop.h"
#include "support/screen_pixel.h"

namespace orvanta {
namespace {

class X11LayerHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X display";
        }
    }
};

TEST_F(X11LayerHost, ChangesReachTheWindowAndReleaseTheirCompletions) {
    PanelWindow window("Orvanta Keyboard", true);
    window.setPosition(300, 200);
    auto root = std::make_shared<gfx::Layer>();
    root->setBounds(QRectF(0, 0, 100, 60));
    root->setPosition(QPointF(50, 30));
    root->setBackgroundColor(Qt::red);
    auto scene = gfx::Scene::make();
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

}  // namespace
}  // namespace orvanta
