#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <memory>

#include "render/gfx/media_clock.h"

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

// Installs a manual clock for one test and puts the system clock back afterwards.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::setMediaClock(clock_); }
    void TearDown() override { gfx::setMediaClock(nullptr); }
    void setTime(double time) { clock_->time = time; }

private:
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
};

}  // namespace orvanta::testing
