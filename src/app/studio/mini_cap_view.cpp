#include "app/studio/mini_cap_view.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "render/board/cap_fill_drawing.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/blur.h"
#include "render/gfx/text_layer.h"
#include "render/gfx/timing_function.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/legend_typeface.h"

namespace orvanta {

namespace {

QColor capColour(const ThemeColor& colour) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(colour.r, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.g, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.b, 0.0, 1.0)),
                            static_cast<float>(std::clamp(colour.a, 0.0, 1.0)));
}

QRectF faceFrame(const MiniCapSpec& spec) {
    return {MiniCapSpec::margin, MiniCapSpec::margin, spec.width, spec.height};
}

}  // namespace

MiniCapView::MiniCapView(const MiniCapSpec& spec, bool reduceMotion, QWidget* parent)
    : QWidget(parent), spec_(spec), reduceMotion_(reduceMotion) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    timer_.setInterval(frameInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    rebuild();
}

void MiniCapView::setSpec(const MiniCapSpec& spec) {
    if (spec == spec_)
        return;
    spec_ = spec;
    rebuild();
}

void MiniCapView::setReduceMotion(bool reduceMotion) {
    if (reduceMotion == reduceMotion_)
        return;
    reduceMotion_ = reduceMotion;
    restartMotion();
}

void MiniCapView::setPressedStill(bool pressedStill) {
    if (pressedStill == pressedStill_)
        return;
    pressedStill_ = pressedStill;
    restartMotion();
}

void MiniCapView::rebuild() {
    ++rebuilds_;
    setFixedSize(static_cast<int>(std::ceil(spec_.width + 2 * MiniCapSpec::margin)),
                 static_cast<int>(std::ceil(spec_.height + 2 * MiniCapSpec::margin)));
    scale_ = std::max(2.0, devicePixelRatioF());
    face_ = CapFillDrawing::image(spec_.fill, QSizeF(spec_.width, spec_.height), spec_.radius, scale_);
    std::optional<ThemeColor> under = spec_.glow;
    if (!under && spec_.motion.isWave())
        under = spec_.light;
    underglow_ = under ? glowImage(*under, 9, 3) : QImage();
    std::optional<ThemeColor> lit;
    if (spec_.motion.isWave())
        lit = spec_.light;
    else if (spec_.motion.isPress(PressChoice::glow))
        lit = spec_.accent;
    glow_ = lit ? glowImage(*lit, 14, 0) : QImage();
    restartMotion();
}

QImage MiniCapView::glowImage(const ThemeColor& colour, double blur, double offsetY) const {
    const QSize pixels(std::max(1, static_cast<int>(std::ceil(width() * scale_))),
                       std::max(1, static_cast<int>(std::ceil(height() * scale_))));
    const QRectF face = faceFrame(spec_);
    const double radius = std::min(spec_.radius, std::min(face.width(), face.height()) / 2);
    QPainterPath outline;
    outline.addRoundedRect(face, radius, radius);

    QImage shape(pixels, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale_, scale_);
        painter.fillPath(outline.translated(0, offsetY), Qt::black);
    }
    QImage alpha = gfx::alphaChannel(shape);
    gfx::blurAlpha(alpha, blur * scale_ / 2);
    QImage tinted = gfx::tint(alpha, capColour(colour));
    // Only what lies outside the face shows.
    QPainter painter(&tinted);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale_, scale_);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(outline, Qt::black);
    painter.end();
    tinted.setDevicePixelRatio(scale_);
    return tinted;
}

bool MiniCapView::moves() const {
    return !reduceMotion_ && !pressedStill_ && !spec_.motion.isNone() && !miniCapChanges(spec_).empty();
}

void MiniCapView::restartMotion() {
    clock_.restart();
    if (moves() && isVisible())
        timer_.start();
    else
        timer_.stop();
    update();
}

void MiniCapView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    restartMotion();
}

void MiniCapView::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

double MiniCapView::elapsed() const {
    return clock_.isValid() ? clock_.elapsed() / 1000.0 : 0;
}

