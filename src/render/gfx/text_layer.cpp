#include "render/gfx/text_layer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

namespace orvanta::gfx {

namespace {

const QString& productFace() {
    static const QString face = QStringLiteral("Inter");
    return face;
}

// After the product face, in order: symbols and scripts it lacks (Greek, Cyrillic, arrows), then Chinese,
// Japanese and Korean (the JIS keys' "英数" and "かな"). The scripts install both, so every legend a layout
// can produce finds its glyphs here and never in whatever the machine falls back to.
const QStringList& fallbackFaces() {
    static const QStringList faces{QStringLiteral("DejaVu Sans"), QStringLiteral("Droid Sans Fallback")};
    return faces;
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
    families << fallbackFaces();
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

namespace {

// Renderers measure the same few strings over and over (a typing run on every key); a font is looked up
// once per family, weight and size, and a line once per text.
constexpr std::size_t measuredLimit = 4096;

struct Measured {
    std::mutex lock;
    std::map<std::tuple<QString, int, double>, QFontMetricsF> fonts;
    std::map<std::tuple<QString, int, double, QString>, LineMetrics> lines;
};

Measured& measured() {
    static Measured shared;
    return shared;
}

}  // namespace

LineMetrics measureLine(const QString& line, const Font& font) {
    auto& shared = measured();
    std::lock_guard guard(shared.lock);
    auto key = std::make_tuple(font.family, font.weight, font.size, line);
    if (const auto it = shared.lines.find(key); it != shared.lines.end()) {
        return it->second;
    }
    const auto fontKey = std::make_tuple(font.family, font.weight, font.size);
    auto found = shared.fonts.find(fontKey);
    if (found == shared.fonts.end()) {
        if (shared.fonts.size() >= measuredLimit) {
            shared.fonts.clear();
        }
        found =
            shared.fonts.emplace(fontKey, QFontMetricsF(qtFont(font, measuringDevice()), &measuringDevice()))
                .first;
    }
    const QFontMetricsF& metrics = found->second;
    const LineMetrics measure{metrics.horizontalAdvance(line), metrics.ascent(), metrics.descent()};
    if (shared.lines.size() >= measuredLimit) {
        shared.lines.clear();
    }
    shared.lines.emplace(std::move(key), measure);
    return measure;
}

void TextLayer::setString(const QString& string) {
    if (string == string_) {
        return;
    }
    string_ = string;
    changed(Change::content);
}

void TextLayer::setFont(const Font& font) {
    assign(font_, font, Change::content);
}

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
