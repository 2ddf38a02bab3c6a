#pragma once
#include <gtest/gtest.h>

#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "render/gfx/media_clock.h"
#include "render/keyboard/keyboard_renderer.h"

namespace orvanta::keyboard::testing {

using orvanta::testing::ClockTest;
using orvanta::testing::ManualClock;

inline KeyboardGeometry macBookANSI() {
    return KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
}

inline const Theme& builtIn(std::string_view id) {
    const Theme* theme = BuiltInThemes::theme(id);
    EXPECT_NE(theme, nullptr) << id;
    return theme ? *theme : BuiltInThemes::silver();
}

inline RenderOptions options(double unit = 46, double contentsScale = 1) {
    RenderOptions options;
    options.unit = unit;
    options.contentsScale = contentsScale;
    return options;
}

inline std::unique_ptr<KeyboardRenderer> board(const Theme& theme,
                                               const RenderOptions& renderOptions = options(),
                                               KeyboardGeometry geometry = macBookANSI()) {
    return std::make_unique<KeyboardRenderer>(std::move(geometry), theme, LegendSet{}, renderOptions,
                                              RenderThread::current());
}

inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 3) {
    const bool ok = std::abs(actual.red() - expected.red()) <= tolerance &&
                    std::abs(actual.green() - expected.green()) <= tolerance &&
                    std::abs(actual.blue() - expected.blue()) <= tolerance &&
                    std::abs(actual.alpha() - expected.alpha()) <= tolerance;
    if (ok) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got rgba(" << actual.red() << ", " << actual.green() << ", " << actual.blue() << ", "
           << actual.alpha() << "), wanted rgba(" << expected.red() << ", " << expected.green() << ", "
           << expected.blue() << ", " << expected.alpha() << ")";
}

inline QColor opaqueColour(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.r), static_cast<float>(colour.g),
                            static_cast<float>(colour.b), 1.0f);
}

}  // namespace orvanta::keyboard::testing
