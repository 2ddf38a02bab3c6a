#include "render/legends/legend_metrics.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/text/unicode.h"
#include "legends_test_support.h"

namespace orvanta {
namespace {

constexpr std::string_view missingFamily = "No Such Family 7c1e";

QString resolvedFamily(const gfx::Font& font) {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return QFontInfo(QFont(gfx::qtFont(font, device), &device)).family();
}

TEST(LegendMetrics, WeightSteps) {
    const struct {
        int weight;
        QFont::Weight font;
        int appKit;
    } cases[] = {
        {0, QFont::Thin, 2},         {100, QFont::Thin, 2},     {149, QFont::Thin, 2},
        {150, QFont::ExtraLight, 3}, {300, QFont::Light, 4},    {400, QFont::Normal, 5},
        {549, QFont::Medium, 6},     {550, QFont::DemiBold, 8}, {700, QFont::Bold, 9},
        {800, QFont::ExtraBold, 10}, {900, QFont::Black, 12},   {1000, QFont::Black, 12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegendMetrics::fontWeight(c.weight), c.font) << c.weight;
        EXPECT_EQ(LegendMetrics::appKitWeight(c.weight), c.appKit) << c.weight;
    }
}

TEST(LegendMetrics, BuiltInLooksResolveToKnownFaces) {
    const QString system = resolvedFamily(LegendMetrics::font(LegendFont::system, 400, 14));
    ASSERT_TRUE(system == "Inter" || system == "DejaVu Sans") << system.toStdString();
    // No rounded or handwritten design exists here: both are the system face.
    EXPECT_EQ(LegendMetrics::font(LegendFont::rounded, 600, 14),
              LegendMetrics::font(LegendFont::system, 600, 14));
    EXPECT_EQ(LegendMetrics::font(LegendFont::handwritten, 500, 14),
              LegendMetrics::font(LegendFont::system, 500, 14));

    const bool mono = LegendMetrics::isInstalled(LegendMetrics::monoFamily);
    EXPECT_EQ(resolvedFamily(LegendMetrics::font(LegendFont::mono, 400, 14)),
              mono ? "DejaVu Sans Mono" : system);
    const bool serif = LegendMetrics::isInstalled(LegendMetrics::serifFamily);
    EXPECT_EQ(resolvedFamily(LegendMetrics::font(LegendFont::serif, 400, 14)),
              serif ? "DejaVu Serif" : system);

    const gfx::Font pixel = LegendMetrics::font(LegendFont::pixel, 300, 14);
    EXPECT_EQ(pixel.weight, QFont::Bold);
    EXPECT_EQ(pixel.family, LegendMetrics::font(LegendFont::mono, 300, 14).family);
    EXPECT_EQ(LegendMetrics::font(LegendFont::system, 640, 11).weight, QFont::DemiBold);
    EXPECT_EQ(LegendMetrics::font(LegendFont::system, 640, 11).size, 11);
}

TEST(LegendMetrics, MissingFamilyFallsBackToTheLookAndIsAskedAgain) {
    for (LegendFont look : {LegendFont::system, LegendFont::mono, LegendFont::serif}) {
        const int before = LegendMetrics::lookups();
        const LegendTypeface typeface{look, std::string(missingFamily)};
        EXPECT_EQ(LegendMetrics::font(typeface, 500, 12), LegendMetrics::font(look, 500, 12));
        EXPECT_EQ(LegendMetrics::font(typeface, 500, 12), LegendMetrics::font(look, 500, 12));
        // Nothing is cached for a family that is not there.
        EXPECT_EQ(LegendMetrics::lookups(), before + 2);
    }
}

TEST(LegendMetrics, InstalledFamilyWinsAtTheNearestWeight) {
    ASSERT_TRUE(LegendMetrics::isInstalled("DejaVu Sans"));
    EXPECT_TRUE(LegendMetrics::isInstalled("dejavu sans"));
    EXPECT_FALSE(LegendMetrics::isInstalled(missingFamily));
    EXPECT_FALSE(LegendMetrics::isInstalled(""));

    const gfx::Font bold = LegendMetrics::font(LegendTypeface{LegendFont::mono, "dejavu sans"}, 700, 12.5);
    EXPECT_EQ(bold.family, "DejaVu Sans");
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(bold.size, 12.5);
    EXPECT_EQ(resolvedFamily(bold), "DejaVu Sans");
}

TEST(LegendMetrics, FamilyFontsAreCachedAndTheCacheEmptiesWhenFull) {
    const LegendTypeface family{LegendFont::system, "DejaVu Sans"};
    LegendMetrics::font(family, 400, 99.5);  // the families are read by now
    const LegendMetrics::FontManagerAsks asks = LegendMetrics::fontManagerAsks();
    const int first = LegendMetrics::lookups();
    LegendMetrics::font(family, 400, 101.25);
    const int afterMiss = LegendMetrics::lookups();
    EXPECT_EQ(afterMiss, first + 1);
    LegendMetrics::font(family, 400, 101.25);
    EXPECT_EQ(LegendMetrics::lookups(), afterMiss);

    // 512 further keys cannot all fit beside it: the cache empties on the way and forgets it.
    for (int i = 0; i < 512; ++i) {
        LegendMetrics::font(family, 400, 200 + i * 0.5);
    }
    const int beforeAgain = LegendMetrics::lookups();
    LegendMetrics::font(family, 400, 101.25);
    EXPECT_EQ(LegendMetrics::lookups(), beforeAgain + 1);
    // None of it read the font database again.
    EXPECT_EQ(LegendMetrics::fontManagerAsks(), asks);
}

// A thread laying out legends while the main thread serves no events (as at quit) must never wait on it.
TEST(LegendMetrics, AnotherThreadAnswersWithoutTheMainThread) {
    ASSERT_TRUE(LegendMetrics::isInstalled("DejaVu Sans"));  // the main thread has read the families
    const LegendMetrics::FontManagerAsks before = LegendMetrics::fontManagerAsks();
    std::atomic<bool> done = false;
    gfx::Font installed;
    gfx::Font missing;
    gfx::Font handwritten;
    std::thread worker([&] {
        installed = LegendMetrics::font(LegendTypeface{LegendFont::system, "dejavu sans"}, 400, 77.75);
        missing = LegendMetrics::font(LegendTypeface{LegendFont::mono, std::string(missingFamily)}, 400, 12);
        handwritten = LegendMetrics::font(LegendFont::handwritten, 400, 12);
        done = true;
    });
    // Not one event is served here until the worker is through, or a deadlock is plain.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool answeredAlone = done;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();
    EXPECT_TRUE(answeredAlone) << "the worker waited on the main thread";
    EXPECT_EQ(installed.family, "DejaVu Sans");
    EXPECT_EQ(missing, LegendMetrics::font(LegendFont::mono, 400, 12));
    EXPECT_EQ(handwritten, LegendMetrics::font(LegendFont::system, 400, 12));
    EXPECT_EQ(LegendMetrics::fontManagerAsks(), before);
}

TEST(LegendMetrics, LinesMeasureAdvanceAndInk) {
    const gfx::Font font = LegendMetrics::font(LegendFont::system, 400, 20);
    const LegendLine h = LegendMetrics::line("H", font);
    const LegendLine hh = LegendMetrics::line("HHHH", font);
    EXPECT_GT(h.width, 5);
    EXPECT_NEAR(hh.width, 4 * h.width, 0.5);
    EXPECT_GT(h.ascent + h.descent, 20);
    // A capital sits on the baseline and rises by about its cap height.
    const FontMeasures measures = LegendMetrics::measures(font);
    EXPECT_NEAR(h.glyphBounds.bottom(), 0, 0.05);
    EXPECT_NEAR(-h.glyphBounds.top(), measures.capHeight, 0.5);
    EXPECT_LT(measures.capHeight, measures.ascent);
    // Twice the size, twice the measures.
    const LegendLine big = LegendMetrics::line("H", LegendMetrics::font(LegendFont::system, 400, 40));
    EXPECT_NEAR(big.width, 2 * h.width, 0.1);

    const LegendLine blank = LegendMetrics::line("", font);
    EXPECT_EQ(blank.width, 0);
    EXPECT_TRUE(blank.glyphBounds.isEmpty());
}

// Fitting with measures whose widths grow in proportion to the size: one unit per character per point.
struct Proportional {
    double perPoint = 0.5;
    double lineLimit = 1000;  // the largest size whose line fits the box's height
    std::vector<double> asked;

