#include "render/gfx/text_layer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace orvanta::gfx {

namespace {

const QString& productFace() {
    static const QString face = QStringLiteral("Inter");
    return face;
}

const QString& fallbackFace() {
    static const QString face = QStringLiteral("DejaVu Sans");
    return face;
}

const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QStringList lines(const QString& text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    return text.split(breaks);
}

}  // namespace

QFont qtFont(const Font& font, const QPaintDevice& device) {
    QFont qt;
    QStringList families;
    if (!font.family.isEmpty()) {
        families << font.family;
    }
    if (font.family != productFace()) {
        families << productFace();
    }
    families << fallbackFace();
    qt.setFamilies(families);
    qt.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    // Point sizes scale by the device's dots per inch; undo that so a size is in layer units.
    const int dpi = std::max(1, device.logicalDpiY());
    qt.setPointSizeF(std::max(0.01, font.size) * 72.0 / dpi);
    // Unhinted outlines keep measures the same at every scale the layer is drawn at.
    qt.setHintingPreference(QFont::PreferNoHinting);
    qt.setStyleStrategy(QFont::PreferAntialias);
    qt.setKerning(true);
    return qt;
}

LineMetrics measureLine(const QString& line, const Font& font) {
    const QFontMetricsF metrics(qtFont(font, measuringDevice()), &measuringDevice());
    return {metrics.horizontalAdvance(line), metrics.ascent(), metrics.descent()};
}

void TextLayer::setString(const QString& string) {
    if (string == string_) {
        return;
    }
    string_ = string;
    changed(Change::content);
}

void TextLayer::setFont(const Font& font) { assign(font_, font, Change::content); }

void TextLayer::drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const {
    const QFont font = qtFont(font_, *painter.device());
    const QFontMetricsF metrics(font, painter.device());
    painter.setWorldTransform(space.uprightToLocal, true);
    painter.setClipRect(QRectF(QPointF(0, 0), space.bounds.size()), Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(state.foregroundColor);
    double baseline = metrics.ascent();
    for (const QString& line : lines(string_)) {
        painter.drawText(QPointF(0, baseline), line);
        baseline += metrics.lineSpacing();
    }
}

}  // namespace orvanta::gfx
