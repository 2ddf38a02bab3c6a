#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "pill_test_support.h"
#include "render/gfx/transaction.h"
#include "render/gfx/value.h"
#include "render/legends/symbol_images.h"
#include "render/pill/pill_chip_view.h"

namespace orvanta {
namespace {

using pilltest::ClockTest;

double ceilPx(double v, double cs) {
    return std::ceil(v * cs) / cs;
}

std::unique_ptr<PillChipView> keysChip(const std::vector<KeyCapText>& keycaps,
                                       std::optional<std::string> name, std::int64_t count, ChipKind kind,
                                       double s, double cs = 2) {
    auto view = std::make_unique<PillChipView>(cs, gfx::Scene::make());
    view->setChip(PillChip::keys(keycaps, name, count, kind));
    view->configureKeys(keycaps, name, count, kind == ChipKind::status, kind == ChipKind::notice,
                        PillChipView::Metrics(s, PillTextFace::system), PillPalette::dark());
    return view;
}

TEST(PillChipView, KeycapIsAtLeast28AndOtherwiseItsLabelPlus14) {
    for (double s : {0.8, 1.0, 1.25}) {
        const PillChipView::Metrics metrics(s, PillTextFace::system);
        const double wide = ceilPx(PillChipView::width("return", metrics.keycapFont), 2);
        const double narrow = ceilPx(PillChipView::width("K", metrics.keycapFont), 2);
        ASSERT_LE(narrow, 14 * s);
        const auto view = keysChip({KeyCapText::text("K"), KeyCapText::text("return")}, std::nullopt, 1,
                                   ChipKind::shortcut, s);
        ASSERT_EQ(view->keycaps().size(), 2u);
        const QRectF first = view->keycaps()[0].frame;
        const QRectF second = view->keycaps()[1].frame;
        EXPECT_DOUBLE_EQ(first.width(), ceilPx(28 * s, 2)) << s;
        EXPECT_DOUBLE_EQ(second.width(), ceilPx(std::max(28 * s, wide + 14 * s), 2)) << s;
        EXPECT_DOUBLE_EQ(first.x(), 12 * s);
        EXPECT_DOUBLE_EQ(first.y(), std::round(7 * s * 2) / 2);
        EXPECT_DOUBLE_EQ(first.height(), 30 * s);
        EXPECT_DOUBLE_EQ(second.x(), first.right() + 4 * s);
        EXPECT_DOUBLE_EQ(view->size().height(), 44 * s);
        EXPECT_DOUBLE_EQ(view->size().width(), ceilPx(second.right() + 12 * s, 2));
        // The label sits centred on its cap.
        const QRectF label = view->pieceFrames()[1];
        EXPECT_NEAR(label.center().x(), second.center().x(), 0.5);
        EXPECT_NEAR(label.center().y(), second.center().y(), 0.5);
        // The lip lies 2·s below its cap.
        EXPECT_EQ(view->keycaps()[1].ledge->frame(), second.translated(0, 2 * s));
        EXPECT_FALSE(view->keycaps()[1].ledge->isHidden());
    }
}

TEST(PillChipView, BareStatusSymbolHasNoCapNoLedgeNoMargin) {
    const std::string symbol = "bell.fill";
    const auto view = keysChip({KeyCapText::symbol(symbol)}, std::string("Paused"), 1, ChipKind::status, 1);
    const auto size = SymbolImages::size(symbol, 16, 600);
    ASSERT_TRUE(size);
    const PillKeycap& cap = view->keycaps()[0];
    EXPECT_DOUBLE_EQ(cap.frame.width(), ceilPx(std::max(28.0, size->width()), 2));
    EXPECT_EQ(cap.cap->backgroundColor().alpha(), 0);
    EXPECT_TRUE(cap.ledge->isHidden());
    ASSERT_TRUE(cap.symbol);
    EXPECT_FALSE(cap.symbol->contents().isNull());
    EXPECT_EQ(view->pairs()[0], (PillColourPair{PillPalette::dark().chipText,
                                                {PillPalette::dark().background, PillPalette::dark().chip}}));
    // A cap in a shortcut carries the keycap colour under its label.
    const auto shortcut = keysChip({KeyCapText::symbol(symbol)}, std::nullopt, 1, ChipKind::shortcut, 1);
    EXPECT_EQ(shortcut->pairs()[0].on.size(), 3u);
    EXPECT_EQ(shortcut->pairs()[0].text, PillPalette::dark().keycapText);
}

TEST(PillChipView, UnknownSymbolKeepsASquareOfItsPointSize) {
    const auto view =
        keysChip({KeyCapText::symbol("no.such.symbol")}, std::nullopt, 1, ChipKind::shortcut, 1);
    EXPECT_EQ(view->pieceFrames()[0].size(), QSizeF(15, 15));
    EXPECT_TRUE(view->keycaps()[0].symbol->contents().isNull());
    EXPECT_DOUBLE_EQ(view->keycaps()[0].frame.width(), 29);
}

TEST(PillChipView, CountShowsFromTwo) {
    const struct {
        std::int64_t count;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {12, true}};
    for (const auto& c : cases) {
        const auto view = keysChip({KeyCapText::text("K")}, std::nullopt, c.count, ChipKind::shortcut, 1);
        EXPECT_EQ(view->countLayer() != nullptr, c.shown) << c.count;
        if (c.shown) {
            EXPECT_EQ(view->countLayer()->string(), QString("\u00D7%1").arg(c.count));
            EXPECT_DOUBLE_EQ(view->size().width(), ceilPx(view->pieceFrames().back().right() + 12, 2));
        }
    }
}

TEST(PillChipView, EmptyKeysChipIs24By44) {
    for (double s : {0.8, 1.0, 1.25}) {
        const auto view = keysChip({}, std::nullopt, 1, ChipKind::shortcut, s);
        EXPECT_DOUBLE_EQ(view->size().width(), ceilPx(24 * s, 2));
        EXPECT_DOUBLE_EQ(view->size().height(), 44 * s);
        EXPECT_TRUE(view->pieceFrames().empty());
    }
}

TEST(PillChipView, LongNameIsCutWithAnEllipsis) {
    const PillChipView::Metrics metrics(1, PillTextFace::system);
    std::string name = "Open";
    while (PillChipView::width(name, metrics.nameFont) <= 321) {
        name += " Recent";
    }
    const std::string cut = PillChipView::truncated(name, metrics.nameFont, 320);
    EXPECT_NE(cut, name);
    EXPECT_TRUE(cut.ends_with("\u2026"));
    EXPECT_FALSE(cut.ends_with(" \u2026"));
    EXPECT_LE(PillChipView::width(cut, metrics.nameFont), 320);
    EXPECT_TRUE(name.starts_with(cut.substr(0, cut.size() - 3)));
    // One more character would not fit.
    const std::string head = cut.substr(0, cut.size() - 3);
    const std::string longer = name.substr(0, name.find_first_not_of(' ', head.size()) + 1) + "\u2026";
    EXPECT_GT(PillChipView::width(longer, metrics.nameFont), 320);

    EXPECT_EQ(PillChipView::truncated("Copy", metrics.nameFont, 320), "Copy");
    EXPECT_EQ(PillChipView::truncated("Copy", metrics.nameFont, 1), "\u2026");

    const auto view = keysChip({KeyCapText::text("K")}, name, 1, ChipKind::shortcut, 1);
    EXPECT_EQ(view->nameLayer()->string().toStdString(), cut);
    EXPECT_LE(view->pieceFrames().back().width(), 320);
}

TEST(PillChipView, NoticeBreaksAtTheLastSentence) {
    const PillChipView::Metrics metrics(1, PillTextFace::system);
    const gfx::Font& font = metrics.noticeFont;
    const std::string one = "Orvanta needs permission to see your keys";
    const std::string two = "Open the settings and turn it on for the overlay";
    const std::string three = "Then come back here";
    const double max = 320;
    ASSERT_GT(PillChipView::width(one + ". " + two, font), max);

    EXPECT_EQ(PillChipView::noticeLines("Short notice.", font, max),
              std::vector<std::string>{"Short notice."});
    EXPECT_EQ(PillChipView::noticeLines(one + ". " + two, font, max),
              (std::vector<std::string>{one + ".", two}));
    const auto lines = PillChipView::noticeLines(one + ". " + two + ". " + three, font, max);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], three);
    EXPECT_TRUE(lines[0].ends_with("\u2026"));  // two sentences are wider than a line
    // A full stop only at the very end: wrapped by words.
    const std::string words = one + " and " + two + ". ";
    const auto wrapped = PillChipView::noticeLines(words, font, max);
    ASSERT_EQ(wrapped.size(), 2u);
    EXPECT_TRUE(words.starts_with(wrapped[0] + " "));
    EXPECT_LE(PillChipView::width(wrapped[0], font), max);
    // A word too wide on its own: one cut line.
    const std::string long_word(200, 'W');
    const auto single = PillChipView::noticeLines(long_word, font, max);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single[0].ends_with("\u2026"));

    const auto view = keysChip({}, one + ". " + two, 1, ChipKind::notice, 1);
    EXPECT_EQ(view->nameLayer()->string().toStdString(), one + ".\n" + two);
    const double lineHeight = gfx::measureLine("", font).height();
    EXPECT_DOUBLE_EQ(view->pieceFrames()[0].height(), 2 * lineHeight);
    EXPECT_DOUBLE_EQ(view->pieceFrames()[0].x(), 12);
}