    double width(std::string_view text, double size) {
        asked.push_back(size);
        return static_cast<double>(unicode::graphemeCount(text)) * perPoint * size;
    }
    LegendMetrics::Fitted fit(std::string_view text, double size, double boxWidth) {
        return LegendMetrics::fit(
            text, size, boxWidth, [&](std::string_view t, double s) { return width(t, s); },
            [&](double s) { return s <= lineLimit; });
    }
};

TEST(LegendMetricsFit, ShrinksOnTheQuarterGridThenCuts) {
    const struct {
        std::string_view text;
        double size;
        double box;
        double lineLimit;
        double fittedSize;
        std::string_view fitted;
    } cases[] = {
        // Fits as it is.
        {"abcd", 20, 40, 1000, 20, "abcd"},
        // 1.25 times as wide as the box: the first estimate, 16, fits.
        {"abcd", 20, 32, 1000, 16, "abcd"},
        // The estimate fits the width but not the height: walked down to 14.75.
        {"abcd", 20, 32, 14.8, 14.75, "abcd"},
        // Would need 40 %: cut at the floor (12 points, 6 per character) to as much as fits with "…".
        {"abcdefghij", 20, 40, 1000, 12, "abcde\u2026"},
        // Not even "…" fits the width, or the floor's line the height.
        {"abcdefghij", 20, 5, 1000, 12, ""},
        {"abcdefghij", 20, 400, 11, 12, ""},
        {"", 20, 0, 1000, 20, ""},
    };
    for (const auto& c : cases) {
        Proportional measures{0.5, c.lineLimit, {}};
        const auto fitted = measures.fit(c.text, c.size, c.box);
        EXPECT_EQ(fitted.size, c.fittedSize) << c.text << " in " << c.box;
        EXPECT_EQ(fitted.text, c.fitted) << c.text << " in " << c.box;
    }
}

TEST(LegendMetricsFit, LongTextsAreCutAtTheFloorWithoutASizeSearch) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    Proportional measures;
    // Room for 1000 characters at the floor, yet only the first 400 are ever kept.
    const auto fitted = measures.fit(text, 10, 3000);
    EXPECT_EQ(fitted.size, 6);
    EXPECT_EQ(fitted.text, text.substr(0, 400) + "\u2026");
    for (double size : measures.asked) {
        EXPECT_EQ(size, 6);
    }

