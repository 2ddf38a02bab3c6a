#include "render/legends/face_layout.h"

#include <gtest/gtest.h>

#include "core/shortcuts/menu_title.h"
#include "legends_test_support.h"
#include "render/board/accessibility_adjust.h"
#include "render/legends/legend_metrics.h"

namespace orvanta {
namespace {

constexpr ThemeColor black{0, 0, 0, 1};
constexpr ThemeColor white{1, 1, 1, 1};
constexpr ThemeColor grey{0.5, 0.5, 0.5, 1};

// What a key prints, the rest left empty.
KeyLegends legendsOf(std::string display, std::string shift = "", std::string option = "",
                     std::optional<DualLegend> dual = std::nullopt) {
    KeyLegends legends;
    legends.base = display;
    legends.display = std::move(display);
    legends.shift = std::move(shift);
    legends.option = std::move(option);
    legends.dual = std::move(dual);
    return legends;
}

class FaceLayoutTest : public ::testing::Test {
protected:
    FaceLayoutTest() {
        context.theme = Theme::defaults();
        context.theme.cheatsheet.label = black;
        context.options.unit = 46;
        context.cheat = {Fill::solid(white), white};
        context.legends.legends[KeyID::keyC] = legendsOf("C");
        context.legends.legends[KeyID::digit3] = legendsOf("3", "#", "", DualLegend{"#", "3"});
        capModel.content = QRectF(0, 0, 42, 42);
        capModel.scale = 1;
        capModel.colours = KeyColours(ThemeColor{0.2, 0.2, 0.2, 1}, white, black, grey);
        capModel.legendGlow = Shadow{grey, 3, 0, 0, {}};
    }

    static KeyCap capOf(KeyID id, CapRole role = CapRole::alpha) {
        return {id, RectShape{{0, 0, 1, 1}}, role, KeyLabel::apple(id)};
    }

