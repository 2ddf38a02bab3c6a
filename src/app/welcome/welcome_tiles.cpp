#include "app/welcome/welcome_tiles.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/geometry/keyboard_geometry.h"
#include "render/board/backdrops.h"
#include "render/board/cap_layout.h"
#include "render/board/color_conversion.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/scene.h"
#include "render/offscreen_renderer.h"
#include "render/render_thread.h"

namespace orvanta::WelcomeTiles {

namespace {

RenderOptions tileRenderOptions(double unit, double ratio = scale) {
    RenderOptions options;
    options.unit = unit;
    options.reduceMotion = false;
    options.increaseContrast = false;
    options.contentsScale = ratio;
    options.reduceTransparency = false;
    options.backdrop = Backdrops::desktop;
    return options;
}

}  // namespace

ThemeColor plateColour(const Theme& theme) {
    return CapLayout::plateColour(theme, tileRenderOptions(Theme::referenceUnit));
}

ThemeColor nameColour(const Theme& theme) {
    const ThemeColor plate = plateColour(theme);
    for (const ThemeColor& colour : {theme.legends.alpha, theme.legends.modifier, theme.legends.accent})
        if (ThemeColor::contrast(colour, plate) >= 4.5)
            return colour;
    constexpr ThemeColor white = ThemeColor::rgb(0xFFFFFF);
    constexpr ThemeColor darkGrey = ThemeColor::rgb(0x1D2128);
    return ThemeColor::contrast(darkGrey, plate) > ThemeColor::contrast(white, plate) ? darkGrey : white;
}

QImage image(const Theme& theme, const LegendSet& legends, QSizeF size, const KeyboardGeometry& geometry,
             double ratio) {
    ratio = std::max(ratio, scale);
    const ThemeColor plate = plateColour(theme);
    // The plate padding is given for a reference key: the whole plate spans 88 per cent of the tile.
    const double unit =
        size.width() * 0.88 / (geometry.size.width + 2 * theme.plate.padding / Theme::referenceUnit);
    KeyboardRenderer renderer(geometry, theme, legends, tileRenderOptions(unit, ratio),
                              RenderThread::current(), gfx::Scene::make());
    const QSizeF board = renderer.boardSize();
    const double x = std::round((size.width() - board.width()) / 2);
    // Measured from the bottom edge, as the name band is: at least the band stays free.
    const double y = std::max(std::round((size.height() - nameBand - board.height()) / 2), 0.0) + nameBand;
    const QImage drawn = OffscreenRenderer::image(*renderer.layer(), board, ratio, std::nullopt, 1.0);

    QImage tile(gfx::pixelSize(size, ratio), QImage::Format_ARGB32_Premultiplied);
    tile.setDevicePixelRatio(ratio);
    tile.fill(ColorConversion::qColor(plate));
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF place(x, size.height() - y - board.height(), board.width(), board.height());
    // A see-through plate is drawn over what it would show over the desktop.
    if (theme.plate.material == PlateMaterial::frosted || theme.plate.material == PlateMaterial::smoked) {
        const double radius = renderer.plateCorners().topLeft;
        QPainterPath path;
        path.addRoundedRect(place, radius, radius);
        painter.fillPath(path,
                         ColorConversion::qColor(Backdrops::under(theme.plate.material, Backdrops::desktop)));
    }
    painter.drawImage(place, drawn);
    painter.end();
    return tile;
}

std::map<std::string, QImage> images(const std::vector<Theme>& themes, const LegendSet& legends, QSizeF size,
                                     const KeyboardGeometry& board) {
    std::map<std::string, QImage> tiles;
    for (const Theme& theme : themes)
        tiles.insert_or_assign(theme.id, image(theme, legends, size, board));
    return tiles;
}

}  // namespace orvanta::WelcomeTiles
