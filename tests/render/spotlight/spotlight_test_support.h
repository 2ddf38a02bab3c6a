#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "render/gfx/media_clock.h"

namespace orvanta::testing {

// Painting wants a QGuiApplication; one lives for the whole test program.
class SpotlightGuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "render_spotlight_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

inline ::testing::Environment* const spotlightGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new SpotlightGuiEnvironment);

// A media clock the test sets by hand.
class HandClock final : public gfx::MediaClock {
public:
    double now() const override { return time; }
    double time = 0;
};

// Installs a hand clock for one test and puts the system clock back afterwards.
class HandClockTest : public ::testing::Test {
protected:
    void SetUp() override { gfx::setMediaClock(clock_); }
    void TearDown() override { gfx::setMediaClock(nullptr); }
    void setTime(double time) { clock_->time = time; }

private:
    std::shared_ptr<HandClock> clock_ = std::make_shared<HandClock>();
};

inline int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

}  // namespace orvanta::testing
