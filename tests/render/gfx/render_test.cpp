#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cmath>
#include <thread>

#include "gfx_test_support.h"
#include "render/gfx/custom_layer.h"
#include "render/gfx/gradient_layer.h"
#include "render/gfx/image_output.h"
#include "render/gfx/offscreen.h"
#include "render/gfx/shape_layer.h"
#include "render/gfx/text_layer.h"

namespace orvanta::gfx {
namespace {

using testing::alphaAt;
using testing::at;
using testing::box;
using testing::flippedRoot;
using testing::near;

const QColor red(255, 0, 0);
const QColor blue(0, 0, 255);

TEST(Offscreen, PixelSizeRoundsHalvesAway) {
    const struct {
        QSizeF points;
        double scale;
        QSize pixels;
    } cases[] = {
        {{0, 0}, 2, {1, 1}},       {{100.5, 40.25}, 2, {201, 81}}, {{100.5, 40.25}, 1, {101, 40}},
        {{0.25, 0.75}, 2, {1, 2}}, {{NAN, INFINITY}, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pixelSize(c.points, c.scale), c.pixels) << c.points.width() << " × " << c.scale;
        const auto root = flippedRoot(c.points.width(), c.points.height());
        const QImage image = renderImage(*root, c.points, c.scale);
        EXPECT_EQ(image.size(), c.pixels);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    }
}

TEST(Offscreen, BackgroundAndPlacement) {
    auto root = flippedRoot(40, 20);
    root->addChild(box({10, 5, 10, 5}, red));
    const QImage plain = renderImage(*root, {40, 20}, 2);
    EXPECT_EQ(alphaAt(plain, 1, 1), 0);
    EXPECT_TRUE(near(at(plain, 30, 15), red));
    EXPECT_EQ(alphaAt(plain, 19, 15), 0);
    EXPECT_EQ(alphaAt(plain, 41, 15), 0);

    const QImage filled = renderImage(*root, {40, 20}, 2, QColor(Qt::white));
    EXPECT_TRUE(near(at(filled, 1, 1), Qt::white));
    EXPECT_TRUE(near(at(filled, 30, 15), red));

    // Without the flip the tree is y-up: the same frame sits near the bottom.
    root->setGeometryFlipped(false);
    const QImage upright = renderImage(*root, {40, 20}, 1);
    EXPECT_TRUE(near(at(upright, 15, 12), red));
    EXPECT_EQ(alphaAt(upright, 15, 7), 0);
}

TEST(Offscreen, RendersALayerInsideATreeWithoutMovingIt) {
    auto root = flippedRoot(100, 100);
    root->setOpacity(0.25);
    root->addChild(std::make_shared<Layer>());
    root->addChild(std::make_shared<Layer>());
    auto third = box({50, 50, 10, 10}, blue);
    root->addChild(third);
    const QImage image = renderImage(*third, {10, 10}, 1);
    EXPECT_TRUE(near(at(image, 5, 5), blue));
    EXPECT_EQ(third->indexInParent(), 2u);
    EXPECT_EQ(third->frame(), QRectF(50, 50, 10, 10));
}

TEST(Compose, TransformsMoveWhatIsDrawn) {
    auto root = flippedRoot(100, 100);
    auto layer = box({40, 40, 20, 10}, red);
    root->addChild(layer);
    layer->setTransform(QTransform::fromScale(2, 2));  // about the centre: 30...70 × 35...55
    QImage image = renderImage(*root, {100, 100}, 1);
    EXPECT_TRUE(near(at(image, 31, 36), red));
    EXPECT_EQ(alphaAt(image, 28, 45), 0);
    EXPECT_EQ(testing::coverage(image), 40 * 20);

    layer->setTransform(QTransform().rotate(90));  // now 45...55 × 35...55
    image = renderImage(*root, {100, 100}, 1);
    EXPECT_TRUE(near(at(image, 50, 36), red));
    EXPECT_EQ(alphaAt(image, 50, 33), 0);
    EXPECT_EQ(alphaAt(image, 42, 45), 0);

    // A sublayer transform moves the children, not the layer.
    layer->setTransform({});
    auto child = box({0, 0, 5, 5}, blue);
    layer->addChild(child);
    layer->setSublayerTransform(QTransform::fromTranslate(10, 0));
    image = renderImage(*root, {100, 100}, 1);
    EXPECT_TRUE(near(at(image, 52, 42), blue));
    EXPECT_TRUE(near(at(image, 42, 42), red));
}

TEST(Compose, GroupOpacityFadesTheSubtreeAsOnePicture) {
    auto root = flippedRoot(60, 20);
    auto group = box({0, 0, 60, 20});
    group->setOpacity(0.5);
    group->addChild(box({0, 0, 40, 20}, red));
    group->addChild(box({20, 0, 40, 20}, red));
    root->addChild(group);
    const QImage image = renderImage(*root, {60, 20}, 1);
    // Where the two children overlap the picture is no denser than where only one paints.
    EXPECT_NEAR(alphaAt(image, 10, 10), 128, 2);
    EXPECT_NEAR(alphaAt(image, 30, 10), 128, 2);
    EXPECT_NEAR(alphaAt(image, 50, 10), 128, 2);
    // Nested opacity multiplies.
    group->children().front()->setOpacity(0.5);
    const QImage nested = renderImage(*root, {60, 20}, 1);
    EXPECT_NEAR(alphaAt(nested, 10, 10), 64, 2);
}

TEST(Compose, ZPositionBeatsSiblingOrder) {
    auto root = flippedRoot(20, 20);
    auto lit = box({0, 0, 20, 20}, red);
    root->addChild(lit);
    root->addChild(box({0, 0, 20, 20}, blue));
    EXPECT_TRUE(near(at(renderImage(*root, {20, 20}, 1), 10, 10), blue));
    lit->setZPosition(1);
    EXPECT_TRUE(near(at(renderImage(*root, {20, 20}, 1), 10, 10), red));
    lit->setHidden(true);
    EXPECT_TRUE(near(at(renderImage(*root, {20, 20}, 1), 10, 10), blue));
}

TEST(Compose, CornersAndBorder) {
    auto root = flippedRoot(40, 40);
    auto layer = box({0, 0, 40, 40}, red);
    layer->setCornerRadius(10);
    layer->setBorderWidth(2);
    layer->setBorderColor(blue);
    root->addChild(layer);
    const QImage image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(alphaAt(image, 0, 0), 0);
    EXPECT_EQ(alphaAt(image, 1, 1), 0);
    EXPECT_TRUE(near(at(image, 20, 20), red));
    EXPECT_TRUE(near(at(image, 20, 0), blue));
    EXPECT_TRUE(near(at(image, 0, 20), blue));
    EXPECT_TRUE(near(at(image, 20, 3), red));
    // A square of 40 less its four rounded corners: 1600 − (4 − π) × 100.
    EXPECT_NEAR(testing::coverage(image), 1600 - (4 - M_PI) * 100, 12);
}

TEST(Compose, MaskCutsTheLayerItsShadowAndItsChildren) {
    auto root = flippedRoot(40, 40);
    auto layer = box({0, 0, 40, 40}, red);
    layer->addChild(box({0, 0, 40, 10}, blue));
    auto hole = std::make_shared<ShapeLayer>();
    hole->setFrame({0, 0, 40, 40});
    QPainterPath path;
    path.addRect(0, 0, 40, 40);
    path.addRect(10, 10, 20, 20);
    hole->setPath(path);
    hole->setFillRule(FillRule::evenOdd);
    layer->setMask(hole);
    root->addChild(layer);
    const QImage image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(alphaAt(image, 20, 20), 0);
    EXPECT_TRUE(near(at(image, 5, 20), red));
    EXPECT_TRUE(near(at(image, 20, 5), blue));
    EXPECT_EQ(testing::coverage(image), 1600 - 400);
    hole->setFillRule(FillRule::nonZero);
    EXPECT_EQ(testing::coverage(renderImage(*root, {40, 40}, 1)), 1600);
}

TEST(Compose, ShadowFromPathAndFromPicture) {
    for (const bool explicitPath : {true, false}) {
        SCOPED_TRACE(explicitPath ? "shadow path" : "picture shadow");
        auto root = flippedRoot(100, 100);
        auto layer = box({40, 40, 20, 20});
        if (explicitPath) {
            QPainterPath path;
            path.addRect(0, 0, 20, 20);
            layer->setShadowPath(path);
        } else {
            layer->setBackgroundColor(QColor(255, 255, 255, 1));
            layer->addChild(box({0, 0, 20, 20}, Qt::white));
        }
        layer->setShadowColor(Qt::black);
        layer->setShadowOpacity(0.5);
        layer->setShadowRadius(8);  // sigma 4
        layer->setShadowOffset({0, 20});
        root->addChild(layer);
        const QImage image = renderImage(*root, {100, 100}, 1);
        // Under the layer, where the offset shadow lies fully: half opacity black.
        EXPECT_NEAR(alphaAt(image, 50, 70), 128, 6);
        EXPECT_NEAR(at(image, 50, 70).red(), 0, 2);
        // At the shadow's edge, half of that; three sigmas out, nothing to speak of.
        EXPECT_NEAR(alphaAt(image, 60, 70), 64, 8);
        EXPECT_LE(alphaAt(image, 73, 70), 2);
        EXPECT_LE(alphaAt(image, 50, 93), 2);
        EXPECT_EQ(alphaAt(image, 50, 30), 0);
    }
}

TEST(Compose, ContentsGravityAndFilter) {
    QImage checker(2, 1, QImage::Format_ARGB32_Premultiplied);
    checker.setPixel(0, 0, qRgb(255, 0, 0));
    checker.setPixel(1, 0, qRgb(0, 0, 255));
    auto root = flippedRoot(40, 40);
    auto layer = box({0, 0, 40, 40});
    layer->setContents(checker);
    layer->setMagnificationFilter(ContentsFilter::nearest);
    root->addChild(layer);
    QImage image = renderImage(*root, {40, 40}, 1);
    EXPECT_TRUE(near(at(image, 19, 30), red, 0));
    EXPECT_TRUE(near(at(image, 20, 30), blue, 0));

    layer->setContentsGravity(ContentsGravity::resizeAspect);
    image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(alphaAt(image, 20, 5), 0);
    EXPECT_TRUE(near(at(image, 5, 20), red, 0));
    EXPECT_EQ(alphaAt(image, 20, 35), 0);

    // In a y-up tree the image still stands upright: its top row at the top.
    QImage column(1, 2, QImage::Format_ARGB32_Premultiplied);
    column.setPixel(0, 0, qRgb(255, 0, 0));
    column.setPixel(0, 1, qRgb(0, 0, 255));
    auto plain = box({0, 0, 10, 10});
    plain->setContents(column);
    plain->setMagnificationFilter(ContentsFilter::nearest);
    image = renderImage(*plain, {10, 10}, 1);
    EXPECT_TRUE(near(at(image, 5, 2), red, 0));
    EXPECT_TRUE(near(at(image, 5, 8), blue, 0));
}

TEST(Shapes, FillRulesAndStroke) {
    auto root = flippedRoot(40, 40);
    auto ring = std::make_shared<ShapeLayer>();
    QPainterPath path;
    path.addEllipse(QRectF(0, 0, 40, 40));
    path.addEllipse(QRectF(10, 10, 20, 20));
    ring->setPath(path);
    ring->setFillColor(red);
    ring->setFillRule(FillRule::evenOdd);
    root->addChild(ring);
    QImage image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(alphaAt(image, 20, 20), 0);
    EXPECT_TRUE(near(at(image, 5, 20), red));
    EXPECT_NEAR(testing::coverage(image), M_PI * (400 - 100), 12);

    ring->setFillRule(FillRule::nonZero);
    EXPECT_TRUE(near(at(renderImage(*root, {40, 40}, 1), 20, 20), red));

    auto line = std::make_shared<ShapeLayer>();
    QPainterPath segment;
    segment.moveTo(0, 20);
    segment.lineTo(40, 20);
    line->setPath(segment);
    line->setFillColor(std::nullopt);
    line->setStrokeColor(blue);
    line->setLineWidth(4);
    auto strokeOnly = flippedRoot(40, 40);
    strokeOnly->addChild(line);
    image = renderImage(*strokeOnly, {40, 40}, 1);
    EXPECT_EQ(testing::coverage(image), 40 * 4);
    EXPECT_TRUE(near(at(image, 20, 19), blue));
}

TEST(Gradients, AxialAndRadial) {
    auto root = flippedRoot(100, 100);
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame({0, 0, 100, 100});
    gradient->setColors({red, blue});
    root->addChild(gradient);
    // Start (0.5, 0) to end (0.5, 1): top to bottom in a y-down tree.
    QImage image = renderImage(*root, {100, 100}, 1);
    EXPECT_TRUE(near(at(image, 50, 0), red, 4));
    EXPECT_TRUE(near(at(image, 50, 99), blue, 4));
    EXPECT_NEAR(at(image, 50, 50).red(), 128, 4);

    gradient->setKind(GradientKind::radial);
    gradient->setStartPoint({0.5, 0.5});
    gradient->setEndPoint({1, 0.75});  // radii 50 × 25
    gradient->setLocations({0, 1});
    image = renderImage(*root, {100, 100}, 1);
    EXPECT_TRUE(near(at(image, 50, 50), red, 8));
    EXPECT_NEAR(at(image, 75, 50).red(), 128, 6);
    EXPECT_NEAR(at(image, 50, 62).red(), 128, 10);
    EXPECT_TRUE(near(at(image, 50, 80), blue, 4));
    EXPECT_TRUE(near(at(image, 0, 0), blue, 4));
}

TEST(Text, TheProductFaceResolves) {
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(QFontInfo(qtFont(Font{}, device)).family(), "Inter");
    EXPECT_EQ(QFontInfo(qtFont(Font{"No Such Family 5f0d", 400, 12}, device)).family(), "Inter");
    const QFont heavy = qtFont(Font{"Inter", 900, 12}, device);
    EXPECT_EQ(heavy.weight(), QFont::Black);
    EXPECT_EQ(qtFont(Font{"Inter", 40, 12}, device).weight(), QFont::Thin);
}

TEST(Text, MeasuresLines) {
    const LineMetrics small = measureLine("Shift", {"Inter", 400, 12});
    const LineMetrics large = measureLine("Shift", {"Inter", 400, 24});
    const LineMetrics bold = measureLine("Shift", {"Inter", 800, 12});
    EXPECT_GT(small.width, 20);
    EXPECT_LT(small.width, 40);
    EXPECT_NEAR(large.width, 2 * small.width, 0.05 * small.width);
    EXPECT_GT(bold.width, small.width);
    // Inter's ascent and descent add up to a little over the size.
    EXPECT_NEAR(small.height(), 12 * 1.21, 0.6);
    EXPECT_NEAR(large.height(), 2 * small.height(), 0.1);
    EXPECT_EQ(measureLine("", {"Inter", 400, 12}).width, 0);
}

// A line is shaped once for its measure and drawn from those glyphs: they must be the very pixels Qt's
// own text drawing makes, in the faces behind the product's, at every scale and off the pixel grid.
TEST(Text, DrawsThePixelsOfThePaintersOwnText) {
    const Font font{"Inter", 500, 13};
    const QColor ink(20, 120, 200, 230);
    // Lines in the product's face alone, in one script (kerning, ligatures, accented letters, digits and
    // marks only), are shaped without the toolkit's layout; the rest through it. The snowman and the
    // knight are in the fallback face only.
    const QString strings[] = {"AVAWAY To fi ffi",
                               QString::fromUtf8("café Tšćž ÅÆØ\u00a0ij"),
                               QString::fromUtf8("Привет мир"),
                               QString::fromUtf8("Ελληνικά ΑΥΤΟ"),
                               "12:30 (a) [b] -> 1/2",
                               QString::fromUtf8("Latin and кириллица"),
                               QString::fromUtf8("Привет ☃ мир ♞ ←→"),
                               QString::fromUtf8("e\u0301a\u0300 tab\there   "),
                               "two\nlines"};
    for (const double scale : {1.0, 2.0}) {
        for (const QPointF offset : {QPointF(0, 0), QPointF(0.3, 0.55)}) {
            for (const QString& string : strings) {
                SCOPED_TRACE(string.toStdString() + " at scale " + std::to_string(scale));
                auto picture = [&](std::shared_ptr<Layer> layer) {
                    auto root = flippedRoot(220, 70);
                    layer->setFrame(QRectF(offset, QSizeF(200, 60)));
                    layer->setContentsScale(scale);
                    root->addChild(layer);
                    return renderImage(*root, {220, 70}, scale);
                };
                auto text = std::make_shared<TextLayer>();
                text->setString(string);
                text->setFont(font);
                text->setForegroundColor(ink);
                auto painted = std::make_shared<CustomLayer>();
                painted->setDrawer([&](QPainter& painter, const QRectF&) {
                    const QFont qt = qtFont(font, *painter.device());
                    const QFontMetricsF metrics(qt, painter.device());
                    painter.setFont(qt);
                    painter.setPen(ink);
                    double baseline = metrics.ascent();
                    for (const QString& line : string.split('\n')) {
                        painter.drawText(QPointF(0, baseline), line);
                        baseline += metrics.lineSpacing();
                    }
                });
                const QImage drawn = picture(text);
                QImage blank(drawn.size(), drawn.format());
                blank.fill(Qt::transparent);
                ASSERT_NE(drawn, blank);
                EXPECT_TRUE(drawn == picture(painted));
            }
        }
    }
}

// A line's measure is the advance the toolkit's layout gives it, however it was shaped.
TEST(Text, MeasuresAsTheLayoutDoes) {
    const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QString strings[] = {"AVAWAY To fi ffi", QString::fromUtf8("Tšćž café"),
                               QString::fromUtf8("Привет мир"), "12:30 -> 1/2",
                               QString::fromUtf8("a\u0301 ☃")};
    for (const Font& font :
         {Font{"Inter", 400, 13}, Font{"Inter", 700, 21.5}, Font{"DejaVu Sans", 400, 12}}) {
        for (const QString& string : strings) {
            SCOPED_TRACE(string.toStdString() + " in " + font.family.toStdString());
            QTextLayout layout(string, qtFont(font, device), &device);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            EXPECT_EQ(measureLine(string, font).width, line.horizontalAdvance());
        }
    }
}

TEST(Text, DrawsInItsColourFromTheTopLeft) {
    for (const bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "y-down" : "y-up");
        auto root = flippedRoot(200, 100);
        root->setGeometryFlipped(flipped);
        auto text = std::make_shared<TextLayer>();
        text->setAnchorPoint({0, 0});
        text->setPosition({0, 0});
        text->setBounds({0, 0, 200, 100});
        text->setString("HH\nHH");
        text->setFont({"Inter", 700, 20});
        text->setForegroundColor(red);
        text->setContentsScale(2);
        root->addChild(text);
        const QImage image = renderImage(*root, {200, 100}, 2);
        const LineMetrics metrics = measureLine("HH", {"Inter", 700, 20});
        // Ink between the top and the baseline of each line, in the text's colour; none below them.
        int rowsWithInk = 0;
        int lastInkRow = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (alphaAt(image, x, y) == 255) {
                    EXPECT_TRUE(near(at(image, x, y), red));
                    ++rowsWithInk;
                    lastInkRow = y;
                    break;
                }
            }
        }
        EXPECT_GT(rowsWithInk, 20);
        EXPECT_LT(lastInkRow, 2 * (metrics.ascent + 30));
        EXPECT_GT(lastInkRow, 2 * metrics.ascent + 10);
        int rightmost = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (alphaAt(image, x, y) > 0) {
                    rightmost = x;
                }
            }
        }
        EXPECT_NEAR(rightmost, 2 * metrics.width, 6);
    }
}

