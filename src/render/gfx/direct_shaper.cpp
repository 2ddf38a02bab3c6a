#include "render/gfx/direct_shaper.h"

#include <hb-ot.h>
#include <hb.h>

#include <QByteArray>
#include <QPaintDevice>
#include <QPointF>
#include <QTextLayout>
#include <algorithm>

namespace orvanta::gfx {

namespace {

template <typename T, void (*destroy)(T*)>
struct HarfBuzzFree {
    void operator()(T* object) const { destroy(object); }
};
template <typename T, void (*destroy)(T*)>
using HarfBuzzHandle = std::unique_ptr<T, HarfBuzzFree<T, destroy>>;

// The lines kept to take glyphs from, and how many letters a new line may have dropped from the front
// of one of them: a typing run at its limit drops one a key, a pasted word or a dead key's pair a few.
constexpr std::size_t recentLines = 4;
constexpr qsizetype droppedAtMost = 8;
// Places to cut tried from the end, each shaping what follows it, before the line is shaped whole.
constexpr int cutsTried = 3;

// The one script of a line, or none where it mixes scripts or holds one the engine is not called for.
std::optional<hb_script_t> lineScript(const QString& line) {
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
    return script;
}

qsizetype commonHead(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

}  // namespace

struct DirectShaper::Handles {
    HarfBuzzHandle<hb_face_t, hb_face_destroy> face;
    HarfBuzzHandle<hb_font_t, hb_font_destroy> font;
    HarfBuzzHandle<hb_buffer_t, hb_buffer_destroy> buffer;
};

std::unique_ptr<DirectShaper> DirectShaper::make(const QFont& font, const QPaintDevice& device) {
    QRawFont raw = QRawFont::fromFont(QFont(font, &device));
    if (!raw.isValid() || !(raw.pixelSize() > 0)) {
        return nullptr;
    }
    auto shaper = std::unique_ptr<DirectShaper>(new DirectShaper(std::move(raw)));
    if (!shaper->handles_->font || shaper->glyphs_ == 0) {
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

DirectShaper::DirectShaper(QRawFont raw) : raw_(std::move(raw)), handles_(std::make_unique<Handles>()) {
    // HarfBuzz asks for each table once and keeps it with the face.
    handles_->face.reset(hb_face_create_for_tables(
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
    hb_face_set_upem(handles_->face.get(), static_cast<unsigned>(raw_.unitsPerEm()));
    glyphs_ = hb_face_get_glyph_count(handles_->face.get());
    handles_->font.reset(hb_font_create(handles_->face.get()));
    hb_ot_font_set_funcs(handles_->font.get());
    const int scale = static_cast<int>(std::lround(raw_.pixelSize() * 64));
    hb_font_set_scale(handles_->font.get(), scale, scale);
    handles_->buffer.reset(hb_buffer_create());
    advances_.resize(glyphs_);
}

DirectShaper::~DirectShaper() = default;

const DirectShaper::Advance& DirectShaper::advance(quint32 glyph) {
    Advance& known = advances_[glyph];
    if (!known.known) {
        QPointF toolkit;
        raw_.advancesForGlyphIndexes(&glyph, &toolkit, 1, QRawFont::SeparateAdvances);
        known.toolkit = toolkit.x();
        known.engine = hb_font_get_glyph_h_advance(handles_->font.get(), glyph);
        known.known = true;
    }
    return known;
}

bool DirectShaper::shapeSpan(const QString& line, qsizetype from, std::uint32_t script,
                             std::vector<Glyph>& into) {
    hb_buffer_t* buffer = handles_->buffer.get();
    hb_buffer_clear_contents(buffer);
    // The whole line is the text, so that what lies before `from` is the span's context, as it is when
    // the whole line is shaped; clusters count from the line's start.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(line.utf16()),
                        static_cast<int>(line.size()), static_cast<unsigned>(from),
                        static_cast<int>(line.size() - from));
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, static_cast<hb_script_t>(script));
    hb_buffer_set_language(buffer, hb_language_get_default());
    // The marks change no glyph; they say where the next line may be cut.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRODUCE_UNSAFE_TO_CONCAT);
    hb_shape(handles_->font.get(), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned i = 0; i < count; ++i) {
        const hb_glyph_info_t& info = infos[i];
        const hb_glyph_position_t& position = positions[i];
        // Glyph 0 is the face's lack of one: the layout would take another face there.
        if (info.codepoint == 0 || info.codepoint >= glyphs_ || position.x_offset != 0 ||
            position.y_offset != 0 || position.y_advance != 0) {
            return false;
        }
        into.push_back({info.codepoint, position.x_advance, info.cluster,
                        static_cast<unsigned>(hb_glyph_info_get_glyph_flags(&info))});
    }
    return true;
}

bool DirectShaper::reuse(const QString& line, std::uint32_t script, std::vector<Glyph>& into) {
    const Recent* base = nullptr;
    qsizetype dropped = 0;
    qsizetype shared = 0;
    for (const Recent& recent : recent_) {
        if (recent.script != script) {
            continue;
        }
        const QStringView text(recent.text);
        for (qsizetype k = 0; k <= std::min(droppedAtMost, text.size() - 1); ++k) {
            const qsizetype common = commonHead(text.mid(k), line);
            if (common > shared) {
                base = &recent;
                dropped = k;
                shared = common;
            }
        }
    }
    if (!base) {
        return false;
    }
    const std::vector<Glyph>& old = base->glyphs;
    const auto clusterOf = [&](std::size_t i) { return static_cast<qsizetype>(old[i].cluster); };

    // The new line starts where a cluster of the old one did, and the engine allows a cut there.
    std::size_t first = 0;
    while (first < old.size() && clusterOf(first) < dropped) {
        ++first;
    }
    if (first == old.size() || clusterOf(first) != dropped ||
        (dropped > 0 && (old[first].flags & HB_GLYPH_FLAG_UNSAFE_TO_BREAK))) {
        return false;
    }
    // The old glyphs are kept up to a cluster that begins within the shared text and before the new
    // line's end, where both the old line and the newly shaped rest are clear of the concat mark.
    int tried = 0;
    for (std::size_t cut = old.size() - 1; cut > first && tried < cutsTried; --cut) {
        const qsizetype at = clusterOf(cut);
        if (at == clusterOf(cut - 1) || at - dropped > shared || at - dropped >= line.size()) {
            continue;
        }
        if (old[cut].flags & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT) {
            continue;
        }
        ++tried;
        std::vector<Glyph> rest;
        if (!shapeSpan(line, at - dropped, script, rest)) {
            return false;
        }
        if (rest.empty() || (rest.front().flags & HB_GLYPH_FLAG_UNSAFE_TO_CONCAT)) {
            continue;
        }
        into.clear();
        into.reserve(cut - first + rest.size());
        for (std::size_t i = first; i < cut; ++i) {
            Glyph glyph = old[i];
            glyph.cluster -= static_cast<unsigned>(dropped);
            into.push_back(glyph);
        }
        into.insert(into.end(), rest.begin(), rest.end());
        reused_ = cut - first;
        return true;
    }
    return false;
}

void DirectShaper::remember(const QString& line, std::uint32_t script, const std::vector<Glyph>& glyphs) {
    const auto same = std::find_if(recent_.begin(), recent_.end(),
                                   [&](const Recent& recent) { return recent.text == line; });
    if (same != recent_.end()) {
        recent_.erase(same);
    } else if (recent_.size() >= recentLines) {
        recent_.pop_back();
    }
    recent_.insert(recent_.begin(), Recent{line, script, glyphs});
}

std::optional<ShapedLine> DirectShaper::shape(const QString& line) {
    reused_ = 0;
    if (line.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<hb_script_t> script = lineScript(line);
    if (!script) {
        return std::nullopt;
    }
    std::vector<Glyph> glyphs;
    if (!reuse(line, *script, glyphs)) {
        reused_ = 0;
        glyphs.clear();
        if (!shapeSpan(line, 0, *script, glyphs)) {
            return std::nullopt;
        }
    }
    remember(line, *script, glyphs);

    QList<quint32> indexes;
    QList<QPointF> places;
    indexes.reserve(static_cast<qsizetype>(glyphs.size()));
    places.reserve(static_cast<qsizetype>(glyphs.size()));
    // Summed from the line's start glyph by glyph, as for a line shaped whole: the same places to the bit.
    double x = 0;
    for (const Glyph& glyph : glyphs) {
        indexes.push_back(glyph.index);
        places.push_back(QPointF(x, ascent_));
        const Advance& own = advance(glyph.index);
        x += own.toolkit + static_cast<double>(glyph.xAdvance - own.engine) / 64.0;
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(indexes);
    run.setPositions(places);
    return ShapedLine{x, ascent_, {run}};
}

}  // namespace orvanta::gfx
