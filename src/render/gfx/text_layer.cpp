#include "render/gfx/text_layer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <vector>

#include "render/gfx/direct_shaper.h"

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
    // Nearly every string is one line: it is not run through the expression.
    const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
    });
    if (!breaks) {
        return {text};
    }
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|[\n\r\u2028\u2029]"));
    return text.split(lineBreaks);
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

// Fonts and shaped lines are kept per thread: Qt's fonts and their engines belong to the thread that
// resolved them.
constexpr std::size_t shapedLimit = 256;

struct FontKey {
    QString family;
    int weight = 0;
    double size = 0;
    int dpi = 0;

    bool operator<(const FontKey& other) const {
        return std::tie(family, weight, size, dpi) <
               std::tie(other.family, other.weight, other.size, other.dpi);
    }
};

// Lines are shaped once, by their measure and again by their drawing, which follows it on every key of a
// typing run: the runs draw the very glyphs at the very places the painter's own text drawing would.

struct ResolvedFont {
    QFont font;
    double ascent = 0;
    double lineSpacing = 0;
    // None where the face could not be read.
    std::unique_ptr<DirectShaper> direct;
};

struct Shaping {
    std::map<FontKey, ResolvedFont> fonts;
    std::map<std::pair<FontKey, QString>, ShapedLine> lines;
};

Shaping& shaping() {
    thread_local Shaping perThread;
    // Glyph runs hold font engines: they go while the application's fonts are still there to take them.
    static const bool letGoAtQuit = [] {
        qAddPostRoutine([] {
            shaping().lines.clear();
            shaping().fonts.clear();
        });
        return true;
    }();
    (void)letGoAtQuit;
    return perThread;
}

FontKey fontKey(const Font& font, const QPaintDevice& device) {
    return {font.family, font.weight, font.size, device.logicalDpiY()};
}

const ResolvedFont& resolvedFont(const Font& font, const QPaintDevice& device) {
    auto& fonts = shaping().fonts;
    FontKey key = fontKey(font, device);
    if (const auto it = fonts.find(key); it != fonts.end()) {
        return it->second;
    }
    if (fonts.size() >= shapedLimit) {
        fonts.clear();
    }
    QFont qt = qtFont(font, device);
    const QFontMetricsF metrics(qt, &device);
    std::unique_ptr<DirectShaper> direct = DirectShaper::make(qt, device);
    return fonts
        .emplace(std::move(key),
                 ResolvedFont{std::move(qt), metrics.ascent(), metrics.lineSpacing(), std::move(direct)})
        .first->second;
}

const ShapedLine& shapedLine(const QString& line, const Font& font, const QPaintDevice& device) {
    auto& lines = shaping().lines;
    auto key = std::make_pair(fontKey(font, device), line);
    if (const auto it = lines.find(key); it != lines.end()) {
        return it->second;
    }
    if (lines.size() >= shapedLimit) {
        lines.clear();
    }
    const ResolvedFont& resolved = resolvedFont(font, device);
    if (resolved.direct) {
        if (std::optional<ShapedLine> shaped = resolved.direct->shape(line)) {
            return lines.emplace(std::move(key), std::move(*shaped)).first->second;
        }
    }
    QTextLayout layout(line, resolved.font, &device);
    layout.beginLayout();
    const QTextLine laid = layout.createLine();
    layout.endLayout();
    ShapedLine shaped{laid.horizontalAdvance(), laid.ascent(), laid.glyphRuns()};
    return lines.emplace(std::move(key), std::move(shaped)).first->second;
}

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

void dropTextCaches() {
    Shaping& own = shaping();
    // The lines first: their glyph runs hold the fonts' faces too.
    own.lines.clear();
    own.fonts.clear();
    auto& shared = measured();
    std::lock_guard guard(shared.lock);
    shared.lines.clear();
    shared.fonts.clear();
}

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
    const LineMetrics measure{shapedLine(line, font, measuringDevice()).advance, metrics.ascent(),
                              metrics.descent()};
    if (shared.lines.size() >= measuredLimit) {
        shared.lines.clear();
    }
    shared.lines.emplace(std::move(key), measure);
    return measure;
}

std::optional<double> sameDrawingBefore(const QString& before, const QString& now, const Font& font) {
    if (before.isEmpty() || now.isEmpty() || lines(before).size() != 1 || lines(now).size() != 1) {
        return std::nullopt;
    }
    // Pictures are drawn into images; the kept lines are those of that device. Copied: shaping the next
    // line may let the kept ones go.
    const ShapedLine was = shapedLine(before, font, measuringDevice());
    const ShapedLine& is = shapedLine(now, font, measuringDevice());
    // The line's place in its bounds follows its ascent, which a glyph of a fallback face can raise.
    if (was.ascent != is.ascent) {
        return std::nullopt;
    }
    // The glyphs of both, run by run in drawing order, alike up to the first that differs: those from it
    // on, of either line, are what changed.
    struct At {
        qsizetype run = 0;
        qsizetype glyph = 0;
    };
    At first{};
    while (first.run < was.runs.size() && first.run < is.runs.size()) {
        const QGlyphRun& a = was.runs[first.run];
        const QGlyphRun& b = is.runs[first.run];
        if (a.rawFont() != b.rawFont() || a.flags() != b.flags()) {
            first.glyph = 0;
            break;
        }
        const QList<quint32> ai = a.glyphIndexes(), bi = b.glyphIndexes();
        const QList<QPointF> ap = a.positions(), bp = b.positions();
        qsizetype g = 0;
        while (g < ai.size() && g < bi.size() && ai[g] == bi[g] && ap[g] == bp[g]) {
            ++g;
        }
        if (g < ai.size() || g < bi.size()) {
            first.glyph = g;
            break;
        }
        ++first.run;
    }
    if (first.run == 0 && first.glyph == 0) {
        return std::nullopt;
    }
    // The leftmost ink of what changed, and of every glyph after it.
    double kept = std::numeric_limits<double>::infinity();
    bool any = false;
    for (const ShapedLine* line : {&was, &is}) {
        for (qsizetype run = first.run; run < line->runs.size(); ++run) {
            const QGlyphRun& glyphs = line->runs[run];
            const QRawFont raw = glyphs.rawFont();
            const QList<quint32> indexes = glyphs.glyphIndexes();
            const QList<QPointF> positions = glyphs.positions();
            for (qsizetype g = run == first.run ? first.glyph : 0; g < indexes.size(); ++g) {
                const QRectF ink = raw.boundingRect(indexes[g]);
                kept = std::min(kept, positions[g].x() + std::min(0.0, ink.left()));
                any = true;
            }
        }
    }
    if (!any) {
        return std::nullopt;
    }
    return std::max(0.0, kept);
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
    const QPaintDevice& device = *painter.device();
    const ResolvedFont& font = resolvedFont(font_, device);
    const double lineSpacing = font.lineSpacing;
    double baseline = font.ascent;
    painter.setWorldTransform(space.uprightToLocal, true);
    painter.setClipRect(QRectF(QPointF(0, 0), space.bounds.size()), Qt::IntersectClip);
    painter.setPen(state.foregroundColor);
    for (const QString& line : lines(string_)) {
        const ShapedLine& shaped = shapedLine(line, font_, device);
        for (const QGlyphRun& run : shaped.runs) {
            painter.drawGlyphRun(QPointF(0, baseline - shaped.ascent), run);
        }
        baseline += lineSpacing;
    }
}

}  // namespace orvanta::gfx
