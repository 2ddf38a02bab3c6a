#include "render/gfx/text_layer.h"

#include <hb-ot.h>
#include <hb.h>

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

// A line shaped once, by its measure and again by its drawing, which follows it on every key of a
// typing run: the runs draw the very glyphs at the very places the painter's own text drawing would.
struct ShapedLine {
    double advance = 0;
    double ascent = 0;  // of the line, fallback faces included; the runs' baseline lies this far down
    QList<QGlyphRun> runs;
};

template <typename T, void (*destroy)(T*)>
struct HarfBuzzFree {
    void operator()(T* object) const { destroy(object); }
};
template <typename T, void (*destroy)(T*)>
using HarfBuzzHandle = std::unique_ptr<T, HarfBuzzFree<T, destroy>>;

// The shaping engine the toolkit's own layout runs, called on the tables of the face the painter draws a
// font's text with. A line in that face alone, left to right in one script, is most of what is typed;
// laying it out through the toolkit's text layout first itemises it, finds its line breaks and gathers
// its runs, and a fresh line of a typing run paid that on every key, from caches the pause before the
// key had emptied. Shaped here it comes out glyph for glyph and point for point as the layout gives it:
// the engine's glyphs and its adjustments between them (kerning), on the toolkit's own advance of
// each glyph. Anything else (another face's glyphs, marks placed on letters, right to left, controls)
// is left to the layout.
class DirectShaper {
public:
    static std::unique_ptr<DirectShaper> make(const QFont& font, const QPaintDevice& device) {
        QRawFont raw = QRawFont::fromFont(QFont(font, &device));
        if (!raw.isValid() || !(raw.pixelSize() > 0)) {
            return nullptr;
        }
        auto shaper = std::unique_ptr<DirectShaper>(new DirectShaper(std::move(raw)));
        if (!shaper->font_ || shaper->glyphs_ == 0) {
            return nullptr;
        }
        // The baseline of a line of this face's glyphs, as the layout puts it.
        QTextLayout layout(QStringLiteral("x"), font, &device);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = line.glyphRuns();
        if (runs.size() != 1 || runs.front().rawFont() != shaper->raw_) {
            return nullptr;
        }
        shaper->ascent_ = line.ascent();
        return shaper;
    }

    std::optional<ShapedLine> shape(const QString& line) {
        if (line.isEmpty()) {
            return std::nullopt;
        }
        hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
        hb_script_t script = HB_SCRIPT_COMMON;
        for (const char32_t c : line.toUcs4()) {
            if (!QChar::isPrint(c)) {
                return std::nullopt;
            }
            const hb_script_t of = hb_unicode_script(unicode, c);
            if (of == HB_SCRIPT_COMMON || of == HB_SCRIPT_INHERITED) {
                continue;
            }
            if ((of != HB_SCRIPT_LATIN && of != HB_SCRIPT_GREEK && of != HB_SCRIPT_CYRILLIC) ||
                (script != HB_SCRIPT_COMMON && of != script)) {
                return std::nullopt;
            }
            script = of;
        }
        hb_buffer_t* buffer = buffer_.get();
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(line.utf16()),
                            static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(buffer, script);
        hb_buffer_set_language(buffer, hb_language_get_default());
        hb_shape(font_.get(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        QList<quint32> indexes;
        QList<QPointF> places;
        indexes.reserve(count);
        places.reserve(count);
        double x = 0;
        for (unsigned i = 0; i < count; ++i) {
            const hb_glyph_info_t& info = infos[i];
            const hb_glyph_position_t& position = positions[i];
            // Glyph 0 is the face's lack of one: the layout would take another face there.
            if (info.codepoint == 0 || info.codepoint >= glyphs_ || position.x_offset != 0 ||
                position.y_offset != 0 || position.y_advance != 0) {
                return std::nullopt;
            }
            indexes.push_back(info.codepoint);
            places.push_back(QPointF(x, ascent_));
            const Advance& own = advance(info.codepoint);
            x += own.toolkit + static_cast<double>(position.x_advance - own.engine) / 64.0;
        }
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(indexes);
        run.setPositions(places);
        return ShapedLine{x, ascent_, {run}};
    }

private:
    explicit DirectShaper(QRawFont raw) : raw_(std::move(raw)) {
        // HarfBuzz asks for each table once and keeps it with the face.
        face_.reset(hb_face_create_for_tables(
            [](hb_face_t*, hb_tag_t tag, void* data) -> hb_blob_t* {
                const char name[4] = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
                auto* bytes = new QByteArray(static_cast<QRawFont*>(data)->fontTable(name));
                if (bytes->isEmpty()) {
                    delete bytes;
                    return nullptr;
                }
                return hb_blob_create(bytes->constData(), static_cast<unsigned>(bytes->size()),
                                      HB_MEMORY_MODE_READONLY, bytes,
                                      [](void* kept) { delete static_cast<QByteArray*>(kept); });
            },
            &raw_, nullptr));
        hb_face_set_upem(face_.get(), static_cast<unsigned>(raw_.unitsPerEm()));
        glyphs_ = hb_face_get_glyph_count(face_.get());
        font_.reset(hb_font_create(face_.get()));
        hb_ot_font_set_funcs(font_.get());
        const int scale = static_cast<int>(std::lround(raw_.pixelSize() * 64));
        hb_font_set_scale(font_.get(), scale, scale);
        buffer_.reset(hb_buffer_create());
        advances_.resize(glyphs_);
    }

    struct Advance {
        double toolkit = std::numeric_limits<double>::quiet_NaN();
        hb_position_t engine = 0;
    };
    const Advance& advance(hb_codepoint_t glyph) {
        Advance& known = advances_[glyph];
        if (std::isnan(known.toolkit)) {
            const quint32 index = glyph;
            QPointF toolkit;
            raw_.advancesForGlyphIndexes(&index, &toolkit, 1, QRawFont::SeparateAdvances);
            known.toolkit = toolkit.x();
            known.engine = hb_font_get_glyph_h_advance(font_.get(), glyph);
        }
        return known;
    }

    // Declared first: the face reads its tables from it until it goes.
    QRawFont raw_;
    HarfBuzzHandle<hb_face_t, hb_face_destroy> face_;
    HarfBuzzHandle<hb_font_t, hb_font_destroy> font_;
    HarfBuzzHandle<hb_buffer_t, hb_buffer_destroy> buffer_;
    unsigned glyphs_ = 0;
    double ascent_ = 0;
    std::vector<Advance> advances_;
};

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
