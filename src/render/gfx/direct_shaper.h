#pragma once
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

namespace orvanta::gfx {

// A shaped line: its glyph runs, drawn with their baseline `ascent` below the line's top.
struct ShapedLine {
    double advance = 0;
    double ascent = 0;  // of the line, fallback faces included
    QList<QGlyphRun> runs;
};

// The shaping engine the toolkit's own layout runs, called on the tables of the face the painter draws a
// font's text with. A line in that face alone, left to right in one script, is most of what is typed;
// laying it out through the toolkit's text layout first itemises it, finds its line breaks and gathers
// its runs, and a fresh line of a typing run paid that on every key, from caches the pause before the
// key had emptied. Shaped here it comes out glyph for glyph and point for point as the layout gives it:
// the engine's glyphs and its adjustments between them (kerning), on the toolkit's own advance of
// each glyph. Anything else (another face's glyphs, marks placed on letters, right to left, controls)
// is left to the layout.
//
// A typed key makes a line that is the last one with a letter more, and at the typing run's limit its
// first letter less: such a line takes the glyphs it shares with a line shaped just before and shapes
// again only from the last place where the engine says both ends may be cut without changing what
// shaping the whole line gives (its unsafe-to-break and unsafe-to-concat marks). A face that kerns and
// substitutes by context marks nearly every letter, so that place is mostly the last space: the word
// being typed is shaped again, not the line.
class DirectShaper {
public:
    // None where the face's tables cannot be read or the layout would not draw in that face alone.
    static std::unique_ptr<DirectShaper> make(const QFont& font, const QPaintDevice& device);
    ~DirectShaper();
    DirectShaper(const DirectShaper&) = delete;
    DirectShaper& operator=(const DirectShaper&) = delete;

    // None where the layout is needed (see above).
    std::optional<ShapedLine> shape(const QString& line);
    // How many glyphs the last shape() took from a line shaped before.
    std::size_t reusedGlyphs() const { return reused_; }

private:
    struct Glyph {
        quint32 index = 0;
        std::int32_t xAdvance = 0;  // the engine's, in 1/64 pixel
        unsigned cluster = 0;
        unsigned flags = 0;
    };
    struct Recent {
        QString text;
        // The engine's script tag.
        std::uint32_t script = 0;
        std::vector<Glyph> glyphs;
    };
    struct Advance {
        double toolkit = 0;
        std::int32_t engine = 0;
        bool known = false;
    };
    struct Handles;

    explicit DirectShaper(QRawFont raw);
    bool shapeSpan(const QString& line, qsizetype from, std::uint32_t script, std::vector<Glyph>& into);
    bool reuse(const QString& line, std::uint32_t script, std::vector<Glyph>& into);
    void remember(const QString& line, std::uint32_t script, const std::vector<Glyph>& glyphs);
    const Advance& advance(quint32 glyph);

    // Declared first: the face reads its tables from it until it goes.
    QRawFont raw_;
    std::unique_ptr<Handles> handles_;
    unsigned glyphs_ = 0;
    double ascent_ = 0;
    std::vector<Advance> advances_;
    // The lines shaped last, the newest first.
    std::vector<Recent> recent_;
    std::size_t reused_ = 0;
};

}  // namespace orvanta::gfx
