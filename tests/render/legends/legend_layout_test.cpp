#include "render/legends/legend_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "legends_test_support.h"
#include "render/legends/pixel_mask_source.h"
#include "render/legends/symbol_images.h"

namespace orvanta {
namespace {

const QRectF content(0, 0, 42, 42);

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

CapLayout::Context makeContext(LegendTypeface typeface = {}) {
    CapLayout::Context context;
    context.theme = Theme::defaults();
    context.theme.legends.size = 14;
    context.theme.legends.modifierSize = 10;
    context.theme.legends.weight = 500;
    context.theme.legends.placement = LegendPlacement::centre;
    context.options.unit = 46;
    context.typeface = std::move(typeface);
    return context;
}

KeyCap capOf(KeyID id, CapRole role, std::optional<KeyLabel> label) {
    return {id, RectShape{{0, 0, 1, 1}}, role, std::move(label)};
}

KeyCap printed(KeyID id, CapRole role) {
    return capOf(id, role, KeyLabel::apple(id));
}

const LegendItem::Text& textOf(const LegendItem& item) {
    return std::get<LegendItem::Text>(item.value);
}

const LegendItem::Symbol& symbolOf(const LegendItem& item) {
    return std::get<LegendItem::Symbol>(item.value);
}

double pad(const LegendItem::Text& text) {
    return std::ceil(text.font.size * 0.25);
}

// The typographic left and right edges of a text item.
double textLeft(const LegendItem::Text& text) {
    return text.frame.left() + pad(text);
}
double textRight(const LegendItem::Text& text) {
    return text.frame.right() - pad(text);
}

// Where the line box of a text item starts: its ascent-plus-descent box is centred in a box as high as
// the size.
double lineTop(const LegendItem::Text& text) {
    return text.frame.center().y() - text.font.size / 2;
}

void withLegends(CapLayout::Context& context, KeyID key, KeyLegends legends) {
    context.legends.legends[key] = std::move(legends);
}

TEST(LegendLayout, ASingleLegendSitsCentredOrAtTheTopLeft) {
    auto context = makeContext();
    withLegends(context, KeyID::keyA, legendsOf("A", "A"));
    const KeyCap cap = capOf(KeyID::keyA, CapRole::alpha, std::nullopt);

    const auto centred = CapLayout::legendItems(cap, content, context);
    ASSERT_EQ(centred.size(), 1u);
    const auto& text = textOf(centred[0]);
    EXPECT_EQ(text.string, "A");
    EXPECT_EQ(text.font.size, 14);
    EXPECT_EQ(text.font.weight, 500);
    EXPECT_NEAR(text.frame.center().x(), 21, 1e-9);
    EXPECT_NEAR(text.frame.center().y(), 21, 1e-9);

    context.theme.legends.placement = LegendPlacement::topLeft;
    const auto topLeft = CapLayout::legendItems(cap, content, context);
    ASSERT_EQ(topLeft.size(), 1u);
    EXPECT_NEAR(textLeft(textOf(topLeft[0])), 9, 1e-9);
    EXPECT_NEAR(lineTop(textOf(topLeft[0])), 7, 1e-9);

    // Twice the key size doubles every length.
    context.options.unit = 92;
    const auto doubled = CapLayout::legendItems(cap, QRectF(0, 0, 84, 84), context);
    ASSERT_EQ(doubled.size(), 1u);
    EXPECT_EQ(textOf(doubled[0]).font.size, 28);
    EXPECT_NEAR(textLeft(textOf(doubled[0])), 18, 1e-9);
}

TEST(LegendLayout, TheCharacterLayerChoosesTheLegend) {
    auto context = makeContext();
    withLegends(context, KeyID::digit1, legendsOf("1", "", "\u00A1", DualLegend{"!", "1"}));
    const KeyCap cap = capOf(KeyID::digit1, CapRole::alpha, std::nullopt);

    // The base layer prints the pair, not the display character.
    const auto base = CapLayout::legendItems(cap, content, context);
    ASSERT_EQ(base.size(), 2u);
    EXPECT_EQ(textOf(base[0]).string, "!");
    EXPECT_EQ(textOf(base[1]).string, "1");
    EXPECT_EQ(textOf(base[0]).font.size, 0.78 * 14);
    EXPECT_EQ(textOf(base[1]).font.size, 0.78 * 14);
    EXPECT_NEAR(lineTop(textOf(base[1])) - lineTop(textOf(base[0])), 0.78 * 14 + 3, 1e-9);

    context.layer = CharacterLayer::shift;
    EXPECT_TRUE(CapLayout::legendItems(cap, content, context).empty());
    context.layer = CharacterLayer::option;
    const auto option = CapLayout::legendItems(cap, content, context);
    ASSERT_EQ(option.size(), 1u);
    EXPECT_EQ(textOf(option[0]).string, "\u00A1");
}

TEST(LegendLayout, LongLegendsShrinkAndBothLinesOfAPairShareASize) {
    auto context = makeContext();
    withLegends(context, KeyID::keyW, legendsOf("WWWWWW"));
    const auto items =
        CapLayout::legendItems(capOf(KeyID::keyW, CapRole::alpha, std::nullopt), content, context);
    ASSERT_EQ(items.size(), 1u);
    const auto& text = textOf(items[0]);
    EXPECT_LT(text.font.size, 14);
    if (text.string == "WWWWWW") {
        EXPECT_EQ(text.font.size * 4, std::floor(text.font.size * 4));
    } else {
        EXPECT_EQ(text.font.size, 14 * 0.6);
        EXPECT_TRUE(text.string.ends_with("\u2026"));
    }
    EXPECT_LE(text.frame.width() - 2 * pad(text), 34 + 1e-9);

    withLegends(context, KeyID::digit2, legendsOf("2", "", "", DualLegend{"@", "WWWW"}));
    const auto pair =
        CapLayout::legendItems(capOf(KeyID::digit2, CapRole::alpha, std::nullopt), content, context);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_LT(textOf(pair[1]).font.size, 0.78 * 14);
    // The short upper character shrinks with the long lower one.
    EXPECT_EQ(textOf(pair[0]).font.size, textOf(pair[1]).font.size);
}

TEST(LegendLayout, ModifierGlyphAndWordSwapSidesOnRightHandKeys) {
    const auto context = makeContext();
    const auto left = CapLayout::legendItems(printed(KeyID::shiftLeft, CapRole::modifier), content, context);
    const auto right =
        CapLayout::legendItems(printed(KeyID::shiftRight, CapRole::modifier), content, context);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    for (const auto* items : {&left, &right}) {
        EXPECT_EQ(textOf((*items)[0]).string, "\u21E7");
        EXPECT_EQ(textOf((*items)[0]).font.weight, 400);
        EXPECT_NEAR(lineTop(textOf((*items)[0])), 5, 1e-9);
        EXPECT_EQ(textOf((*items)[1]).string, "shift");
        EXPECT_EQ(textOf((*items)[1]).font.size, 10);
        // The word's line box ends 5 above the bottom.
        EXPECT_NEAR(lineTop(textOf((*items)[1])), 42 - 5 - 10, 1e-9);
    }
    // Left shift: glyph at the top right, word at the bottom left.
    EXPECT_NEAR(textRight(textOf(left[0])), 35, 1e-9);
    EXPECT_NEAR(textLeft(textOf(left[1])), 7, 1e-9);
    // Right shift: mirrored.
    EXPECT_NEAR(textLeft(textOf(right[0])), 7, 1e-9);
    EXPECT_NEAR(textRight(textOf(right[1])), 35, 1e-9);
}

TEST(LegendLayout, AWideModifierWordSplitsOnceAtItsLastSpace) {
    const auto context = makeContext();
    const QRectF narrow(0, 0, 30, 42);
    const auto items = CapLayout::legendItems(printed(KeyID::capsLock, CapRole::modifier), narrow, context);
    ASSERT_EQ(items.size(), 3u);
    const auto& upper = textOf(items[1]);
    const auto& lower = textOf(items[2]);
    EXPECT_EQ(upper.string, "caps");
    EXPECT_EQ(lower.string, "lock");
    EXPECT_EQ(upper.font.size, lower.font.size);
    const double z = lower.font.size;
    EXPECT_NEAR(lineTop(lower), 42 - 5 - z, 1e-9);
    EXPECT_NEAR(lineTop(lower) - lineTop(upper), 1.1 * z, 1e-9);
    // Wider than the cap less 14: the inset narrows to 5.
    EXPECT_NEAR(textLeft(upper), 5, 1e-9);

    // A word without a space is only shrunk or cut.
    const auto command =
        CapLayout::legendItems(printed(KeyID::metaLeft, CapRole::modifier), QRectF(0, 0, 24, 42), context);
    ASSERT_EQ(command.size(), 1u);
    EXPECT_TRUE(textOf(command[0]).string.starts_with("su")) << textOf(command[0]).string;
    EXPECT_LT(textOf(command[0]).font.size, 10);
}

TEST(LegendLayout, GlyphsUseASafeFaceUnlessAFamilyIsChosen) {
    const LegendTypeface system{};
    const auto systemFamily = LegendMetrics::font(system, 400, 13).family;
    const struct {
        LegendTypeface typeface;
        LegendTypeface glyphs;
    } cases[] = {
        {{LegendFont::system, std::nullopt}, {LegendFont::system, std::nullopt}},
        {{LegendFont::rounded, std::nullopt}, {LegendFont::rounded, std::nullopt}},
        {{LegendFont::mono, std::nullopt}, system},
        {{LegendFont::pixel, std::nullopt}, system},
        {{LegendFont::handwritten, std::nullopt}, system},
        {{LegendFont::serif, std::nullopt}, system},
        {{LegendFont::serif, "DejaVu Sans"}, {LegendFont::serif, "DejaVu Sans"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CapLayout::symbolTypeface(c.typeface), c.glyphs) << static_cast<int>(c.typeface.font);
    }

    const auto mono = CapLayout::legendItems(printed(KeyID::shiftLeft, CapRole::modifier), content,
                                             makeContext({LegendFont::mono, std::nullopt}));
    ASSERT_EQ(mono.size(), 2u);
    EXPECT_EQ(textOf(mono[0]).font.family, systemFamily);
    EXPECT_EQ(textOf(mono[1]).font.family, LegendMetrics::font(LegendFont::mono, 500, 10).family);

    const auto family = CapLayout::legendItems(printed(KeyID::shiftLeft, CapRole::modifier), content,
                                               makeContext({LegendFont::mono, "DejaVu Sans"}));
    ASSERT_EQ(family.size(), 2u);
    EXPECT_EQ(textOf(family[0]).font.family, "DejaVu Sans");
    EXPECT_EQ(textOf(family[1]).font.family, "DejaVu Sans");
}

TEST(LegendLayout, FnWordAndGlobe) {
    auto context = makeContext();
    context.theme.legends.weight = 700;
    const auto items = CapLayout::legendItems(
        capOf(KeyID::fn, CapRole::modifier, KeyLabel{std::nullopt, "fn", "globe"}), content, context);
    ASSERT_EQ(items.size(), 2u);
    const auto& word = textOf(items[0]);
    EXPECT_EQ(word.string, "fn");
    EXPECT_EQ(word.font.weight, 400);
    EXPECT_EQ(word.font.size, 10);
    EXPECT_NEAR(textLeft(word), 7, 1e-9);
    EXPECT_NEAR(lineTop(word), 5, 1e-9);

    const auto& globe = symbolOf(items[1]);
    EXPECT_EQ(globe.name, "globe");
    EXPECT_EQ(globe.pointSize, 9);
    EXPECT_EQ(globe.weight, 700);
    EXPECT_NEAR(globe.frame.right(), 35, 1e-9);
    EXPECT_NEAR(globe.frame.center().y(), 42 - 5 - 5.5, 1e-9);
    EXPECT_LE(globe.frame.width(), 11);
    EXPECT_LE(globe.frame.height(), 11);
}

TEST(LegendLayout, FunctionKeysStackTheirSymbolOverTheirWord) {
    const auto context = makeContext();
    const auto items = CapLayout::legendItems(
        capOf(KeyID::f1, CapRole::function, KeyLabel{std::nullopt, "F1", "sun.min"}), content, context);
    ASSERT_EQ(items.size(), 2u);
    const auto& symbol = symbolOf(items[0]);
    const auto& word = textOf(items[1]);
    EXPECT_EQ(symbol.name, "sun.min");
    EXPECT_EQ(symbol.pointSize, 10);
    EXPECT_EQ(word.string, "F1");

    const gfx::Font font8 = LegendMetrics::font(context.typeface, 500, 8);
    const double capHeight = LegendMetrics::measures(font8).capHeight;
    const double top = (42 - (12 + 2.5 + capHeight)) / 2;
    EXPECT_NEAR(symbol.frame.center().y(), top + 6, 1e-9);
    EXPECT_NEAR(symbol.frame.center().x(), 21, 1e-9);
    const double ascent = LegendMetrics::line("F1", word.font).ascent;
    EXPECT_NEAR(word.frame.top() + ascent, top + 12 + 2.5 + capHeight, 1e-9);
    EXPECT_NEAR(word.frame.center().x(), 21, 1e-9);

    // A word alone at 8 points, centred; a symbol alone at 11; a symbol the set lacks gives nothing.
    const auto wordOnly = CapLayout::legendItems(printed(KeyID::f13, CapRole::function), content, context);
    ASSERT_EQ(wordOnly.size(), 1u);
    EXPECT_EQ(textOf(wordOnly[0]).font.size, 8);
    EXPECT_NEAR(lineTop(textOf(wordOnly[0])), 17, 1e-9);
    const auto symbolOnly = CapLayout::legendItems(
        capOf(KeyID::f2, CapRole::function, KeyLabel{std::nullopt, std::nullopt, "sun.max"}), content,
        context);
    ASSERT_EQ(symbolOnly.size(), 1u);
    EXPECT_EQ(symbolOf(symbolOnly[0]).pointSize, 11);
    EXPECT_NEAR(symbolOf(symbolOnly[0]).frame.center().y(), 21, 1e-9);
    EXPECT_TRUE(CapLayout::legendItems(capOf(KeyID::f2, CapRole::function,
                                             KeyLabel{std::nullopt, std::nullopt, "no.such.symbol"}),
                                       content, context)
                    .empty());
}

TEST(LegendLayout, FixedLabelsOfOtherKinds) {
    const auto context = makeContext();
    const auto arrow = CapLayout::legendItems(printed(KeyID::arrowLeft, CapRole::arrow), content, context);
    ASSERT_EQ(arrow.size(), 1u);
    EXPECT_EQ(textOf(arrow[0]).font.size, 8);
    EXPECT_NEAR(textOf(arrow[0]).frame.center().x(), 21, 1e-9);

    // A keypad glyph alone is laid out like a character.
    const auto digit = CapLayout::legendItems(printed(KeyID::numpad7, CapRole::alpha), content, context);
    ASSERT_EQ(digit.size(), 1u);
    EXPECT_EQ(textOf(digit[0]).font.size, 14);

    // Only a symbol, on a key that is neither Fn nor a function key: nothing.
    EXPECT_TRUE(CapLayout::legendItems(printed(KeyID::touchID, CapRole::modifier), content, context).empty());
    // Only a word: the word at the bottom left, as on a modifier.
    const auto escape = CapLayout::legendItems(printed(KeyID::escape, CapRole::modifier), content, context);
    ASSERT_EQ(escape.size(), 1u);
    EXPECT_EQ(textOf(escape[0]).string, "esc");
    EXPECT_NEAR(textLeft(textOf(escape[0])), 7, 1e-9);
    EXPECT_NEAR(lineTop(textOf(escape[0])), 27, 1e-9);
}

TEST(LegendLayout, JisKeysPrintTheirOwnLegendWhenTheLayoutHasNone) {
    auto context = makeContext();
    const struct {
        KeyID key;
        std::string_view printed;
    } cases[] = {{KeyID::intlYen, "\u00A5"}, {KeyID::intlRo, "_"}};
    for (const auto& c : cases) {
        const auto items =
            CapLayout::legendItems(capOf(c.key, CapRole::alpha, std::nullopt), content, context);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(textOf(items[0]).string, c.printed);
    }
    withLegends(context, KeyID::intlYen, legendsOf("\\"));
    const auto layout =
        CapLayout::legendItems(capOf(KeyID::intlYen, CapRole::alpha, std::nullopt), content, context);
    ASSERT_EQ(layout.size(), 1u);
    EXPECT_EQ(textOf(layout[0]).string, "\\");
    EXPECT_TRUE(
        CapLayout::legendItems(capOf(KeyID::keyQ, CapRole::alpha, std::nullopt), content, context).empty());
}

class PixelLegends : public ::testing::Test {
protected:
    struct Masks final : PixelMaskSource {
        std::optional<PixelMask> mask(std::string_view text, double) const override {
            if (text != "A") {
                return std::nullopt;
            }
            return PixelMask{5, 7, QPointF(0, 0), 2};
        }
    };
    // The board hands its mask source to the layout in the context.
    CapLayout::Context pixelContext() {
        auto context = makeContext({LegendFont::pixel, std::nullopt});
        context.pixelMasks = std::make_shared<Masks>();
        return context;
    }
};

TEST_F(PixelLegends, ThePixelLookDrawsMasksWhereItHasThem) {
    auto context = pixelContext();
    withLegends(context, KeyID::keyA, legendsOf("A"));
    withLegends(context, KeyID::keyB, legendsOf("B"));

    const auto a = CapLayout::legendItems(capOf(KeyID::keyA, CapRole::alpha, std::nullopt), content, context);
    ASSERT_EQ(a.size(), 1u);
    const auto* pixel = std::get_if<LegendItem::Pixel>(&a[0].value);
    ASSERT_NE(pixel, nullptr);
    EXPECT_EQ(pixel->size, 14);
    EXPECT_EQ(pixel->cell, 2);
    EXPECT_EQ(pixel->frame.size(), QSizeF(10, 14));
    const FontMeasures m = LegendMetrics::measures(LegendMetrics::font(LegendFont::pixel, 500, 14));
    const double baseline = 14 + (14 - (m.ascent + m.descent)) / 2 + m.ascent;
    EXPECT_NEAR(pixel->frame.bottom(), baseline, 1e-9);

    // No mask for the text: a text item.
    const auto b = CapLayout::legendItems(capOf(KeyID::keyB, CapRole::alpha, std::nullopt), content, context);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<LegendItem::Text>(b[0].value));

    // An installed family takes the pixel look's place; a missing one does not.
    context.typeface.family = "DejaVu Sans";
    EXPECT_TRUE(std::holds_alternative<LegendItem::Text>(
        CapLayout::legendItems(capOf(KeyID::keyA, CapRole::alpha, std::nullopt), content, context)[0].value));
    context.typeface.family = "No Such Family 7c1e";
    EXPECT_TRUE(std::holds_alternative<LegendItem::Pixel>(
        CapLayout::legendItems(capOf(KeyID::keyA, CapRole::alpha, std::nullopt), content, context)[0].value));

    // A board given no mask source draws the pixel look as text.
    context.pixelMasks = nullptr;
    EXPECT_TRUE(std::holds_alternative<LegendItem::Text>(
        CapLayout::legendItems(capOf(KeyID::keyA, CapRole::alpha, std::nullopt), content, context)[0].value));
}

}  // namespace
}  // namespace orvanta
