#include <gtest/gtest.h>

#include <QImage>
#include <QTextLayout>
#include <ostream>
#include <string>
#include <vector>

#include "gfx_test_support.h"
#include "render/gfx/direct_shaper.h"
#include "render/gfx/text_layer.h"

namespace orvanta::gfx {
namespace {

const QImage& device() {
    static const QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    return image;
}

// The glyphs and their places, to the bit.
struct Glyphs {
    QList<quint32> indexes;
    QList<QPointF> places;
    double advance = 0;

    bool operator==(const Glyphs&) const = default;
};

void PrintTo(const Glyphs& glyphs, std::ostream* out) {
    *out << "advance " << glyphs.advance << ":";
    for (qsizetype i = 0; i < glyphs.indexes.size(); ++i) {
        *out << " " << glyphs.indexes[i] << "@" << glyphs.places[i].x();
    }
}

Glyphs glyphsOf(const ShapedLine& line) {
    Glyphs glyphs;
    glyphs.advance = line.advance;
    for (const QGlyphRun& run : line.runs) {
        glyphs.indexes += run.glyphIndexes();
        glyphs.places += run.positions();
    }
    return glyphs;
}

// One step of what a person does to a typing run: letters typed (a pasted word is several at once) or
// one taken back.
struct Step {
    QString typed;
    bool back = false;
};

std::vector<Step> typing(const QString& text) {
    std::vector<Step> steps;
    for (const QChar c : text) {
        steps.push_back({QString(c)});
    }
    return steps;
}

// Lines made from the last ones by a key give what a line shaped whole gives, glyph for glyph and point
// for point, through runs that grow, reach the limit and drop their first letter at every key, take a
// letter back, and take a pasted word; and most keys shape only the run's end again.
TEST(DirectShaper, ALineMadeFromTheLastGivesWhatShapingItWholeGives) {
    constexpr qsizetype limit = 24;  // as the pill's typing run keeps
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    std::vector<Case> cases{
        {"kerning and ligatures", typing("AVAWAY To fi ffi office Tyvek WAVE")},
        {"contextual arrows and figures", typing("12:30 -> 1/2 => x <- y --> 3x4")},
        // Between figures the face draws x as a multiplication sign: the letter cut off in front changes
        // the glyph after it.
        {"context cut off in front", typing("3x4 apples 5x6 pears and 7x8 plums")},
        {"accents", typing(QString::fromUtf8("Tšćž café naïve Ærø façade"))},
        {"Cyrillic", typing(QString::fromUtf8("Привет мир, как дела сегодня"))},
        {"Greek", typing(QString::fromUtf8("Καλημέρα κόσμε και φίλοι"))},
    };
    std::vector<Step> edits = typing("hello wor");
    edits.push_back({{}, true});
    edits.push_back({{}, true});
    edits.push_back({QStringLiteral("rld")});
    edits.push_back({QStringLiteral(" Pasted words")});
    for (const Step& step : typing(" and fi")) {
        edits.push_back(step);
    }
    edits.push_back({{}, true});
    edits.push_back({QStringLiteral("fl")});
    cases.push_back({"taken back and pasted", edits});

    for (const Font& font : {Font{"Inter", 600, 19}, Font{"Inter", 400, 13}, Font{"Inter", 700, 38},
                             Font{"DejaVu Sans", 400, 12}}) {
        const QFont qt = qtFont(font, device());
        auto shaper = DirectShaper::make(qt, device());
        ASSERT_TRUE(shaper) << font.family.toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + font.family.toStdString() + " " +
                         std::to_string(font.size));
            QString line;
            int steps = 0;
            int reusing = 0;
            for (const Step& step : c.steps) {
                if (step.back) {
                    line.chop(1);
                } else {
                    line += step.typed;
                }
                if (line.size() > limit) {
                    line.remove(0, line.size() - limit);
                }
                if (line.isEmpty()) {
                    continue;
                }
                SCOPED_TRACE(line.toStdString());
                const std::optional<ShapedLine> made = shaper->shape(line);
                const auto whole = DirectShaper::make(qt, device());
                ASSERT_TRUE(whole);
                const std::optional<ShapedLine> shaped = whole->shape(line);
                ASSERT_EQ(made.has_value(), shaped.has_value());
                if (!made) {
                    continue;
                }
                EXPECT_EQ(whole->reusedGlyphs(), 0u);
                EXPECT_EQ(glyphsOf(*made), glyphsOf(*shaped));
                EXPECT_EQ(made->ascent, shaped->ascent);
                ++steps;
                reusing += shaper->reusedGlyphs() > 0 ? 1 : 0;
            }
            EXPECT_GT(steps, 0);
            // The first key of a run has nothing to take from; a cut that the engine forbids may come now and
            // then.
            EXPECT_GE(reusing * 2, steps);
        }
    }
}

// A line shaped whole is what the toolkit's own layout gives; one that shares nothing with the last takes
// nothing from it.
TEST(DirectShaper, AnUnrelatedLineIsShapedWholeAsTheLayoutShapesIt) {
    const Font font{"Inter", 400, 15};
    const QFont qt = qtFont(font, device());
    auto shaper = DirectShaper::make(qt, device());
    ASSERT_TRUE(shaper);
    for (const QString& line :
         {QStringLiteral("Keyboard"), QStringLiteral("AVAWAY To"), QStringLiteral("Shift")}) {
        SCOPED_TRACE(line.toStdString());
        const std::optional<ShapedLine> made = shaper->shape(line);
        ASSERT_TRUE(made);
        EXPECT_EQ(shaper->reusedGlyphs(), 0u);
        QTextLayout layout(line, qt, &device());
        layout.beginLayout();
        const QTextLine laid = layout.createLine();
        layout.endLayout();
        const QList<QGlyphRun> runs = laid.glyphRuns();
        ASSERT_EQ(runs.size(), 1);
        EXPECT_EQ(made->runs.front().glyphIndexes(), runs.front().glyphIndexes());
        EXPECT_EQ(made->advance, laid.horizontalAdvance());
    }
    // Another script's glyphs, and a face lacking a glyph, are the layout's to shape.
    EXPECT_FALSE(shaper->shape(QString::fromUtf8("abc 漢字")));
    EXPECT_FALSE(shaper->shape(QString::fromUtf8("שלום")));
}

}  // namespace
}  // namespace orvanta::gfx
