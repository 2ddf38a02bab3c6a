#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>

#include "caps_test_support.h"
#include "render/board/cap_layer.h"
#include "render/board/cap_text_layer.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/transaction.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/symbol_images.h"

namespace orvanta::testing {
namespace {

LegendItem text(std::string string, double x, double baseline, double size = 16) {
    const gfx::Font font{QStringLiteral("Inter"), 500, size};
    return {LegendItem::Text::set(string, font, LegendMetrics::line(string, font), x, baseline)};
}

LegendItem symbol(QRectF frame) {
    return {LegendItem::Symbol{"command", 12, 400, frame}};
}

LegendItem pixel(std::string string, QRectF frame) {
    return {LegendItem::Pixel{std::move(string), 14, 400, PixelGlyphs::cellSize(14), frame}};
}

CapModel withItems(std::vector<LegendItem> items) {
    CapModel model = squareModel();
    model.items = std::move(items);
    return model;
}

// A legend drawn as a cap's text layer draws it, with tinting allowed or not.
class GlyphLayer final : public gfx::Layer {
public:
    GlyphLayer(QString string, gfx::Font font, bool tintable)
        : string_(std::move(string)), font_(std::move(font)), tintable_(tintable) {}
    void setColour(const QColor& colour) { setForeground(colour); }

protected:
    bool drawsContent() const override { return true; }
    bool contentFollowsForeground() const override { return true; }
    bool contentTintable() const override { return tintable_; }
    void drawContent(QPainter& painter, const gfx::Animatables& state,
                     const gfx::ContentSpace& space) const override {
        const QFont font = gfx::qtFont(font_, *painter.device());
        const QFontMetricsF metrics(font, painter.device());
        painter.setWorldTransform(space.uprightToLocal, true);
        painter.setFont(font);
        painter.setPen(state.foregroundColor);
        painter.drawText(
            QPointF((space.bounds.width() - metrics.horizontalAdvance(string_)) / 2, metrics.ascent()),
            string_);
    }

private:
    QString string_;
    gfx::Font font_;
    bool tintable_;
};

TEST(CapLegends, AOneCharacterLegendChangesColourWithoutBeingDrawnAgainAndLooksTheSame) {
    const std::vector<QString> characters{"A",
                                          "g",
                                          "W",
                                          "1",
                                          "@",
                                          QString::fromUtf8("\u20ac"),
                                          QString::fromUtf8("\u00e9"),
                                          QString::fromUtf8("\u2318"),
                                          QString::fromUtf8("\u2192")};
    const std::vector<gfx::Font> fonts{{QStringLiteral("Inter"), 500, 16},
                                       {QStringLiteral("Inter"), 700, 11.3}};
    const std::vector<QColor> colours{QColor(0, 0, 0),        QColor(255, 255, 255),
                                      QColor(120, 130, 140),  QColor(220, 40, 30, 100),
                                      QColor(10, 200, 90, 3), QColor(250, 250, 250, 200)};
    for (const double scale : {1.0, 2.0}) {
        for (const gfx::Font& font : fonts) {
            for (const QString& character : characters) {
                SCOPED_TRACE(character.toStdString() + " at " + std::to_string(font.size) + " scale " +
                             std::to_string(scale));
                auto tinted = std::make_shared<GlyphLayer>(character, font, true);
                auto drawn = std::make_shared<GlyphLayer>(character, font, false);
                // Each in a tree of its own, off the pixel grid.
                std::vector<std::shared_ptr<gfx::Layer>> roots;
                for (const auto& layer : {tinted, drawn}) {
                    layer->setFrame({3.25, 2.5, 24, 22});
                    layer->setContentsScale(scale);
                    auto root = std::make_shared<gfx::Layer>();
                    root->setGeometryFlipped(true);
                    root->setAnchorPoint({0, 0});
                    root->setBounds({0, 0, 30, 30});
                    root->addChild(layer);
                    roots.push_back(root);
                }
                for (const QColor& colour : colours) {
                    tinted->setColour(colour);
                    drawn->setColour(colour);
                    ASSERT_TRUE(gfx::renderImage(*roots[0], {30, 30}, scale) ==
                                gfx::renderImage(*roots[1], {30, 30}, scale));
                }
                EXPECT_EQ(tinted->rasterizations(), 1);
                EXPECT_EQ(drawn->rasterizations(), static_cast<int>(colours.size()));
            }
        }
    }

    // The board's legends take the same road for one character, and only for one.
    auto legend = [](const char* string) {
        auto layer = std::make_shared<CapTextLayer>();
        layer->setString(QString::fromUtf8(string));
        layer->setFont({QStringLiteral("Inter"), 500, 16});
        layer->setFrame({0, 0, 40, 22});
        for (const QColor& colour : {QColor(255, 255, 255), QColor(90, 90, 90), QColor(0, 0, 0)}) {
            layer->setForegroundColor(colour);
            gfx::renderImage(*layer, {40, 22}, 1);
        }
        return layer->rasterizations();
    };
    EXPECT_EQ(legend("Q"), 1);
    EXPECT_EQ(legend("tab"), 3);
}

TEST(CapLegends, LayersMatchTheItemsByKind) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    const CapModel model = withItems({text("A", 4, 20), symbol({20, 4, 12, 12}), text("B", 4, 36)});
    cap.apply(model, false, false, false);
    EXPECT_EQ(cap.textLayers().size(), 2u);
    EXPECT_EQ(cap.symbolLayers().size(), 1u);
    EXPECT_TRUE(cap.pixelLayers().empty());
    EXPECT_EQ(cap.restImages().size(), 1u);
    EXPECT_EQ(cap.pressedImages().size(), 1u);
    EXPECT_TRUE(cap.restPixelImages().empty());
    EXPECT_TRUE(cap.pressedPixelImages().empty());
    EXPECT_EQ(cap.textLayers()[1]->string(), QStringLiteral("B"));
    EXPECT_EQ(cap.textLayers()[0]->frame(), std::get<LegendItem::Text>(model.items[0].value).frame);
    EXPECT_EQ(cap.symbolLayers()[0]->frame(), QRectF(20, 4, 12, 12));
    EXPECT_EQ(cap.symbolLayers()[0]->contentsGravity(), gfx::ContentsGravity::resizeAspect);
    for (const auto& layer : cap.textLayers()) {
        EXPECT_EQ(layer->parent(), cap.face().get());
    }
}

TEST(CapLegends, RelayoutReusesLayersByPosition) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    cap.apply(withItems({text("A", 4, 20), text("B", 4, 30), text("C", 4, 38)}), false, false, false);
    const auto first = cap.textLayers()[0];
    const auto third = cap.textLayers()[2];
    CapModel one = withItems({text("Q", 4, 20)});
    cap.setModel(one);
    cap.layoutLegends(one);
    ASSERT_EQ(cap.textLayers().size(), 1u);
    EXPECT_EQ(cap.textLayers()[0], first);
    EXPECT_EQ(third->parent(), nullptr);

