#pragma once
#include <gtest/gtest.h>

#include "support/colour_test_support.h"
#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/pill/pill_model.h"
#include "core/theme/theme_color.h"
#include "render/gfx/media_clock.h"

namespace orvanta::pilltest {

using orvanta::testing::near;
using orvanta::testing::qcolour;

using orvanta::testing::ClockTest;
using orvanta::testing::ManualClock;

inline PillItem typingItem(std::int64_t id, std::string text) {
    return {id, PillChip::typing(std::move(text)), 0, std::nullopt};
}

inline PillItem keysItem(std::int64_t id, std::vector<KeyCapText> keycaps,
                         std::optional<std::string> name = {}, std::int64_t count = 1,
                         ChipKind kind = ChipKind::shortcut) {
    return {id, PillChip::keys(std::move(keycaps), std::move(name), count, kind), 0, std::nullopt};
}

inline PillItem leaving(PillItem item, double since = 0) {
    item.leavingSince = since;
    return item;
}

// `top` laid over `bottom` (source over), unpremultiplied.
inline ThemeColor over(const ThemeColor& top, const ThemeColor& bottom) {
    const double a = top.a + bottom.a * (1 - top.a);
    auto channel = [&](double t, double b) {
        return a > 0 ? (t * top.a + b * bottom.a * (1 - top.a)) / a : 0;
    };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), a};
}

}  // namespace orvanta::pilltest
