#include <gtest/gtest.h>

#include <cmath>

#include "gfx_test_support.h"
#include "render/gfx/animation.h"
#include "render/gfx/compositor.h"
#include "render/gfx/layer.h"
#include "render/gfx/transaction.h"

namespace orvanta::gfx {
namespace {

using testing::ClockTest;

class Animations : public ClockTest {
protected:
    Animations() { layer->setScene(scene()); }
    double opacityAt(double time) const { return layer->stateAt(time).opacity; }

    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
};

TEST_F(Animations, BasicFollowsItsTimingFromItsBeginTime) {
    setTime(10);
    auto fade = Animation::basic(Property::opacity, 1.0, 0.0, 0.5);
    layer->setOpacity(0);
    layer->addAnimation(fade, "opacity");
    EXPECT_EQ(layer->animation("opacity")->beginTime, 10);
    const struct {
        double time;
        double opacity;
    } linear[] = {{9.5, 0}, {10, 1}, {10.125, 0.75}, {10.25, 0.5}, {10.375, 0.25}, {10.5, 0}, {11, 0}};
    for (const auto& c : linear) {
        EXPECT_DOUBLE_EQ(opacityAt(c.time), c.opacity) << c.time;
    }

    fade.timing = TimingFunction::easeOut();
    fade.beginTime = 20.25;
    layer->addAnimation(fade, "opacity");
    EXPECT_EQ(opacityAt(20), 0);
    EXPECT_DOUBLE_EQ(opacityAt(20.25), 1);
    EXPECT_NEAR(opacityAt(20.5), 1 - TimingFunction::easeOut().value(0.5), 1e-12);
    EXPECT_LT(opacityAt(20.5), 0.5);
}

TEST_F(Animations, RepeatsAndRepeatsForever) {
    auto blink = Animation::keyframes(Property::opacity, {1.0, 1.0, 0.0, 0.0}, {0, 0.5, 0.5, 1}, 1);
    std::get<KeyframeAnimation>(blink.kind).discrete = true;
    blink.repeatCount = 2.5;
    blink.beginTime = 1;
    layer->addAnimation(blink, "blink");
    const struct {
        double time;
        double opacity;
    } cases[] = {{1.25, 1}, {1.75, 0}, {2.25, 1}, {2.75, 0}, {3.25, 1}, {3.5, 1}, {3.75, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(opacityAt(c.time), c.opacity) << c.time;
    }
    // Past two and a half repetitions the model value shows.
    layer->setOpacity(0.5);
    EXPECT_EQ(opacityAt(3.75), 0.5);

    blink.repeatCount = Animation::repeatForever;
    layer->addAnimation(blink, "blink");
    EXPECT_EQ(opacityAt(1001.25), 1);
    EXPECT_EQ(opacityAt(1001.75), 0);
}

TEST_F(Animations, KeyframesHoldThenFade) {
    // A wave: full for two thirds of 0.36 s, then out; starts 0.07 s after the press.
    setTime(5);
    auto wave = Animation::keyframes(Property::shadowOpacity, {0.75, 0.75, 0.0}, {0, 2.0 / 3.0, 1}, 0.375);
    wave.beginTime = 5.125;
    layer->addAnimation(wave, "wave");
    const struct {
        double time;
        double value;
    } cases[] = {{5.0625, 0}, {5.125, 0.75}, {5.25, 0.75}, {5.375, 0.75}, {5.4375, 0.375}, {5.5, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(layer->stateAt(c.time).shadowOpacity, c.value, 1e-9) << c.time;
    }
    // A timing function per segment eases only its segment.
    std::get<KeyframeAnimation>(wave.kind).timingFunctions = {TimingFunction::linear(),
                                                              TimingFunction::easeOut()};
    layer->addAnimation(wave, "wave");
    EXPECT_NEAR(layer->stateAt(5.4375).shadowOpacity, 0.75 * (1 - TimingFunction::easeOut().value(0.5)),
                1e-9);
}

TEST_F(Animations, GroupsRunChildrenOnTheirClock) {
    setTime(2);
    layer->setTransform(QTransform().rotateRadians(M_PI / 4).scale(1.25, 1.25));
    auto grow = Animation::basic(Property::transformScale, 0.25, 1.25, 0.5);
    auto fade = Animation::basic(Property::opacity, 1.0, 0.0, 0.25);
    fade.beginTime = 0.25;
    auto group = Animation::group({grow, fade}, 0.5);
    layer->setOpacity(0);
    layer->addAnimation(group, "ripple");

    const Animatables start = layer->stateAt(2);
    EXPECT_NEAR(decompose(start.transform).scaleX, 0.25, 1e-9);
    EXPECT_NEAR(decompose(start.transform).angle, M_PI / 4, 1e-9);
    EXPECT_EQ(start.opacity, 0);  // the fade has not begun: the model shows
    const Animatables later = layer->stateAt(2.375);
    EXPECT_NEAR(decompose(later.transform).scaleX, 1, 1e-9);
    EXPECT_NEAR(later.opacity, 0.5, 1e-9);
    EXPECT_EQ(layer->stateAt(2.5).opacity, 0);
    EXPECT_NEAR(decompose(layer->stateAt(2.5).transform).scaleX, 1.25, 1e-9);
}

TEST_F(Animations, StartFromWhatIsOnScreen) {
    auto root = std::make_shared<Layer>();
    root->setBounds({0, 0, 10, 10});
    root->addChild(layer);
    Compositor compositor(scene(), root, {10, 10}, 1);
    EXPECT_FALSE(layer->presentation());

    setTime(1);
    layer->setPosition({0, 0});
    layer->setValue("mark", std::int64_t{1});
    compositor.paint(1);
    ASSERT_TRUE(layer->presentation());
    EXPECT_EQ(*layer->presentation()->value("mark"), Value(std::int64_t{1}));

    // Not yet painted: the presentation still shows the old model.
    layer->setPosition({100, 0});
    layer->setValue("mark", std::int64_t{2});
    EXPECT_EQ(layer->presentation()->state.position, QPointF(0, 0));
    EXPECT_EQ(*layer->presentation()->value("mark"), Value(std::int64_t{1}));
    layer->addAnimation(Animation::basic(Property::position, std::nullopt, std::nullopt, 1), "position");
    EXPECT_EQ(layer->stateAt(1.5).position, QPointF(50, 0));
    EXPECT_EQ(layer->animation("position")->kind.index(), 0u);
    EXPECT_FALSE(std::get<BasicAnimation>(layer->animation("position")->kind).from);

    // Replaced half way: the new one starts where the old one stood.
    setTime(1.5);
    compositor.paint(1.5);
    layer->setPosition({0, 0});
    layer->addAnimation(Animation::basic(Property::position, std::nullopt, std::nullopt, 1), "position");
    EXPECT_EQ(layer->stateAt(1.5).position, QPointF(50, 0));
    EXPECT_EQ(layer->stateAt(2).position, QPointF(25, 0));
    setTime(1.75);
    EXPECT_EQ(layer->presentation()->state.position, QPointF(37.5, 0));
}

TEST_F(Animations, ContentsCrossFade) {
    QImage a(1, 1, QImage::Format_ARGB32_Premultiplied);
    a.fill(Qt::red);
    QImage b(1, 1, QImage::Format_ARGB32_Premultiplied);
    b.fill(Qt::blue);
    layer->setContents(b);
    layer->addAnimation(Animation::basic(Property::contents, a, std::nullopt, 1), "contents");
    const Animatables mid = layer->stateAt(0.25);
    EXPECT_EQ(mid.fadingContents, a);
    EXPECT_EQ(mid.contents, b);
    EXPECT_EQ(mid.contentsProgress, 0.25);
    EXPECT_EQ(layer->stateAt(1).contentsProgress, 1);
}

// Stop callbacks, with whether the animation finished.
class StopCallbacks : public Animations {
protected:
    Animation counted(double duration) {
        auto animation = Animation::basic(Property::opacity, 1.0, 0.0, duration);
        animation.onStop = [this](bool finished) { stops.push_back(finished); };
        return animation;
    }

    std::vector<bool> stops;
};

TEST_F(StopCallbacks, OnFinishReplaceAndRemove) {
    auto root = std::make_shared<Layer>();
    root->addChild(layer);
    Compositor compositor(scene(), root, {10, 10}, 1);

    layer->addAnimation(counted(0.5), "fade");
    compositor.paint(0.25);
    compositor.presented();
    EXPECT_TRUE(stops.empty());
    compositor.paint(0.5);
    EXPECT_TRUE(stops.empty());  // only once the frame is on screen
    EXPECT_FALSE(layer->hasAnimation("fade"));
    compositor.presented();
    EXPECT_EQ(stops, (std::vector<bool>{true}));

    stops.clear();
    layer->addAnimation(counted(1), "fade");
    layer->addAnimation(counted(1), "fade");
    EXPECT_EQ(stops, (std::vector<bool>{false}));
    layer->addAnimation(counted(1), "other");
    {
        TransactionScope outer(*scene());
        layer->removeAnimation("fade");
        {
            TransactionScope inner(*scene());
            layer->removeAllAnimations();
        }
        // Held until the outermost commit.
        EXPECT_EQ(stops.size(), 1u);
    }
    EXPECT_EQ(stops, (std::vector<bool>{false, false, false}));
    layer->removeAnimation("missing");
    EXPECT_EQ(stops.size(), 3u);
}

TEST_F(StopCallbacks, ACallbackMayAddUnderTheSameKey) {
    auto first = counted(1);
    first.onStop = [this](bool) { layer->addAnimation(counted(2), "fade"); };
    layer->addAnimation(first, "fade");
    layer->addAnimation(counted(1), "fade");
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fade"});
    EXPECT_EQ(layer->animation("fade")->duration, 2);
}

class Completions : public Animations {
protected:
    void SetUp() override {
        Animations::SetUp();
        root->addChild(layer);
    }

    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    Compositor compositor{scene(), root, {10, 10}, 1};
    int completed = 0;
};

TEST_F(Completions, RunAfterThePaintedFrame) {
    transactions().begin();
    layer->setOpacity(0.5);
    transactions().setCompletion([this] { ++completed; });
    transactions().commit();
    EXPECT_EQ(completed, 0);
    compositor.paint(0);
    compositor.presented();
    EXPECT_EQ(completed, 1);
    compositor.presented();
    EXPECT_EQ(completed, 1);
}

TEST_F(Completions, WaitForTheirAnimations) {
    {
        TransactionScope outer(*scene());
        transactions().setCompletion([this] { ++completed; });
        layer->addAnimation(Animation::basic(Property::opacity, 0.0, 1.0, 0.5), "a");
        {
            TransactionScope inner(*scene());
            layer->addAnimation(Animation::basic(Property::position, QPointF(), QPointF(1, 1), 0.75), "b");
        }
    }
    compositor.paint(0.5);
    compositor.presented();
    EXPECT_EQ(completed, 0);
    compositor.paint(0.75);
    compositor.presented();
    EXPECT_EQ(completed, 1);

    // Removal counts as an end; so does the layer going away.
    {
        TransactionScope scope(*scene());
        transactions().setCompletion([this] { ++completed; });
        layer->addAnimation(Animation::basic(Property::opacity, 0.0, 1.0, 5), "a");
    }
    layer->removeAnimation("a");
    compositor.presented();
    EXPECT_EQ(completed, 2);
    auto doomed = std::make_shared<Layer>();
    doomed->setScene(scene());
    {
        TransactionScope scope(*scene());
        transactions().setCompletion([this] { ++completed; });
        doomed->addAnimation(Animation::basic(Property::opacity, 0.0, 1.0, 5), "a");
    }
    compositor.presented();
    EXPECT_EQ(completed, 2);
    doomed.reset();
    compositor.presented();
    EXPECT_EQ(completed, 3);
}

// Two windows, each with its own scene: a frame presented in one releases only its own completions.
TEST(SceneCompletions, AFramePresentedInOneWindowReleasesOnlyItsOwn) {
    struct Window {
        std::shared_ptr<Scene> scene = Scene::make(std::make_shared<testing::ManualClock>());
        std::shared_ptr<Layer> root = std::make_shared<Layer>();
        std::shared_ptr<Layer> layer = std::make_shared<Layer>();
        Compositor compositor{scene, root, {10, 10}, 1};
        int completed = 0;

        Window() { root->addChild(layer); }
        void change(double opacity, double animated = 0) {
            TransactionScope scope(*scene);
            scene->transactions().setCompletion([this] { ++completed; });
            layer->setOpacity(opacity);
            if (animated > 0) {
                layer->addAnimation(Animation::basic(Property::opacity, 1.0, opacity, animated), "fade");
            }
        }
        void present(double time) {
            compositor.paint(time);
            compositor.presented();
        }
    };
    Window first;
    Window second;
    EXPECT_EQ(first.layer->scene(), first.scene);
    EXPECT_EQ(second.layer->scene(), second.scene);

    first.change(0.5);
    second.change(0.25);
    second.present(0);
    EXPECT_EQ(first.completed, 0);
    EXPECT_EQ(second.completed, 1);
    first.present(0);
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(second.completed, 1);

    // An animation in one window holds back only that window's completion; the other's frames never
    // release it, however many there are.
    first.change(0, 1);
    second.change(0.75);
    for (const double time : {0.25, 0.5}) {
        second.present(time);
        first.present(time);
    }
    EXPECT_EQ(first.completed, 1);
    EXPECT_EQ(second.completed, 2);
    second.present(1);
    EXPECT_EQ(first.completed, 1);
    first.present(1);
    EXPECT_EQ(first.completed, 2);

    // Transactions open in one scene do not hold back stop callbacks in the other.
    bool stopped = false;
    {
        TransactionScope held(*first.scene);
        auto animation = Animation::basic(Property::opacity, 1.0, 0.0, 1);
        animation.onStop = [&](bool) { stopped = true; };
        second.layer->addAnimation(animation, "fade");
        second.layer->removeAnimation("fade");
        EXPECT_TRUE(stopped);
    }
}

}  // namespace
}  // namespace orvanta::gfx