    CapModel three = withItems({text("X", 4, 20), text("Y", 4, 30), text("Z", 4, 38)});
    cap.setModel(three);
    cap.layoutLegends(three);
    ASSERT_EQ(cap.textLayers().size(), 3u);
    EXPECT_EQ(cap.textLayers()[0], first);
    EXPECT_EQ(cap.face()->children().back(), cap.textLayers()[2]);
    EXPECT_EQ(cap.textLayers()[2]->string(), QStringLiteral("Z"));
}

TEST(CapLegends, NewLayersFollowLegendsShown) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    cap.apply(squareModel(), false, false, false);
    cap.applyFace(std::nullopt, false);
    CapModel model = withItems({text("A", 4, 20)});
    cap.apply(model, false, false, false);
    EXPECT_TRUE(cap.textLayers()[0]->isHidden());
    cap.applyFace(std::nullopt, true);
    EXPECT_FALSE(cap.textLayers()[0]->isHidden());
    model.items.push_back(text("B", 4, 36));
    cap.apply(model, false, false, false);
    EXPECT_FALSE(cap.textLayers()[1]->isHidden());
}

TEST(CapLegends, LitAndRestColoursAndImages) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    const CapModel model =
        withItems({text("A", 4, 20), symbol({20, 4, 12, 12}), pixel("M", {4, 26, 10, 14})});
    cap.apply(model, false, false, false);
    EXPECT_TRUE(near(cap.textLayers()[0]->foregroundColor(), qcolour(model.colours.legend), 0));
    if (cap.restImages()[0]) {
        EXPECT_EQ(cap.symbolLayers()[0]->contents(), *cap.restImages()[0]);
    }
    ASSERT_TRUE(cap.restPixelImages()[0]);
    EXPECT_EQ(cap.pixelLayers()[0]->contents(), *cap.restPixelImages()[0]);

    cap.show(true, false);
    EXPECT_TRUE(near(cap.textLayers()[0]->foregroundColor(), qcolour(model.colours.pressedLegend), 0));
    if (cap.pressedImages()[0]) {
        EXPECT_EQ(cap.symbolLayers()[0]->contents(), *cap.pressedImages()[0]);
    }
    ASSERT_TRUE(cap.pressedPixelImages()[0]);
    EXPECT_EQ(cap.pixelLayers()[0]->contents(), *cap.pressedPixelImages()[0]);
}

