#include "render/render_caches.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRawFont>

#include "render/board/pixel_glyphs.h"
#include "render/gfx/fill_cache.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/shadow_cache.h"
#include "render/gfx/shared_pictures.h"
#include "render/gfx/text_layer.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/symbol_images.h"
#include "support/gui_test_support.h"

namespace orvanta {
namespace {

QImage filled(QRgb colour) {
    QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// A pill's outline: straight across the middle, so that its fill and its shadow are kept narrow.
QPainterPath pill(double width) {
    QPainterPath path;
    path.addRoundedRect(QRectF(4, 4, width, 40), 20, 20);
    return path;
}

// Every cache the renderers share, as a window's looks fill it: what no layer holds any more goes once
// the window has, what the overlay still draws stays.
TEST(RenderCaches, WhatNoOneHoldsGoesAndWhatIsDrawnStays) {
    const struct Cache {
        const char* name;
        // Makes one entry that the returned picture holds, and one that nothing holds.
        std::function<QImage()> fill;
        std::function<std::size_t()> kept;
    } caches[] = {
        {"shared pictures",
         [] {
             gfx::SharedPictures::share(filled(qRgba(1, 2, 3, 255)));
             return gfx::SharedPictures::share(filled(qRgba(4, 5, 6, 255)));
         },
         gfx::SharedPictures::kept},
        {"shadows",
         [] {
             gfx::ShadowCache::shadow(pill(200), QSize(260, 60), 4, QColor(0, 0, 0, 90));
             return gfx::ShadowCache::parts(pill(200), QSize(260, 60), 4, QColor(0, 0, 40, 90)).small;
         },
         gfx::ShadowCache::kept},
        {"narrow fills",
         [] {
             EXPECT_FALSE(
                 gfx::FillCache::stretchedFill(pill(300), QTransform(), QSize(320, 60), QColor(7, 8, 9))
                     .isNull());
             return QImage();
         },
         gfx::FillCache::kept},
        {"symbols",
         [] {
             SymbolImages::image("globe", 12, 500, {0, 0, 1, 1}, 2);
             return SymbolImages::image("globe", 12, 500, {1, 0, 0, 1}, 2).value_or(QImage());
         },
         SymbolImages::kept},
        {"dot-matrix legends",
         [] {
             PixelGlyphs::image("Q", 14, 400, {0, 0, 1, 1});
             return PixelGlyphs::image("Q", 14, 400, {0, 1, 0, 1}).value_or(PixelGlyphs::Image{}).image;
         },
         PixelGlyphs::cachedImages},
    };
    std::vector<QImage> held;
    for (const Cache& cache : caches) {
        held.push_back(cache.fill());
        EXPECT_GE(cache.kept(), held.back().isNull() ? 1u : 2u) << cache.name;
    }
    RenderCaches::dropUnused();
    for (std::size_t i = 0; i < std::size(caches); ++i) {
        SCOPED_TRACE(caches[i].name);
        EXPECT_EQ(caches[i].kept(), held[i].isNull() ? 0u : 1u);
    }
    EXPECT_EQ(PixelGlyphs::cachedMasks(), 0u);
    // What stays is what was held: asked again, the same picture.
    EXPECT_EQ(gfx::SharedPictures::share(filled(qRgba(4, 5, 6, 255))).cacheKey(), held[0].cacheKey());
    EXPECT_EQ(SymbolImages::image("globe", 12, 500, {1, 0, 0, 1}, 2)->cacheKey(), held[3].cacheKey());
}

// The legends' measures of a closed window's layouts go with its pictures; measured again, a line, a
// font and a fitted text come out as before.
TEST(RenderCaches, LegendMeasuresGoAndComeBackTheSame) {
    const gfx::Font font = LegendMetrics::font(LegendFont::system, 600, 13);
    auto measure = [&] {
        return std::make_tuple(
            LegendMetrics::line("Caps Lock", font), LegendMetrics::measures(font),
            LegendMetrics::fit("Scroll Lock", LegendFont::system, 600, 13, QSizeF(40, 16)));
    };
    const auto before = measure();
    RenderCaches::dropUnused();
    EXPECT_EQ(measure(), before);
    RenderCaches::dropUnused();
    EXPECT_EQ(measure(), before);
}

// Each look tints and lays out its own: the caches keyed by look stay within their bounds however many
// looks come and go.
TEST(RenderCaches, ManyLooksStayWithinTheBounds) {
    const struct {
        const char* name;
        std::function<void(int)> draw;
        std::function<std::size_t()> kept;
        std::size_t bound;
    } caches[] = {
        {"symbols",
         [](int look) {
             SymbolImages::image("globe", 10 + look / 64.0, 500, {0, 0, 1, 1}, 1);
         },
         SymbolImages::kept, SymbolImages::imageLimit},
        {"dot-matrix masks", [](int look) { PixelGlyphs::mask("K" + std::to_string(look), 14); },
         PixelGlyphs::cachedMasks, PixelGlyphs::maskLimit},
        {"shadows",
         [](int look) {
             gfx::ShadowCache::shadow(pill(200), QSize(260, 60), 4, QColor(0, 0, look % 256, 90));
         },
         gfx::ShadowCache::kept, gfx::ShadowCache::keptLimit},
    };
    for (const auto& cache : caches) {
        SCOPED_TRACE(cache.name);
        for (int look = 0; look < static_cast<int>(cache.bound) + 40; ++look) {
            cache.draw(look);
            ASSERT_LE(cache.kept(), cache.bound) << look;
        }
    }
}

// The toolkit's caches go while the overlay's text is still up: a face held since before, and the
// overlay's own shaping of a line (its fonts and shaped lines let go with them), give the same as
// before; a style's pixmap goes.
TEST(RenderCaches, TheToolkitsCachesGoAndHeldFacesStillDraw) {
    QFont face(QStringLiteral("DejaVu Sans"));
    face.setPixelSize(17);
    const gfx::Font font{QStringLiteral("DejaVu Sans"), 400, 15};
    auto draw = [&] {
        QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        painter.setFont(face);
        painter.drawText(QPointF(4, 28), QStringLiteral("Orvanta 1234 ⌘"));
        return image;
    };
    const QImage drawn = draw();
    const gfx::LineMetrics measured = gfx::measureLine(QStringLiteral("typed caption"), font);
    // A legend as the overlay draws it: one line shaped directly, one the toolkit's layout shapes.
    gfx::TextLayer legend;
    legend.setFrame({0, 0, 150, 40});
    legend.setString(QStringLiteral("Shift\nعربي ⇧"));
    legend.setFont(font);
    legend.setForegroundColor(Qt::white);
    auto drawLegend = [&] { return gfx::renderImage(legend, {150, 40}, 2); };
    const QImage legendDrawn = drawLegend();
    QPixmap control(8, 8);
    control.fill(Qt::red);
    const QString key = QStringLiteral("orvanta-style-control");
    ASSERT_TRUE(QPixmapCache::insert(key, control));

    RenderCaches::dropToolkitCaches();

    QPixmap found;
    EXPECT_FALSE(QPixmapCache::find(key, &found));
    EXPECT_EQ(draw(), drawn);
    const gfx::LineMetrics again = gfx::measureLine(QStringLiteral("typed caption"), font);
    EXPECT_EQ(again.width, measured.width);
    EXPECT_EQ(again.ascent, measured.ascent);
    EXPECT_EQ(drawLegend(), legendDrawn);
    // Twice in a row, with nothing drawn between, is as safe.
    RenderCaches::dropToolkitCaches();
    EXPECT_EQ(draw(), drawn);
    EXPECT_EQ(drawLegend(), legendDrawn);
}

// A font alive across the drops (as the application's is, held by every widget) draws in a face
// resolved anew after each: the faces it drew in before, with the glyphs a window left in them, are not
// kept for it. The second drop is the one that counts: the first leaves the font resolved outside the
// toolkit's cache, where a clear alone never reached again.
TEST(RenderCaches, AFontKeptAcrossTheDropsResolvesItsFaceAnew) {
    QFont kept(QStringLiteral("DejaVu Sans"));
    kept.setPixelSize(23);
    auto draw = [&] {
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        QPainter painter(&image);
        painter.setFont(kept);
        painter.drawText(QPointF(4, 30), QStringLiteral("Theme Studio"));
        return image;
    };
    const QImage drawn = draw();
    for (int drop = 1; drop <= 3; ++drop) {
        SCOPED_TRACE(drop);
        const QRawFont before = QRawFont::fromFont(kept);
        ASSERT_TRUE(before.isValid());
        RenderCaches::dropToolkitCaches();
        const QRawFont after = QRawFont::fromFont(kept);
        EXPECT_FALSE(after == before) << "the face resolved before the drop is still the font's";
        EXPECT_EQ(draw(), drawn);
    }
}

}  // namespace
}  // namespace orvanta
