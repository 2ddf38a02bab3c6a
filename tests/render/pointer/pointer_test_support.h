#pragma once
#include <gtest/gtest.h>

#include "support/gui_test_support.h"

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "render/gfx/media_clock.h"

namespace orvanta::testing {

using HandClock = orvanta::testing::ManualClock;
using HandClockTest = orvanta::testing::ClockTest;

inline int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

}  // namespace orvanta::testing