    // Characters are grapheme clusters: a cut never splits "é" written as e and a combining accent.
    std::string accented;
    for (int i = 0; i < 10; ++i) {
        accented += "e\u0301";
    }
    const auto cut = Proportional{}.fit(accented, 20, 40);
    EXPECT_EQ(cut.text, "e\u0301e\u0301e\u0301e\u0301e\u0301\u2026");
}

TEST(LegendMetricsFit, SizesThatCannotBeWalkedStillAnswer) {
    Proportional measures;
    EXPECT_EQ(measures.fit("abc", 20, std::nan("")).text, "");
    EXPECT_EQ(measures.fit("abc", std::numeric_limits<double>::infinity(), 40).text, "");
    // So large that a quarter point is lost to rounding, and never low enough for the box: the walk
    // still ends, at the floor.
    Proportional low{0.5, 1, {}};
    const auto huge = low.fit("abcdefghij", 1e300, 4.5e300);
    EXPECT_EQ(huge.size, 1e300 * 3 / 5);
    EXPECT_EQ(huge.text, "");
}

TEST(LegendMetricsFit, RealTextsShrinkToTheBoxOrEndInAnEllipsis) {
    const LegendTypeface typeface{LegendFont::system, std::nullopt};
    const struct {
        std::string_view text;
        QSizeF box;
    } cases[] = {
        {"Backspace", {34, 40}}, {"Backspace", {60, 40}}, {"W", {34, 40}},
        {"W", {9, 40}},          {"\u03A9", {6, 40}},     {"Backspace", {200, 9}},
    };
    for (const auto& c : cases) {
        const auto fitted = LegendMetrics::fit(c.text, typeface, 500, 14, c.box);
        const gfx::Font font = LegendMetrics::font(typeface, 500, fitted.size);
        EXPECT_LE(fitted.size, 14) << c.text;
        EXPECT_GE(fitted.size, 14 * LegendMetrics::minimumScale) << c.text;
        if (fitted.text.empty()) {
            continue;
        }
        EXPECT_LE(LegendMetrics::line(fitted.text, font).width, c.box.width()) << c.text;
        if (fitted.text != c.text) {
            EXPECT_EQ(fitted.size, 14 * LegendMetrics::minimumScale) << c.text;
            EXPECT_TRUE(fitted.text.ends_with("\u2026")) << c.text;
        } else if (fitted.size < 14) {
            EXPECT_EQ(fitted.size * 4, std::floor(fitted.size * 4)) << c.text;
        }
    }
    // A box 0.8 times the word's width lets it through smaller; one half as wide cuts it.
    const double natural = LegendMetrics::line("Backspace", LegendMetrics::font(typeface, 500, 14)).width;
    const auto smaller = LegendMetrics::fit("Backspace", typeface, 500, 14, {0.8 * natural, 40});
    EXPECT_EQ(smaller.text, "Backspace");
    EXPECT_LE(smaller.size, 11.25);
    EXPECT_GT(smaller.size, 10);
    const auto cut = LegendMetrics::fit("Backspace", typeface, 500, 14, {0.5 * natural, 40});
    EXPECT_TRUE(cut.text.starts_with("Back")) << cut.text;
    EXPECT_TRUE(cut.text.ends_with("\u2026")) << cut.text;
    // Too low for the floor's line.
    EXPECT_EQ(LegendMetrics::fit("Backspace", typeface, 500, 14, {natural, 5}).text, "");
}

}  // namespace
}  // namespace orvanta
