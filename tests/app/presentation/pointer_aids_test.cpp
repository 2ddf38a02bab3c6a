#include <gtest/gtest.h>

#include <QWidget>

#include "app/presentation/mouse_overlay_controller.h"
#include "app/presentation/spotlight_controller.h"
#include "support/app_test_support.h"
#include "support/fake_pointer_aids.h"

namespace orvanta {
namespace {

using Kind = PointerEvent::Kind;

const std::vector<ScreenInfo> twoDisplays{
    {"left", ScreenRect{0, 0, 1440, 900}, 2},
    {"right", ScreenRect{1440, 0, 1920, 1080}, 1},
};

TEST(ScreenInfo, EachPointBelongsToOneDisplay) {
    const struct {
        double x, y;
        std::optional<std::size_t> index;
    } cases[] = {
        {10, 10, 0},
        {1440, 10, 1},  // a shared edge belongs to the right display
        {2880, 100, 1},
        {3360, 500, 1},  // outer right edge: only the closed frame holds it
        {100, 0, 0},
        {100, 900, 0},  // the bottom edge by the second pass, the top by the first
        {-1, 10, std::nullopt},
        {1500, 1081, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenInfo::index(c.x, c.y, twoDisplays), c.index) << c.x << "," << c.y;
}

class PointerAidsTest : public ::testing::Test {
protected:
    std::unique_ptr<MousePanelHosting> makePanel(MousePanel::Role role) {
        roles.push_back(role);
        auto panel = std::make_unique<testing::OffscreenMousePanel>(clock);
        panels.push_back(panel.get());
        return panel;
    }
    void at(double t) {
        clock->time = t;
        for (auto* panel : panels)
            panel->frame();
    }

    std::shared_ptr<testing::HandMediaClock> clock = std::make_shared<testing::HandMediaClock>();
    testing::HandPointerMonitors hand;
    double now = 0;
    PointerWatcher watcher{hand.monitors(), [this] { return now; }};
    MouseSettings settings;
    std::vector<ScreenInfo> screens = twoDisplays;
    std::vector<MousePanel::Role> roles;
    std::vector<testing::OffscreenMousePanel*> panels;
};

class MouseOverlayTest : public PointerAidsTest {
protected:
    void make() {
        controller = std::make_unique<MouseOverlayController>(
            [this] { return settings; }, [] { return MouseColours::canvas(); }, [this] { return screens; },
            watcher, [this] { return now; }, [] { return AccessibilityDisplayOptions{}; },
            [this](MousePanel::Role role) { return makePanel(role); });
        controller->onClick = [this](const MouseClick& click) { clicks.push_back(click); };
    }
    std::unique_ptr<MouseOverlayController> controller;
    std::vector<MouseClick> clicks;
};

TEST_F(MouseOverlayTest, AsksOnlyForWhatItsSettingsNeedAndNothingWhileHidden) {
    const auto clicks = PointerNeeds::clicks, drags = PointerNeeds::drags, moves = PointerNeeds::moves;
    const struct {
        bool ripples, trail, halo, clicksInPill, paused;
        PointerNeeds needs;
    } cases[] = {
        {true, true, false, false, false, clicks | drags},
        {false, false, false, true, false, clicks},
        {false, false, false, false, false, {}},
        {true, true, true, true, false, clicks | drags | moves},
        {true, true, true, true, true, drags | moves},  // paused: only the halo follows
        {true, true, false, true, true, {}},
    };
    make();
    for (const auto& c : cases) {
        settings.ripples = c.ripples;
        settings.trail = c.trail;
        settings.halo = c.halo;
        settings.clicksInPill = c.clicksInPill;
        controller->overlayShownChanged(false);
        controller->settingsChanged();
        controller->pausedChanged(c.paused);
        EXPECT_TRUE(hand.watched().isEmpty());
        controller->overlayShownChanged(true);
        EXPECT_EQ(hand.watched(), c.needs) << c.ripples << c.trail << c.halo << c.clicksInPill << c.paused;
    }
}

TEST_F(MouseOverlayTest, RipplesOnTheDisplayUnderTheClickAndTellsThePill) {
    settings.clicksInPill = true;
    make();
    controller->overlayShownChanged(true);
    hand.send(testing::pointerEvent(Kind::down, 1540, 300, MouseButton::right(), KeyModifiers::option));
    ASSERT_EQ(roles, std::vector{MousePanel::Role::effects});
    auto* panel = controller->panel("right");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isShown());
    EXPECT_EQ(panel->frame(), twoDisplays[1].frame);
    const auto& ripple = controller->renderer("right")->rippleSlots();
    ASSERT_FALSE(ripple.slots.empty());
    EXPECT_EQ(ripple.slots.front().layer->position(), QPointF(100, 300));  // the display's own points
    EXPECT_EQ(clicks, (std::vector{MouseClick{MouseButton::right(), KeyModifiers::option}}));

    // Clicks on the overlay's own windows ripple but stay out of the pill.
    hand.send(testing::pointerEvent(Kind::down, 1540, 300, MouseButton::left(), {}, true));
    EXPECT_EQ(clicks.size(), 1u);

    // When the ripples are over the panel goes.
    at(1);
    EXPECT_FALSE(panel->isShown());
}

TEST_F(MouseOverlayTest, TheHaloFollowsThePointerAcrossDisplays) {
    settings.halo = true;
    make();
    controller->overlayShownChanged(true);
    hand.move(100, 100);
    EXPECT_EQ(controller->haloDisplay(), "left");
    hand.move(1500, 100);
    EXPECT_EQ(controller->haloDisplay(), "right");
    EXPECT_EQ(controller->renderer("left")->haloState(), MouseEffectsRenderer::HaloState::leaving);
    EXPECT_EQ(controller->renderer("right")->haloState(), MouseEffectsRenderer::HaloState::shown);
    hand.move(-50, -50);
    EXPECT_EQ(controller->haloDisplay(), std::nullopt);

    // Unplugging the display that shows the halo takes its effects with it.
    hand.move(1500, 100);
    screens = {twoDisplays[0]};
    controller->displaysChanged();
    EXPECT_EQ(controller->haloDisplay(), std::nullopt);
    EXPECT_EQ(controller->renderer("right"), nullptr);
    hand.move(200, 200);
    EXPECT_EQ(controller->haloDisplay(), "left");

    // Hiding the overlay lets the halo go and listens to nothing.
    controller->overlayShownChanged(false);
    EXPECT_EQ(controller->haloDisplay(), std::nullopt);
    EXPECT_TRUE(hand.live.empty());
}

class SpotlightTest : public PointerAidsTest {
protected:
    void make() {
        controller = std::make_unique<SpotlightController>(
            [this] { return settings; }, [this] { return screens; }, watcher, [this] { return now; },
            [this](MousePanel::Role role) { return makePanel(role); });
        controller->onChange = [this](bool on) { changes.push_back(on); };
    }
    double opacity(const std::string& id) {
        return controller->renderer(id)->layer()->stateAt(clock->time).opacity;
    }
    std::unique_ptr<SpotlightController> controller;
    std::vector<bool> changes;
};

TEST_F(SpotlightTest, TapTogglesHoldShowsWhileHeld) {
    make();
    hand.location = {200, 300};
    controller->shortcutPressed(10.0);
    EXPECT_EQ(changes, std::vector{true});
    EXPECT_EQ(roles.size(), 2u);
    EXPECT_TRUE(controller->panel("left")->isShown());
    EXPECT_EQ(controller->holeDisplay(), "left");
    EXPECT_EQ(controller->renderer("left")->hole(), QPointF(200, 300));
    EXPECT_EQ(hand.watched(), PointerNeeds::drags | PointerNeeds::moves);
    at(0);  // the fade starts with the frame that shows it
    at(0.125);
    EXPECT_GT(opacity("left"), 0);
    EXPECT_LT(opacity("left"), 1);
    controller->shortcutReleased(10.25);  // a tap: stays on
    EXPECT_EQ(changes, std::vector{true});

    // The hole follows the pointer to the other display, in that display's points.
    hand.move(1500, 40);
    EXPECT_EQ(controller->holeDisplay(), "right");
    EXPECT_EQ(controller->renderer("left")->hole(), std::nullopt);
    EXPECT_EQ(controller->renderer("right")->hole(), QPointF(60, 40));

    // A tap from on turns it off at the release; the panels go when the fade has ended.
    controller->shortcutPressed(20.0);
    EXPECT_EQ(changes.size(), 1u);
    controller->shortcutReleased(20.125);
    EXPECT_EQ(changes, (std::vector{true, false}));
    EXPECT_TRUE(controller->panel("left")->isShown());
    at(1);
    EXPECT_FALSE(controller->panel("left")->isShown());
    EXPECT_TRUE(hand.live.empty());

    // A hold from off shows it only while held.
    controller->shortcutPressed(30.0);
    controller->shortcutReleased(31.0);
    EXPECT_EQ(changes, (std::vector{true, false, true, false}));
}

TEST_F(SpotlightTest, TurningOnAgainDuringTheFadeOutKeepsItShown) {
    make();
    controller->toggleFromMenu();
    at(1);
    EXPECT_EQ(opacity("left"), 1);
    controller->toggleFromMenu();
    at(1.125);
    const double reached = opacity("left");
    EXPECT_LT(reached, 1);
    controller->toggleFromMenu();  // from where the fade-out got to
    EXPECT_NEAR(opacity("left"), reached, 1e-9);
    at(5);
    EXPECT_TRUE(controller->panel("left")->isShown());
    EXPECT_EQ(opacity("left"), 1);
    EXPECT_FALSE(hand.live.empty());

    // A display added while on is covered at once; settings apply at once to every display.
    screens.push_back({"third", ScreenRect{-800, 0, 800, 600}, 1});
    controller->displaysChanged();
    EXPECT_EQ(opacity("third"), 1);
    EXPECT_TRUE(controller->panel("third")->isShown());
    settings.setSpotlightRadius(120);
    controller->settingsChanged();
    EXPECT_EQ(controller->renderer("third")->radius(), 120);
    EXPECT_EQ(controller->renderer("left")->radius(), 120);

    controller->stop();
    EXPECT_FALSE(controller->panel("left")->isShown());
    EXPECT_TRUE(hand.live.empty());
    EXPECT_EQ(changes, (std::vector{true, false, true}));  // stop tells nothing
}

TEST_F(SpotlightTest, OffWithNoDisplayEndsAtOnce) {
    screens.clear();
    make();
    controller->toggleFromMenu();
    EXPECT_FALSE(hand.live.empty());
    controller->toggleFromMenu();
    EXPECT_EQ(changes, (std::vector{true, false}));
    EXPECT_TRUE(hand.live.empty());
}

}  // namespace
}  // namespace orvanta

namespace orvanta {
namespace {

TEST(MouseMovedWindows, TurnsTrackingOnOnlyWhereItWasOffAndBackOnlyThere) {
    QWidget plain, tracking, panel;
    tracking.setMouseTracking(true);
    panel.setWindowFlags(Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    MouseMovedWindows windows([&] { return std::vector<QWidget*>{&plain, &tracking, &panel}; });
    windows.set(true);
    windows.set(true);
    EXPECT_TRUE(plain.hasMouseTracking());
    EXPECT_FALSE(panel.hasMouseTracking());  // a window that never takes the focus is left alone
    windows.set(false);
    EXPECT_FALSE(plain.hasMouseTracking());
    EXPECT_TRUE(tracking.hasMouseTracking());  // it tracked the mouse of its own accord

    // A window that becomes the focused one while on is turned on too, and back off afterwards.
    QWidget later;
    windows.set(true);
    windows.windowBecameKey(&later);
    EXPECT_TRUE(later.hasMouseTracking());
    windows.set(false);
    EXPECT_FALSE(later.hasMouseTracking());
}

}  // namespace
}  // namespace orvanta