TEST(PillChipView, TypingChipGrowsWithItsTextAndCarriesTheCaret) {
    for (double s : {0.8, 1.0, 1.25}) {
        PillChipView view(2, gfx::Scene::make());
        const PillChipView::Metrics metrics(s, PillTextFace::system);
        view.setChip(PillChip::typing("hello"));
        view.configureTyping("hello", metrics, PillPalette::light());
        const gfx::LineMetrics line = gfx::measureLine("hello", metrics.typingFont);
        const double textWidth = ceilPx(line.width, 2);
        const double height = std::max(42 * s, 14 * s + std::max(line.height(), 21 * s));
        EXPECT_DOUBLE_EQ(view.size().height(), height) << s;
        EXPECT_DOUBLE_EQ(view.size().width(), 12 * s + textWidth + 3 * s + 12 * s) << s;
        const QRectF text = view.typingLayer()->frame();
        EXPECT_DOUBLE_EQ(text.x(), 12 * s);
        EXPECT_DOUBLE_EQ(text.width(), textWidth);
        EXPECT_EQ(view.pieceFrames(), std::vector<QRectF>{text});
        const QRectF caret = view.caret()->frame();
        EXPECT_DOUBLE_EQ(caret.left(), text.right() + 1 * s);
        EXPECT_DOUBLE_EQ(caret.width(), 2 * s);
        EXPECT_DOUBLE_EQ(caret.height(), 21 * s);
        EXPECT_DOUBLE_EQ(caret.center().y(), height / 2);
        EXPECT_EQ(view.caret()->backgroundColor(), pillColour(PillPalette::light().chipText));
        EXPECT_TRUE(view.caret()->isHidden());
    }
}