double MiniCapView::shown(MiniCapPart part, MiniCapProperty property, double elapsed) const {
    // Rest values of everything the motion can touch.
    double value = 0;
    if (property == MiniCapProperty::opacity)
        value = (part == MiniCapPart::side || part == MiniCapPart::legendRest) ? 1 : 0;
    for (const MiniCapChange& change : miniCapChanges(spec_)) {
        if (change.part != part || change.property != property)
            continue;
        if (pressedStill_)
            return change.pressed;
        if (!moves())
            return change.rest;
        const double delay =
            spec_.motion.isWave() ? std::get<MiniCapMotion::Wave>(spec_.motion.value).delay : 0;
        const double progress = MiniCapLoop::progress(
            elapsed - delay, [](double t) { return gfx::TimingFunction::easeInEaseOut().value(t); });
        return MiniCapLoop::value(change, progress);
    }
    return value;
}

void MiniCapView::paintEvent(QPaintEvent*) {
    const double now = elapsed();
    const auto at = [&](MiniCapPart part, MiniCapProperty property) { return shown(part, property, now); };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(0, at(MiniCapPart::body, MiniCapProperty::translationY));

    double underglowOpacity = 0;
    if (spec_.glow)
        underglowOpacity = 1;
    else if (spec_.motion.isWave() && (reduceMotion_ || pressedStill_))
        underglowOpacity = 1;
    if (!underglow_.isNull() && underglowOpacity > 0) {
        painter.setOpacity(underglowOpacity);
        painter.drawImage(QPointF(0, 0), underglow_);
    }
    if (!glow_.isNull()) {
        painter.setOpacity(at(MiniCapPart::glow, MiniCapProperty::opacity));
        painter.drawImage(QPointF(0, 0), glow_);
    }
    const QRectF face = faceFrame(spec_);
    if (spec_.side && spec_.sideDepth > 0) {
        painter.setOpacity(at(MiniCapPart::side, MiniCapProperty::opacity));
        painter.setPen(Qt::NoPen);
        painter.setBrush(capColour(*spec_.side));
        painter.drawRoundedRect(
            face.translated(0, spec_.sideDepth + at(MiniCapPart::side, MiniCapProperty::translationY)),
            spec_.radius, spec_.radius);
    }
    painter.setOpacity(1);
    QPainterPath outline;
    outline.addRoundedRect(face, spec_.radius, spec_.radius);
    painter.save();
    painter.setClipPath(outline);
    if (face_)
        painter.drawImage(face, *face_);
    const double flash = at(MiniCapPart::flash, MiniCapProperty::opacity);
    if (flash > 0) {
        painter.setOpacity(flash);
        painter.fillRect(face, capColour(spec_.accent));
    }
    painter.restore();
    if (spec_.ring) {
        painter.setOpacity(1);
        painter.setPen(QPen(capColour(*spec_.ring), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outline);
    }
    if (spec_.legend.empty())
        return;

    const QRectF box = spec_.placement == LegendPlacement::topLeft
                           ? QRectF(face.x() + 5, face.y(), face.width() - 5, 18)
                           : face;
    const auto drawLegend = [&](const ThemeColor& colour, double opacity) {
        if (opacity <= 0)
            return;
        painter.setOpacity(opacity);
        const LegendTypeface typeface{spec_.font, spec_.family};
        if (spec_.font == LegendFont::pixel && !spec_.family) {
            if (auto pixels = PixelGlyphs::image(spec_.legend, spec_.fontSize, spec_.weight, colour)) {
                const QSizeF size(pixels->image.width() * pixels->cell,
                                  pixels->image.height() * pixels->cell);
                const double x = spec_.placement == LegendPlacement::topLeft
                                     ? box.left()
                                     : std::round(box.center().x() - size.width() / 2);
                const double y = std::round(box.center().y() - size.height() / 2);
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.drawImage(QRectF(QPointF(x, y), size), pixels->image);
                painter.restore();
                return;
            }
        }
        painter.setFont(gfx::qtFont(LegendMetrics::font(typeface, spec_.weight, spec_.fontSize), *this));
        painter.setPen(capColour(colour));
        const Qt::Alignment align = spec_.placement == LegendPlacement::topLeft
                                        ? (Qt::AlignLeft | Qt::AlignVCenter)
                                        : Qt::AlignCenter;
        painter.drawText(box, align, QString::fromStdString(spec_.legend));
    };
    drawLegend(spec_.legendColour, at(MiniCapPart::legendRest, MiniCapProperty::opacity));
    if (miniCapHasPressedLegend(spec_)) {
        const ThemeColor ink = spec_.motion.isPress(PressChoice::flash) ? TrayArt::flashLegend : spec_.accent;
        drawLegend(ink, at(MiniCapPart::legendPressed, MiniCapProperty::opacity));
    }
}

}  // namespace orvanta