TEST(CapLegends, GlowFollowsTheModel) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    CapModel model = withItems({text("A", 4, 20), symbol({20, 4, 12, 12}), pixel("M", {4, 26, 10, 14})});
    cap.apply(model, false, false, false);
    for (const auto& layer : cap.allLayers()) {
        if (layer != cap.side()) {
            EXPECT_EQ(layer->shadowOpacity(), 0);
        }
    }
    model.scale = 2;
    model.legendGlow = Shadow{{1, 1, 0, 0.5}, 4, 1, 1, {}};
    cap.apply(model, false, false, false);
    const std::vector<gfx::Layer*> legends{cap.textLayers()[0].get(), cap.symbolLayers()[0].get(),
                                           cap.pixelLayers()[0].get()};
    for (const auto* layer : legends) {
        EXPECT_EQ(layer->shadowOpacity(), 0.5);
        EXPECT_EQ(layer->shadowRadius(), 4);
        EXPECT_EQ(layer->shadowOffset(), QPointF(2, 2));
    }
}

TEST(CapLegends, PixelLegendsEnlargeWithNearestFiltering) {
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    cap.apply(withItems({pixel("M", {4, 4, 25, 35})}), false, false, false);
    const auto& layer = *cap.pixelLayers()[0];
    EXPECT_EQ(layer.magnificationFilter(), gfx::ContentsFilter::nearest);
    EXPECT_EQ(layer.contentsGravity(), gfx::ContentsGravity::resize);

    // Every drawn pixel is either the cap's fill or the legend colour, with no blend between.
    auto root = flippedRoot(60, 60);
    root->addChild(cap.root());
    const QImage image = render(root);
    const QColor fill = qcolour(ThemeColor::rgb(0x2060C0));
    int ink = 0;
    for (int y = 14; y < 49; ++y) {
        for (int x = 14; x < 39; ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool isInk = near(c, Qt::white, 2);
            EXPECT_TRUE(isInk || near(c, fill, 2)) << x << "," << y;
            ink += isInk;
        }
    }
    // The M's 18 inked cells of 5 × 5 points each.
    EXPECT_EQ(ink, 18 * 25);
    EXPECT_TRUE(near(image.pixelColor(14, 14), Qt::white, 2));
    EXPECT_TRUE(near(image.pixelColor(19, 14), fill, 2));
}

TEST(CapLegends, TextInkWhereTheLayoutPutsIt) {
    auto root = flippedRoot(60, 60);
    const auto capScene = gfx::Scene::make();
    CapLayer cap(capScene);
    root->addChild(cap.root());
    const LegendItem item = text("W", 8, 30, 18);
    cap.apply(withItems({item}), false, false, false);
    const QImage image = render(root);
    const QRectF ink = std::get<LegendItem::Text>(item.value).ink.translated(10, 10);
    const QColor fill = qcolour(ThemeColor::rgb(0x2060C0));
    EXPECT_GT(inked(image, ink.toAlignedRect(), fill), ink.width() * ink.height() / 6);
    // Nothing beside the ink box on either side.
    EXPECT_EQ(inked(image, QRect(12, 14, static_cast<int>(ink.left()) - 13, 32), fill), 0);
    EXPECT_EQ(inked(image, QRect(static_cast<int>(ink.right()) + 2, 14, 4, 32), fill), 0);
}

}  // namespace
}  // namespace orvanta::testing