TEST(PillChipView, LayersStackFillKeycapsTypingCaretThenTexts) {
    PillChipView view(1, gfx::Scene::make());
    const PillChipView::Metrics metrics(1, PillTextFace::system);
    view.configureKeys({KeyCapText::text("A"), KeyCapText::text("B")}, std::string("Name"), 3, false, false,
                       metrics, PillPalette::dark());
    const auto& children = view.root()->children();
    ASSERT_EQ(children.size(), 8u);
    EXPECT_EQ(children[0], view.fill());
    // Later keycaps go below earlier ones.
    EXPECT_EQ(children[1], view.keycaps()[1].ledge);
    EXPECT_EQ(children[2], view.keycaps()[1].cap);
    EXPECT_EQ(children[3], view.keycaps()[0].ledge);
    EXPECT_EQ(children[4], view.keycaps()[0].cap);
    EXPECT_EQ(children[5], view.caret());
    EXPECT_EQ(children[6], view.nameLayer());
    EXPECT_EQ(children[7], view.countLayer());

    // Same count and kinds: the layers stay; other kinds: rebuilt.
    const auto firstCap = view.keycaps()[0].cap;
    view.configureKeys({KeyCapText::text("C"), KeyCapText::text("D")}, std::nullopt, 1, false, false, metrics,
                       PillPalette::dark());
    EXPECT_EQ(view.keycaps()[0].cap, firstCap);
    EXPECT_EQ(view.keycaps()[0].text->string(), "C");
    EXPECT_EQ(view.nameLayer(), nullptr);
    EXPECT_EQ(view.countLayer(), nullptr);
    view.configureKeys({KeyCapText::symbol("command"), KeyCapText::text("D")}, std::nullopt, 1, false, false,
                       metrics, PillPalette::dark());
    EXPECT_NE(view.keycaps()[0].cap, firstCap);
    EXPECT_EQ(view.root()->children().size(), 6u);

    view.removeKeys();
    view.configureTyping("x", metrics, PillPalette::dark());
    ASSERT_EQ(view.root()->children().size(), 3u);
    EXPECT_EQ(view.root()->children()[1], view.typingLayer());
    EXPECT_EQ(view.root()->children()[2], view.caret());
}

