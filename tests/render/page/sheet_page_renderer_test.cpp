#include "render/page/sheet_page_renderer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <string>
#include <vector>

#include "core/combos/key_modifiers.h"
#include "core/faces/cap_face.h"
#include "render/board/keyboard_test_support.h"
#include "render/gfx/image_output.h"

namespace orvanta {
namespace {

using keyboard::testing::builtIn;
using keyboard::testing::macBookANSI;
namespace Page = SheetPageRenderer;

KeyModifiers set(std::int64_t raw) {
    return KeyModifiers{raw};
}

FaceLabels cheatsheet(KeyModifiers modifiers, std::map<KeyID, std::string> labels) {
    FaceLabels face;
    face.face = BoardFace::cheatsheet(modifiers, false);
    for (auto& [key, label] : labels) {
        face.caps.emplace(key, CapFace::label(std::move(label)));
    }
    return face;
}

// A board image of a plate w × h points with no shadow room, for layout sums.
Page::Board flatBoard(double width, double height) {
    Page::Board board;
    board.image = QImage(10, 10, QImage::Format_ARGB32_Premultiplied);
    board.image.fill(Qt::black);
    board.size = {width, height};
    board.plate = {0, 0, width, height};
    return board;
}

bool isPaper(QRgb pixel) {
    return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250;
}

double inkedShare(const QImage& image, const QRect& area) {
    int inked = 0;
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++all;
            inked += isPaper(image.pixel(x, y)) ? 0 : 1;
        }
    }
    return all ? static_cast<double>(inked) / all : 0;
}

TEST(SheetPageRendererTest, TitleNamesTheModifierSet) {
    struct Case {
        BoardFace face;
        std::string title;
    };
    const std::vector<Case> cases{
        {BoardFace::keys(), "Files"},
        {BoardFace::cheatsheet(set(1 | 4), false), "Files · Alt+Super shortcuts"},
        {BoardFace::cheatsheet(set(16 | 8), true), "Files · fn+Ctrl shortcuts"},
        {BoardFace::toolKeys(), "Files · fn shortcuts"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Page::title("Files", c.face), c.title);
    }
}

TEST(SheetPageRendererTest, PageHeightGrowsWithFootnoteRows) {
    const Page::Board board = flatBoard(600, 250);
    const std::vector<std::pair<int, double>> cases{
        {0, 250 + 112}, {1, 250 + 156}, {2, 250 + 156}, {3, 250 + 168}};
    for (const auto& [count, height] : cases) {
        const QSizeF size = Page::pageSize(board, count);
        EXPECT_DOUBLE_EQ(size.width(), 672) << count;
        EXPECT_DOUBLE_EQ(size.height(), height) << count;
    }
}

TEST(SheetPageRendererTest, FittedPlateWidthKeepsTheLandscapePage) {
    struct Case {
        double aspect;
        int footnotes;
        double width;
    };
    const std::vector<Case> cases{{0.4, 0, 720}, {0.8, 0, 625}, {0, 40, 720}, {0.8, 2, (500 - 44) / 0.8}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Page::fittedPlateWidth(Page::landscapePaper, c.aspect, c.footnotes), c.width)
            << c.aspect << " " << c.footnotes;
    }
    EXPECT_GT(Page::landscapePaper.width(), Page::landscapePaper.height());
}

TEST(SheetPageRendererTest, FootnotesWriteGlyphsNotSymbolNames) {
    struct Case {
        KeyCapText keycap;
        std::string text;
    };
    const std::vector<Case> cases{
        {KeyCapText::symbol("arrow.up"), "↑"}, {KeyCapText::symbol("delete.left"), "⌫"},
        {KeyCapText::symbol("lock"), "🔒"},     {KeyCapText::symbol("speaker.wave.3"), "🔊"},
        {KeyCapText::text("⌘"), "⌘"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Page::printable(c.keycap), c.text) << c.keycap.string();
    }
    // A key drawn as a symbol: its footnote shows the glyph on every kind of face.
    const std::vector<std::pair<KeyID, std::string>> truncated{{KeyID::touchID, "Lock Screen"},
                                                               {KeyID::keyK, "Clear"}};
    const auto sheet = Page::footnotes(truncated, BoardFace::cheatsheet(set(16 | 1), false), LegendSet{});
    const auto tool = Page::footnotes(truncated, BoardFace::toolKeys(), LegendSet{});
    const std::vector<Page::Footnote> sheetWanted{{"fn+Super+☝", "Lock Screen"}, {"fn+Super+K", "Clear"}};
    const std::vector<Page::Footnote> toolWanted{{"☝", "Lock Screen"}, {"K", "Clear"}};
    EXPECT_EQ(sheet, sheetWanted);
    EXPECT_EQ(tool, toolWanted);
}