// A colour fade comes back through the colours it has shown (a legend fading back after every press):
// a small drawing keeps its earlier colours and draws none of them again, each still exactly what
// drawing it afresh gives; a new string lets them go, and a drawing too large for the budget keeps none.
class TextColours : public testing::ClockTest {};

TEST_F(TextColours, ColoursShownBeforeAreNotDrawnAgain) {
    const double steps[] = {0, 0.25, 0.5, 0.75};
    auto legend = [&](const QString& string, const QSizeF& size) {
        auto root = flippedRoot(size.width() + 1, size.height() + 1);
        root->setScene(scene());
        auto text = std::make_shared<TextLayer>();
        text->setFrame({0.25, 0.5, size.width(), size.height()});
        text->setString(string);
        text->setFont({"Inter", 500, 12});
        text->setForegroundColor(QColor(30, 30, 30, 220));
        root->addChild(text);
        return std::pair{root, text};
    };
    auto fade = [](TextLayer& text) {
        text.addAnimation(Animation::basic(Property::foregroundColor, QColor(250, 250, 250), std::nullopt, 1),
                          "foregroundColor");
    };
    const struct {
        const char* what;
        QString string;
        QSizeF size;
        int drawnOnReturn;  // drawings made when the fade runs through its colours a second time
    } cases[] = {
        {"a legend", "tab", {40, 18}, 0},
        {"a drawing larger than the budget", "return", {200, 60}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto [root, text] = legend(c.string, c.size);
        // Runs the fade through its steps, each picture checked against a layer drawn afresh.
        auto runFade = [&](const QString& string) {
            setTime(10);
            fade(*text);
            for (const double at : steps) {
                auto [freshRoot, fresh] = legend(string, c.size);
                fade(*fresh);
                ASSERT_EQ(renderImage(*root, root->bounds().size(), 1, std::nullopt, at),
                          renderImage(*freshRoot, freshRoot->bounds().size(), 1, std::nullopt, at))
                    << at;
            }
        };
        runFade(c.string);
        ASSERT_EQ(text->rasterizations(), 4);
        runFade(c.string);
        EXPECT_EQ(text->rasterizations(), 4 + c.drawnOnReturn);
        // A new string draws every colour anew.
        text->setString(c.string + "s");
        runFade(c.string + "s");
        EXPECT_EQ(text->rasterizations(), 8 + c.drawnOnReturn);
    }
}

TEST(CustomDrawing, ClippedToBoundsAndRedrawnOnResize) {
    auto root = flippedRoot(40, 40);
    auto custom = std::make_shared<CustomLayer>();
    custom->setFrame({0, 0, 20, 20});
    QRectF seen;
    custom->setDrawer([&](QPainter& painter, const QRectF& bounds) {
        seen = bounds;
        // Source-in tints what is already there, the way a symbol is coloured.
        painter.fillRect(QRectF(-10, -10, 100, 100), red);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(bounds, blue);
    });
    root->addChild(custom);
    QImage image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(testing::coverage(image), 400);
    EXPECT_TRUE(near(at(image, 10, 10), blue));
    EXPECT_EQ(custom->rasterizations(), 1);
    image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(custom->rasterizations(), 1);
    custom->setFrame({0, 0, 30, 30});
    image = renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(custom->rasterizations(), 2);
    EXPECT_EQ(seen, QRectF(0, 0, 30, 30));
    EXPECT_EQ(testing::coverage(image), 900);
    custom->setNeedsDisplay();
    renderImage(*root, {40, 40}, 1);
    EXPECT_EQ(custom->rasterizations(), 3);
}

TEST(Offscreen, TreesBuiltAndRenderedOnAnotherThread) {
    auto scene = [] {
        auto root = flippedRoot(60, 30);
        root->addChild(box({0, 0, 30, 30}, red));
        auto text = std::make_shared<TextLayer>();
        text->setFrame({30, 0, 30, 30});
        text->setString("Tab");
        text->setContentsScale(2);
        root->addChild(text);
        return renderImage(*root, {60, 30}, 2);
    };
    QImage elsewhere;
    std::thread([&] { elsewhere = scene(); }).join();
    EXPECT_EQ(elsewhere, scene());
    EXPECT_GT(testing::coverage(elsewhere), 60 * 60);
}

TEST(Output, PNGAndPDF) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto root = flippedRoot(30, 20);
    root->addChild(box({0, 0, 15, 20}, red));
    auto text = std::make_shared<TextLayer>();
    text->setFrame({0, 0, 30, 20});
    text->setString("Aa");
    root->addChild(text);

    const QString png = dir.filePath("board.png");
    ASSERT_TRUE(writePNG(renderImage(*root, {30, 20}, 2), png));
    const QImage back = QImageReader(png).read();
    EXPECT_EQ(back.size(), QSize(60, 40));
    EXPECT_TRUE(near(back.pixelColor(10, 36), red));
    EXPECT_EQ(writePNG(QImage(4, 4, QImage::Format_ARGB32_Premultiplied), dir.filePath("missing/board.png")),
              std::unexpected(ImageOutputError::unwritable));

    const QString pdf = dir.filePath("sheet.pdf");
    PdfDocument document(pdf);
    document.addPage(*root, {30, 20});
    document.addPage(*root, {60, 40}, QColor(Qt::white));
    ASSERT_TRUE(document.finish());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Count 2"));

    PdfDocument empty(dir.filePath("empty.pdf"));
    EXPECT_EQ(empty.finish(), std::unexpected(ImageOutputError::noPages));
    PdfDocument nowhere(dir.filePath("missing/sheet.pdf"));
    nowhere.addPage(*root, {30, 20});
    EXPECT_EQ(nowhere.finish(), std::unexpected(ImageOutputError::unwritable));
}

}  // namespace
}  // namespace orvanta::gfx
