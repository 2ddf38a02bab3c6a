#pragma once
#include <gtest/gtest.h>

#include "support/colour_test_support.h"
#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/media_clock.h"

namespace orvanta::keyboard::testing {

using orvanta::testing::near;
using orvanta::testing::opaqueColour;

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
                                               KeyboardGeometry geometry = macBookANSI(),
                                               std::shared_ptr<gfx::Scene> scene = gfx::Scene::make()) {
    return std::make_unique<KeyboardRenderer>(std::move(geometry), theme, LegendSet{}, renderOptions,
                                              RenderThread::current(), std::move(scene));
}

}  // namespace orvanta::keyboard::testing