TEST(SheetPageRendererTest, PngPageShowsTitleBoardAndFootnotes) {
    const Theme& theme = builtIn("silver");
    const std::string longName = "Open Every Recently Closed Window Of This Application Again";
    const FaceLabels face = cheatsheet(set(1), {{KeyID::keyC, "Copy"}, {KeyID::keyO, longName}});
    const Page::Board board = Page::board(face, theme, macBookANSI(), LegendSet{}, std::nullopt);
    ASSERT_FALSE(board.image.isNull());
    // 46 points a key unit, at three pixels a point.
    EXPECT_NEAR(board.plate.width(), 46 * macBookANSI().size.width + 2 * theme.plate.padding, 0.01);
    EXPECT_NEAR(board.image.width(), board.size.width() * Page::scale, 1);
    ASSERT_EQ(board.truncated.size(), 1u);
    EXPECT_EQ(board.truncated.front().first, KeyID::keyO);

    const auto notes = Page::footnotes(board.truncated, face.face, LegendSet{});
    const QImage image = Page::page(board, notes, Page::title("Files", face.face), {});
    ASSERT_FALSE(image.isNull());
    const QSizeF size = Page::pageSize(board, 1);
    EXPECT_DOUBLE_EQ(size.height(), board.plate.height() + 112 + 44);
    EXPECT_NEAR(image.width(), size.width() * Page::scale, 1);
    EXPECT_NEAR(image.height(), size.height() * Page::scale, 1);
    EXPECT_GT(image.width(), image.height());

    const auto pixels = [](double points) { return static_cast<int>(points * Page::scale); };
    EXPECT_TRUE(isPaper(image.pixel(2, 2)));
    // The plate covers its rectangle, centred across the page 76 points from the top.
    const QRect plate(pixels(36) + 6, pixels(76) + 6, pixels(board.plate.width()) - 12,
                      pixels(board.plate.height()) - 12);
    EXPECT_GT(inkedShare(image, plate), 0.95);
    // The title stands in the icon row, the footnotes under the plate; the margins stay paper.
    EXPECT_GT(inkedShare(image, QRect(pixels(36), pixels(36), pixels(120), pixels(24))), 0.02);
    const double notesTop = 76 + board.plate.height() + 16;
    EXPECT_GT(inkedShare(image, QRect(pixels(36), pixels(notesTop), pixels(200), pixels(28))), 0.01);
    EXPECT_EQ(inkedShare(image, QRect(0, 0, image.width() - 1, pixels(28))), 0);

    // Without footnotes the only dark ink is the title's, in the icon row at the top.
    const QImage bare = Page::page(board, {}, "Files", {});
    ASSERT_FALSE(bare.isNull());
    const auto darkPixels = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = bare.pixel(x, y);
                dark += (qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80) ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkPixels(QRect(pixels(36), pixels(36), pixels(100), pixels(24))), 50);
    EXPECT_EQ(darkPixels(QRect(0, bare.height() - pixels(60), bare.width(), pixels(60))), 0);
}

TEST(SheetPageRendererTest, PdfHasOneLandscapePagePerModifierSet) {
    const Theme& theme = builtIn("silver");
    const std::vector<FaceLabels> faces{cheatsheet(set(1), {{KeyID::keyC, "Copy"}}),
                                        cheatsheet(set(1 | 2), {{KeyID::keyZ, "Redo"}}),
                                        cheatsheet(set(1 | 4), {{KeyID::keyW, "Close All"}})};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("sheet.pdf");
    const QSizeF paper = Page::landscapePaper;
    {
        gfx::PdfDocument pdf(path);
        for (const FaceLabels& face : faces) {
            const auto board = Page::board(face, theme, macBookANSI(), LegendSet{}, paper.width() - 72);
            EXPECT_NEAR(board.plate.width(), paper.width() - 72, 0.01);
            const auto notes = Page::footnotes(board.truncated, face.face, LegendSet{});
            const auto layer = Page::pageLayer(paper, board, board.plate.width(),
                                               Page::title("Files", face.face), {}, notes);
            pdf.addPage(*layer, paper, Page::paper);
        }
        ASSERT_TRUE(pdf.finish().has_value());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // "/Type /Page" also begins "/Type /Pages": count the page objects alone.
    const qsizetype pages = text.count("/Type /Page") - text.count("/Type /Pages");
    EXPECT_EQ(pages, static_cast<qsizetype>(faces.size()));
    const qsizetype box = text.indexOf("/MediaBox");
    ASSERT_GE(box, 0);
    const QList<QByteArray> numbers =
        text.mid(box, text.indexOf(']', box) - box).replace('[', ' ').split(' ');
    std::vector<double> values;
    for (const QByteArray& number : numbers) {
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (ok) {
            values.push_back(value);
        }
    }
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[2] - values[0], paper.width(), 1);
    EXPECT_NEAR(values[3] - values[1], paper.height(), 1);
}

}  // namespace
}  // namespace orvanta
