#pragma once
#include <gtest/gtest.h>

#include "support/colour_test_support.h"
#include "support/gui_test_support.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <memory>

#include "core/catalogue/built_in_themes.h"
#include "core/geometry/keyboard_geometry.h"
#include "render/board/cap_layer.h"
#include "render/board/cap_layout.h"
#include "render/gfx/layer.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/offscreen.h"

namespace orvanta::testing {

// A board-like root: y grows downwards from its top-left corner.
inline std::shared_ptr<gfx::Layer> flippedRoot(double width, double height) {
    auto root = std::make_shared<gfx::Layer>();
    root->setGeometryFlipped(true);
    root->setAnchorPoint({0, 0});
    root->setBounds({0, 0, width, height});
    return root;
}

inline QImage render(const std::shared_ptr<gfx::Layer>& root, double scale = 1, double after = 0) {
    return gfx::renderImage(*root, root->bounds().size(), scale, std::nullopt, after);
}

inline QColor at(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
}

// Pixels in the rectangle whose colour differs from `background` by more than `tolerance` on a channel.
inline int inked(const QImage& image, const QRect& rect, const QColor& background, int tolerance = 40) {
    int count = 0;
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y) {
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x) {
            count += near(image.pixelColor(x, y), background, tolerance) ? 0 : 1;
        }
    }
    return count;
}

inline CapLayout::Context contextFor(const Theme& theme, const RenderOptions& options = {}) {
    return {theme,
            LegendSet{},
            options,
            CharacterLayer::base,
            LegendTypeface{theme.legends.font, std::nullopt},
            CapLayout::cheatSurface(theme, options),
            nullptr};
}

// One cap of the compact board, modelled for a built-in theme, without legends unless asked.
inline CapModel builtInModel(std::string_view themeID, KeyID key = KeyID::keyA,
                             const RenderOptions& options = {}) {
    static const KeyboardGeometry geometry =
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    const Theme* theme = BuiltInThemes::theme(themeID);
    EXPECT_NE(theme, nullptr) << themeID;
    const KeyCap* cap = geometry.cap(key);
    EXPECT_NE(cap, nullptr);
    CapModel model =
        CapLayout::model(*cap, contextFor(theme ? *theme : BuiltInThemes::spaceBlack(), options));
    model.items.clear();
    return model;
}

// A plain 40 × 40 cap at (10, 10) with round numbers, for geometry checks.
inline CapModel squareModel() {
    CapModel model;
    model.id = KeyID::keyA;
    model.frame = QRectF(10, 10, 40, 40);
    model.path.addRoundedRect(QRectF(0, 0, 40, 40), 6, 6);
    model.content = QRectF(0, 0, 40, 40);
    model.scale = 1;
    model.contentsScale = 1;
    model.depth = 2;
    model.fill = Fill::solid(ThemeColor::rgb(0x2060C0));
    model.opaque = true;
    model.side = ThemeColor::rgb(0x102040);
    model.pressFill = Fill::solid(ThemeColor::rgb(0xE04020));
    model.sinks = true;
    model.colours = KeyColours(ThemeColor::rgb(0x2060C0), ThemeColor::rgb(0xFFFFFF),
                               ThemeColor::rgb(0xE04020), ThemeColor::rgb(0x000000));
    model.ledOn = ThemeColor::rgb(0x30D158);
    model.ledOff = ThemeColor::rgb(0x333333);
    return model;
}

}  // namespace orvanta::testing