class PillChipAnimation : public ClockTest {};

TEST_F(PillChipAnimation, CaretBlinksHalfASecondOnHalfOff) {
    PillChipView view(1, scene());
    view.setChip(PillChip::typing("a"));
    view.configureTyping("a", PillChipView::Metrics(1, PillTextFace::system), PillPalette::dark());
    view.setCaret(true, true, true);
    EXPECT_FALSE(view.caret()->isHidden());
    const struct {
        double time, opacity;
    } cases[] = {{0, 1}, {0.25, 1}, {0.5, 0}, {0.75, 0}, {1, 1}, {3.375, 1}, {3.625, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(view.caret()->stateAt(c.time).opacity, c.opacity) << c.time;
    }

    // Shown again without restart the blink keeps its phase; a restart begins visible.
    setTime(0.75);
    view.setCaret(true, true, false);
    EXPECT_EQ(view.caret()->stateAt(0.75).opacity, 0);
    view.setCaret(true, true, true);
    EXPECT_EQ(view.caret()->stateAt(0.75).opacity, 1);
    EXPECT_EQ(view.caret()->stateAt(1.25).opacity, 0);

    view.setCaret(true, false, false);
    EXPECT_FALSE(view.caret()->hasAnimation("blink"));
    EXPECT_FALSE(view.caret()->isHidden());
    view.setCaret(false, true, true);
    EXPECT_TRUE(view.caret()->isHidden());
    EXPECT_FALSE(view.caret()->hasAnimation("blink"));
}

TEST_F(PillChipAnimation, KeysChipNeverShowsACaret) {
    PillChipView view(1, scene());
    view.setChip(PillChip::keys({KeyCapText::text("K")}, std::nullopt, 1, ChipKind::shortcut));
    view.setCaret(true, true, true);
    EXPECT_TRUE(view.caret()->isHidden());
}

TEST_F(PillChipAnimation, EnterRisesGrowsAndFadesIn) {
    const double s = 1.25;
    PillChipView view(1, scene());
    view.enter(PillChipView::Metrics(s, PillTextFace::system));
    const gfx::Animatables start = view.root()->stateAt(0);
    EXPECT_EQ(start.opacity, 0);
    const gfx::TransformParts parts = gfx::decompose(start.transform);
    EXPECT_DOUBLE_EQ(parts.translateY, 8 * s);
    EXPECT_DOUBLE_EQ(parts.scaleX, 0.96);
    EXPECT_DOUBLE_EQ(parts.scaleY, 0.96);
    // Ease-out: more than half way at half the time.
    const double half = view.root()->stateAt(0.09).opacity;
    EXPECT_GT(half, 0.5);
    EXPECT_LT(half, 1);
    EXPECT_DOUBLE_EQ(half, gfx::TimingFunction::easeOut().value(0.5));
    const gfx::Animatables done = view.root()->stateAt(0.25);
    EXPECT_EQ(done.opacity, 1);
    EXPECT_TRUE(done.transform.isIdentity());
}

TEST_F(PillChipAnimation, LeaveFadesAndSinksFromWhereTheEntranceWas) {
    const double s = 1;
    PillChipView view(1, scene());
    const PillChipView::Metrics metrics(s, PillTextFace::system);
    view.enter(metrics);
    setTime(0.09);
    const double halfEntered = view.root()->stateAt(0.09).opacity;
    view.leave(metrics);
    EXPECT_TRUE(view.isLeaving());
    EXPECT_FALSE(view.root()->hasAnimation("enter"));
    EXPECT_EQ(view.root()->opacity(), 0);
    EXPECT_DOUBLE_EQ(view.root()->stateAt(0.09).opacity, halfEntered);
    EXPECT_DOUBLE_EQ(view.root()->stateAt(0.09 + 0.15).opacity,
                     halfEntered * (1 - gfx::TimingFunction::standard().value(0.5)));
    const gfx::Animatables end = view.root()->stateAt(0.5);
    EXPECT_EQ(end.opacity, 0);
    EXPECT_DOUBLE_EQ(gfx::decompose(end.transform).translateY, 6 * s);
    EXPECT_DOUBLE_EQ(gfx::decompose(end.transform).scaleX, 1);
}

}  // namespace
}  // namespace orvanta
