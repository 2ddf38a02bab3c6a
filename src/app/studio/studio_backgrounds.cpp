#include "app/studio/studio_backgrounds.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>
#include <vector>

#include "app/studio/studio_colours.h"
#include "render/board/backdrops.h"

namespace orvanta::StudioBackgrounds {
namespace {

struct BackdropStop {
    ThemeColor colour;
    double location;
};
struct BackdropLinear {
    double degrees;
    std::vector<BackdropStop> stops;
};
struct BackdropRadial {
    ThemeColor colour;
    QPointF centre;
    QSizeF radii;
    double fade;
};
struct GradientPicture {
    std::vector<BackdropRadial> radials;
    BackdropLinear linear;
};
struct AppPicture {
    ThemeColor strip;
    ThemeColor line;
    ThemeColor document;
};

constexpr ThemeColor videoBackdrop = ThemeColor::rgb(0x5F8FB4);

const GradientPicture& wallPicture() {
    static const GradientPicture picture{
        {{ThemeColor::rgb(0x4F86D8), {0.18, 0.2}, {0.6, 0.7}, 0.7},
         {ThemeColor::rgb(0x6FC3D9), {0.85, 0.3}, {0.55, 0.6}, 0.7},
         {ThemeColor::rgb(0x2A3F8F), {0.6, 0.95}, {0.7, 0.8}, 0.7}},
        {160, {{ThemeColor::rgb(0x14233F), 0}, {ThemeColor::rgb(0x0D1630), 1}}}};
    return picture;
}

const GradientPicture& videoPicture() {
    static const GradientPicture picture{{{ThemeColor::rgb(0xF4F7FB), {0.7, 0.26}, {0.6, 0.5}, 0.6},
                                          {ThemeColor::rgb(0x22303A), {0.3, 1.0}, {0.9, 0.6}, 0.7}},
                                         {180,
                                          {{ThemeColor::rgb(0x8FB7D6), 0},
                                           {ThemeColor::rgb(0x5F8FB4), 0.45},
                                           {ThemeColor::rgb(0x2D4A5E), 1}}}};
    return picture;
}

const AppPicture& appPicture(StudioBackground background) {
    static const AppPicture light{ThemeColor::rgb(0xFFFFFF), ThemeColor::rgb(0xECEEF2), Backdrops::lightApp};
    static const AppPicture dark{ThemeColor::rgb(0x26272C), ThemeColor::rgb(0x3A3B40), Backdrops::darkApp};
    return background == StudioBackground::lightApp ? light : dark;
}

void drawLinear(QPainter& painter, const BackdropLinear& linear, const QRectF& rect) {
    const auto [start, end] = linearEnds(linear.degrees, rect);
    QLinearGradient gradient(start, end);
    gradient.setSpread(QGradient::PadSpread);
    for (const BackdropStop& stop : linear.stops)
        gradient.setColorAt(stop.location, StudioColours::qColor(stop.colour));
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.fillRect(rect, gradient);
    painter.restore();
}

void drawRadial(QPainter& painter, const BackdropRadial& radial, const QRectF& rect) {
    const double rx = std::max(radial.radii.width() * rect.width(), 0.5);
    const double ry = std::max(radial.radii.height() * rect.height(), 0.5);
    const QPointF centre(rect.left() + radial.centre.x() * rect.width(),
                         rect.top() + radial.centre.y() * rect.height());
    QColor inner = StudioColours::qColor(radial.colour);
    QColor outer = inner;
    outer.setAlphaF(0);
    QRadialGradient gradient(QPointF(0, 0), rx);
    gradient.setColorAt(0, inner);
    gradient.setColorAt(std::clamp(radial.fade, 0.0, 1.0), outer);
    gradient.setColorAt(1, outer);
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(centre);
    painter.scale(1, ry / rx);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(0, 0), rx, rx);
    painter.restore();
}

void drawGradientPicture(QPainter& painter, const GradientPicture& picture, const QRectF& rect) {
    drawLinear(painter, picture.linear, rect);
    // The first radial ends on top.
    for (auto radial = picture.radials.rbegin(); radial != picture.radials.rend(); ++radial)
        drawRadial(painter, *radial, rect);
}

}  // namespace

ThemeColor backdrop(StudioBackground background) {
    switch (background) {
        case StudioBackground::desktop:
            return Backdrops::desktop;
        case StudioBackground::lightApp:
            return Backdrops::lightApp;
        case StudioBackground::darkApp:
            return Backdrops::darkApp;
        case StudioBackground::video:
            return videoBackdrop;
    }
    return Backdrops::desktop;
}

bool isLight(StudioBackground background) {
    return background == StudioBackground::lightApp;
}

std::pair<QPointF, QPointF> linearEnds(double degrees, const QRectF& rect) {
    const double theta = degrees * M_PI / 180;
    const double length =
        std::fabs(std::sin(theta) * rect.width()) + std::fabs(std::cos(theta) * rect.height());
    const QPointF mid = rect.center();
    const QPointF half(length / 2 * std::sin(theta), -length / 2 * std::cos(theta));
    return {mid - half, mid + half};
}

void draw(QPainter& painter, StudioBackground background, const QSizeF& size) {
    const QRectF rect(QPointF(0, 0), size);
    switch (background) {
        case StudioBackground::desktop:
            drawGradientPicture(painter, wallPicture(), rect);
            return;
        case StudioBackground::video:
            drawGradientPicture(painter, videoPicture(), rect);
            return;
        case StudioBackground::lightApp:
        case StudioBackground::darkApp: {
            const AppPicture& app = appPicture(background);
            painter.fillRect(rect, StudioColours::qColor(app.document));
            painter.fillRect(QRectF(rect.left(), rect.top(), rect.width(), std::min(rect.height(), 34.0)),
                             StudioColours::qColor(app.strip));
            painter.fillRect(QRectF(rect.left(), rect.top() + 34, rect.width(), 1),
                             StudioColours::qColor(app.line));
            return;
        }
    }
}

void drawSwatch(QPainter& painter, StudioBackground background, const QSizeF& size) {
    const QRectF rect(QPointF(0, 0), size);
    switch (background) {
        case StudioBackground::desktop:
            drawGradientPicture(painter, wallPicture(), rect);
            return;
        case StudioBackground::lightApp:
            painter.fillRect(rect, StudioColours::qColor(Backdrops::lightApp));
            return;
        case StudioBackground::darkApp:
            painter.fillRect(rect, StudioColours::qColor(Backdrops::darkApp));
            return;
        case StudioBackground::video:
            drawLinear(painter, {180, {{ThemeColor::rgb(0x8FB7D6), 0}, {ThemeColor::rgb(0x2D4A5E), 1}}},
                       rect);
            return;
    }
}

std::optional<QImage> image(StudioBackground background, const QSizeF& size, double scale,
                            std::optional<QRectF> rows) {
    const QRectF whole(QPointF(0, 0), size);
    const QRectF region = rows ? rows->intersected(whole) : whole;
    if (region.isEmpty() || !(scale > 0))
        return std::nullopt;
    auto pixels = [scale](double points) {
        return std::max(1, static_cast<int>(std::round(points * scale)));
    };
    QImage picture(pixels(region.width()), pixels(region.height()), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return std::nullopt;
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.translate(-region.topLeft());
    draw(painter, background, size);
    painter.end();
    return picture;
}

}  // namespace orvanta::StudioBackgrounds