    CapLayout::Context context;
    CapModel capModel;
};

// Where the band a text item was centred in starts, for a band of the given height.
double bandTop(const FaceModel::Text& text, double band) {
    return text.item.frame.center().y() - band / 2;
}

TEST_F(FaceLayoutTest, AShortLabelSitsOnTheBottomUnderTheKeysLegend) {
    const FaceModel face = FaceLayout::label("Copy", capOf(KeyID::keyC), capModel, context);
    ASSERT_EQ(face.texts.size(), 2u);
    const auto& legend = face.texts[0];
    EXPECT_EQ(legend.item.string, "C");
    EXPECT_EQ(legend.item.font.size, 8.5);
    EXPECT_EQ(legend.item.font.weight, 600);
    EXPECT_FLOAT_EQ(legend.opacity, 0.6f);
    // Box: 5 in from the left, 4 down.
    EXPECT_NEAR(legend.item.frame.left() + std::ceil(8.5 * 0.25), 5, 1e-9);
    EXPECT_NEAR(bandTop(legend, 8.5), 4, 1e-9);

    const auto& line = face.texts[1];
    EXPECT_EQ(line.item.string, "Copy");
    EXPECT_EQ(line.item.font, LegendMetrics::font(LegendFont::system, 600, 8.6));
    EXPECT_FLOAT_EQ(line.opacity, 1.0f);
    // The box ends 5 above the bottom (4 + 33), and the one line sits on it.
    EXPECT_NEAR(bandTop(line, 1.12 * 8.6), 37 - 1.12 * 8.6, 1e-9);

    EXPECT_EQ(face.fill, Fill::solid(white));
    EXPECT_TRUE(face.colours.isLabel);
    EXPECT_EQ(face.fullName, std::nullopt);
    EXPECT_TRUE(face.symbols.empty());
    EXPECT_EQ(face.glow, std::nullopt);

    context.options.increaseContrast = true;
    EXPECT_FLOAT_EQ(FaceLayout::label("Copy", capOf(KeyID::keyC), capModel, context).texts[0].opacity, 1.0f);
}

TEST_F(FaceLayoutTest, AShortenedLabelKeepsItsFullNameForTheCallout) {
    const std::string label = "Show the Previous Document in the Window Group\u2026";
    const FaceModel face = FaceLayout::label(label, capOf(KeyID::keyC), capModel, context);
    ASSERT_TRUE(face.fullName);
    EXPECT_EQ(*face.fullName, MenuTitle::normalize(label));
    // The key legend, then at most two lines, every one inside the cap.
    EXPECT_LE(face.texts.size(), 3u);
    for (const QRectF& frame : face.drawnFrames()) {
        EXPECT_TRUE(capModel.content.contains(frame)) << frame.x() << " " << frame.y();
    }
}

TEST_F(FaceLayoutTest, ALowCapDropsTheKeysLegendForTheTallerBox) {
    capModel.content = QRectF(0, 0, 42, 20);
    const FaceModel face = FaceLayout::label("Copy", capOf(KeyID::keyC), capModel, context);
    ASSERT_EQ(face.texts.size(), 1u);
    EXPECT_EQ(face.texts[0].item.string, "Copy");
    // Box from 2 to 18: room for one line only.
    EXPECT_NEAR(bandTop(face.texts[0], 1.12 * 8.6), 18 - 1.12 * 8.6, 1e-9);

    const FaceModel two = FaceLayout::label("Paste and Match Style", capOf(KeyID::keyC), capModel, context);
    EXPECT_LE(two.texts.size(), 1u);
}

TEST_F(FaceLayoutTest, KeyLegends) {
    const struct {
        KeyCap cap;
        std::string_view legend;
    } cases[] = {
        {capOf(KeyID::keyC), "C"},
        // The lower of a pair.
        {capOf(KeyID::digit3), "3"},
        // Fn and function keys show their word, others their glyph.
        {capOf(KeyID::fn, CapRole::modifier), "fn"},
        {capOf(KeyID::f5, CapRole::function), "F5"},
        {capOf(KeyID::shiftLeft, CapRole::modifier), "\u21E7"},
        {capOf(KeyID::escape, CapRole::modifier), "esc"},
        {capOf(KeyID::intlRo), "_"},
        {capOf(KeyID::keyQ), ""},
        {capOf(KeyID::touchID, CapRole::modifier), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaceLayout::keyLegend(c.cap, context), c.legend) << rawValue(c.cap.id);
    }
}

TEST_F(FaceLayoutTest, PressedLabelsStayReadable) {
    // Black on a black press: the best of the cap's pressed legend (grey), black and white.
    capModel.cheatPressFill = Fill::solid(black);
    auto colours = FaceLayout::labelColours(capModel, context).colours;
    EXPECT_EQ(colours, (FaceColours{black, white, white, black, true}));

    // A half-transparent press is laid over the surface.
    capModel.cheatPressFill = Fill::linear(ThemeColor{0, 0, 0, 0.25}, ThemeColor{0, 0, 0, 0.75});
    colours = FaceLayout::labelColours(capModel, context).colours;
    EXPECT_EQ(colours.pressedOn, (ThemeColor{0.5, 0.5, 0.5, 1}));
    EXPECT_EQ(colours.pressedLabel, black);

    // No press fill: the surface itself.
    capModel.cheatPressFill.reset();
    colours = FaceLayout::labelColours(capModel, context).colours;
    EXPECT_EQ(colours.pressedOn, white);
    EXPECT_EQ(colours.pressedLabel, black);

    // A label that does not reach 7 with increased contrast becomes black or white.
    context.theme.cheatsheet.label = grey;
    context.options.increaseContrast = true;
    EXPECT_EQ(FaceLayout::labelColours(capModel, context).colours.label, black);
}

TEST_F(FaceLayoutTest, CentredTextUsesTheCapsOwnColours) {
    const FaceModel face = FaceLayout::centredText("Hi", capModel, context);
    ASSERT_EQ(face.texts.size(), 1u);
    EXPECT_EQ(face.texts[0].item.font.size, 16);
    EXPECT_NEAR(face.texts[0].item.frame.center().x(), 21, 1e-9);
    EXPECT_NEAR(face.texts[0].item.frame.center().y(), 21, 1e-9);
    EXPECT_EQ(face.colours, (FaceColours{white, ThemeColor{0.2, 0.2, 0.2, 1}, grey, black, false}));
    EXPECT_EQ(face.glow, capModel.legendGlow);
    EXPECT_EQ(face.fill, std::nullopt);
}

TEST_F(FaceLayoutTest, SymbolsWithAndWithoutCaption) {
    const FaceModel captioned = FaceLayout::centredSymbol("speaker.slash", "Mute", capModel, context);
    ASSERT_EQ(captioned.symbols.size(), 1u);
    ASSERT_EQ(captioned.texts.size(), 1u);
    const QRectF symbol = captioned.symbols[0].frame;
    EXPECT_EQ(captioned.symbols[0].pointSize, 16);
    EXPECT_EQ(captioned.symbols[0].weight, 500);
    EXPECT_NEAR(symbol.center().x(), 21, 1e-9);
    // Symbol, a gap of 2 and the caption's band are centred together.
    const double band = 1.12 * 8.6;
    EXPECT_NEAR(bandTop(captioned.texts[0], band), symbol.bottom() + 2, 1e-9);
    EXPECT_NEAR((symbol.top() + symbol.bottom() + 2 + band) / 2, 21, 1e-9);

    // Too little room for a caption on a low cap: the symbol alone, centred.
    capModel.content = QRectF(0, 0, 42, 22);
    const FaceModel low = FaceLayout::centredSymbol("speaker.slash", "Mute", capModel, context);
    ASSERT_EQ(low.symbols.size(), 1u);
    EXPECT_TRUE(low.texts.empty());
    EXPECT_NEAR(low.symbols[0].frame.center().y(), 11, 1e-9);
    EXPECT_LE(low.symbols[0].frame.height(), 18 + 1e-9);

    const FaceModel unknown = FaceLayout::centredSymbol("no.such.symbol", "Mute", capModel, context);
    EXPECT_TRUE(unknown.symbols.empty());
    EXPECT_TRUE(unknown.texts.empty());
}

TEST_F(FaceLayoutTest, IconsAreSquaresCentredOnTheCap) {
    capModel.content = QRectF(4, 4, 38, 38);
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    const FaceModel face = FaceLayout::appIcon(image, capModel);
    ASSERT_TRUE(face.icon);
    EXPECT_NEAR(face.icon->frame.width(), 26.6, 1e-9);
    EXPECT_NEAR(face.icon->frame.height(), 26.6, 1e-9);
    EXPECT_EQ(face.icon->frame.center(), QPointF(23, 23));
    EXPECT_EQ(face.drawnFrames(), std::vector<QRectF>{face.icon->frame});
    EXPECT_FALSE(FaceLayout::appIcon(QImage(), capModel).icon);
}

}  // namespace
}  // namespace orvanta
