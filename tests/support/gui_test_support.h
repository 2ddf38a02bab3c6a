#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "render/gfx/media_clock.h"
#include "render/gfx/scene.h"

// Shared by every rendering test program.
namespace orvanta::testing {

// Fonts and painting need a QGuiApplication; one lives for the whole test program.
class GuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "orvanta_render_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

inline ::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// A media clock the test sets by hand.
class ManualClock final : public gfx::MediaClock {
public:
    double now() const override { return time; }
    double time = 0;
};

// A scene on a manual clock for one test: renderers and compositors are given scene(), and the test moves
// time with setTime.
class ClockTest : public ::testing::Test {
protected:
    void setTime(double time) { clock_->time = time; }
    const std::shared_ptr<gfx::Scene>& scene() const { return scene_; }
    gfx::Transactions& transactions() const { return scene_->transactions(); }

private:
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    std::shared_ptr<gfx::Scene> scene_ = gfx::Scene::make(clock_);
};

}  // namespace orvanta::testing
