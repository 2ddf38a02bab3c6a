#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "core/studio/studio_tray.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// The four backdrops the Studio previews a theme over, drawn from a few gradients and flat bands rather
// than from pictures, so that the stage, its chips, the swatches and the thumbnails all draw the same
// thing at any size. Every drawing uses top-down coordinates in points. Safe on any thread.
namespace StudioBackgrounds {

// The one colour that stands for the whole picture (the board renderer's backdrop option).
ThemeColor backdrop(StudioBackground background);
bool isLight(StudioBackground background);

// The full picture over (0, 0, size).
void draw(QPainter& painter, StudioBackground background, const QSizeF& size);
// The small version shown in a background swatch.
void drawSwatch(QPainter& painter, StudioBackground background, const QSizeF& size);
// The part `rows` (stage coordinates) of the full picture of a stage of `size`, at `scale` pixels a
// point; none for a region outside the stage.
std::optional<QImage> image(StudioBackground background, const QSizeF& size, double scale,
                            std::optional<QRectF> rows = std::nullopt);

// Where a linear gradient of `degrees` (0 up, turning clockwise) starts and ends over `rect` so that its
// end stops reach the corners.
std::pair<QPointF, QPointF> linearEnds(double degrees, const QRectF& rect);

}  // namespace StudioBackgrounds
}  // namespace orvanta
