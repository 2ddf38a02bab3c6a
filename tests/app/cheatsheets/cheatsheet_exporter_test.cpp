#include <gtest/gtest.h>

#include <stdlib.h>

#include <QByteArray>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "app/cheatsheets/cheatsheet_exporter.h"
#include "app/cheatsheets/cheatsheet_paper.h"
#include "core/catalogue/built_in_themes.h"
#include "system/scheduling/thread_task_queue.h"

#include "support/app_test_support.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

Shortcut entry(KeyModifiers modifiers, KeyID key, std::string name) {
    return Shortcut{Combo(modifiers, key), std::nullopt, std::move(name), "Edit",
                    ShortcutSource::menu,  std::nullopt};
}

AppShortcuts editor(std::vector<Shortcut> entries) {
    return AppShortcuts("org.example.Editor", "Editor", std::move(entries), {}, CommandKeyMap::us());
}

// The chunks of a PNG file read straight from its bytes, by type.
std::multimap<std::string, std::string> pngChunks(const QByteArray& bytes) {
    std::multimap<std::string, std::string> chunks;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
        chunks.emplace(std::string(bytes.constData() + at + 4, 4),
                       std::string(bytes.constData() + at + 8, length));
        at += 12 + static_cast<qsizetype>(length);
    }
    return chunks;
}

uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) |
           uint32_t(data[at + 3]);
}

TEST(CheatsheetExporter, FileNames) {
    using CheatsheetExporter::fileName;
    EXPECT_EQ(fileName("Safari", shift | cmd, "png"), "Safari Shift Super Cheatsheet.png");
    EXPECT_EQ(fileName("Safari", std::nullopt, "pdf"), "Safari Cheatsheet.pdf");
    EXPECT_EQ(fileName("  A/B:C  ", fn, "png"), "A B C Fn Tools Cheatsheet.png");
    EXPECT_EQ(fileName("x", none, "png"), "x Fn Tools Cheatsheet.png");
    EXPECT_EQ(fileName("x", fn | ctrl | opt | shift | cmd, "png"),
              "x Fn Ctrl Alt Shift Super Cheatsheet.png");
    EXPECT_EQ(fileName(" /\\: ", std::nullopt, "pdf"), "Orvanta Cheatsheet.pdf");
    EXPECT_EQ(cheatsheetExportFormatFromRawValue("pdf"), CheatsheetExportFormat::pdf);
    EXPECT_EQ(cheatsheetExportFormatFromRawValue("PDF"), std::nullopt);
    EXPECT_EQ(title(CheatsheetExportFormat::png), "PNG");
}

TEST(CheatsheetExporter, FacesAndHeldKeys) {
    using namespace CheatsheetExporter;
    EXPECT_EQ(faces(editor({})), (std::vector<BoardFace>{BoardFace::cheatsheet(cmd, false)}));
    const AppShortcuts withTools = editor(
        {entry(ctrl, KeyID::keyA, "A"), entry(cmd, KeyID::keyB, "B"), entry(none, KeyID::keyK, "Knife")});
    EXPECT_EQ(faces(withTools),
              (std::vector<BoardFace>{BoardFace::cheatsheet(cmd, false), BoardFace::cheatsheet(ctrl, false),
                                      BoardFace::toolKeys()}));
    EXPECT_EQ(face(fn), BoardFace::toolKeys());
    EXPECT_EQ(face(none), BoardFace::toolKeys());
    EXPECT_EQ(face(fn | cmd), BoardFace::cheatsheet(fn | cmd, false));
    EXPECT_EQ(heldKeys(BoardFace::toolKeys()), KeySet{KeyID::fn});
    EXPECT_EQ(heldKeys(BoardFace::cheatsheet(fn | ctrl | opt | shift | cmd, false)),
              (KeySet{KeyID::fn, KeyID::controlLeft, KeyID::controlRight, KeyID::altLeft, KeyID::altRight,
                      KeyID::shiftLeft, KeyID::shiftRight, KeyID::metaLeft, KeyID::metaRight}));
    EXPECT_TRUE(heldKeys(BoardFace::keys()).empty());
    EXPECT_EQ(landscape(QSizeF(612, 792)), QSizeF(792, 612));
    EXPECT_EQ(landscape(QSizeF(500, 500)), QSizeF(500, 500));
    // A face the labels leave out still exports, blank.
    const FaceLabels blank = labels(withTools, BoardFace::keys(), CheatsheetSettings());
    EXPECT_TRUE(blank.caps.empty());
    EXPECT_EQ(labels(withTools, BoardFace::cheatsheet(cmd, true), CheatsheetSettings()).held,
              (KeySet{KeyID::metaLeft, KeyID::metaRight}));
}

TEST(CheatsheetExporter, PngCarriesItsResolutionAndTexts) {
    const AppShortcuts shortcuts = editor({entry(shift | cmd, KeyID::keyV, "Paste and Match Style")});
    const auto page = CheatsheetExporter::pngPage(
        shortcuts, shift | cmd, CheatsheetSettings(), BuiltInThemes::silver(),
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), LegendSet{}, {});
    EXPECT_EQ(page.title, "Editor · Shift+Super shortcuts");
    const auto bytes = CheatsheetExporter::pngData(page, {});
    ASSERT_TRUE(bytes);
    const auto chunks = pngChunks(*bytes);
    ASSERT_EQ(chunks.count("pHYs"), 1u);
    const std::string phys = chunks.find("pHYs")->second;
    // 8504 pixels per metre: 216 dots per inch.
    EXPECT_EQ(bigEndian(phys, 0), 8504u);
    EXPECT_EQ(bigEndian(phys, 4), 8504u);
    EXPECT_EQ(phys[8], 1);
    std::string texts;
    for (const auto& [type, data] : chunks)
        if (type == "tEXt" || type == "iTXt")
            texts += data + "\n";
    EXPECT_NE(texts.find(std::string("Software") + '\0' + "Orvanta"), std::string::npos) << texts;
    EXPECT_NE(texts.find("Title"), std::string::npos);
    // A title that Latin-1 can spell goes in a tEXt chunk, in Latin-1 as PNG defines it.
    EXPECT_TRUE(texts.find("Editor · Shift+Super shortcuts") != std::string::npos ||
                texts.find("Editor \xB7 Shift+Super shortcuts") != std::string::npos)
        << texts;
}

TEST(CheatsheetExporter, PdfHasAPagePerFaceOnLandscapePaper) {
    const AppShortcuts shortcuts =
        editor({entry(cmd, KeyID::keyC, "Copy"), entry(none, KeyID::keyK, "Knife")});
    std::vector<int> pageCounts;
    std::optional<std::expected<QByteArray, CheatsheetExportError>> result;
    QEventLoop loop;
    auto composer = std::make_shared<ThreadTaskQueue>("test.compose");
    CheatsheetExporter::render(
        shortcuts, CheatsheetExportFormat::pdf, cmd, CheatsheetSettings(), BuiltInThemes::silver(),
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), LegendSet{}, QSizeF(612, 792),
        {}, [&](int pages) { pageCounts.push_back(pages); }, composer,
        [&](std::expected<QByteArray, CheatsheetExportError> bytes) {
            result = std::move(bytes);
            loop.quit();
        });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result);
    ASSERT_TRUE(*result);
    EXPECT_EQ(pageCounts, (std::vector<int>{1, 2}));
    const std::string pdf = (*result)->toStdString();
    EXPECT_TRUE(pdf.starts_with("%PDF"));
    EXPECT_NE(pdf.find("/MediaBox [0 0 792.000000 612.000000]"), std::string::npos);
    std::size_t pages = 0;
    for (std::size_t at = pdf.find("/Type /Page\n"); at != std::string::npos;
         at = pdf.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 2u);
}

TEST(CheatsheetExporter, FootnotesThatDoNotFitAreLeftOffThePage) {
    const AppShortcuts shortcuts = editor({entry(cmd, KeyID::keyC, "Copy")});
    auto page = CheatsheetExporter::pngPage(
        shortcuts, cmd, CheatsheetSettings(), BuiltInThemes::silver(),
        KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi), LegendSet{}, {});
    for (int i = 0; i < 80; ++i)
        page.footnotes.push_back(
            {"⌘" + std::to_string(i), "A name long enough to be seen " + std::to_string(i)});
    const QSizeF size = SheetPageRenderer::pageSize(page.board, 2);
    QImage image(QSize(static_cast<int>(size.width()), static_cast<int>(size.height()) + 400),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    SheetPageRenderer::draw(painter, size, page.board, page.board.plate.width(), page.title, {},
                            page.footnotes);
    painter.end();
    int drawnBelow = 0;
    for (int y = static_cast<int>(std::ceil(size.height())) + 1; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            drawnBelow += image.pixelColor(x, y) != QColor(Qt::magenta);
    EXPECT_EQ(drawnBelow, 0);
}

TEST(CheatsheetPaper, NamedSizesAndFiles) {
    testing::TemporaryFolder folder;
    testing::writeFile(folder / "lpoptions",
                       "Dest other media=Letter\nDefault office media=A4,Auto sides=one\n");
    testing::writeFile(folder / "papersize", "# the system's paper\nletter\n");
    testing::writeFile(folder / "odd", "tabloid\n");
    EXPECT_EQ(CheatsheetPaper::fromLpoptions(folder / "lpoptions"), CheatsheetPaper::a4);
    EXPECT_EQ(CheatsheetPaper::fromPapersize(folder / "papersize"), CheatsheetPaper::letter);
    EXPECT_EQ(CheatsheetPaper::fromPapersize(folder / "odd"), std::nullopt);
    EXPECT_EQ(CheatsheetPaper::fromPapersize(folder / "missing"), std::nullopt);
    EXPECT_EQ(CheatsheetPaper::named("iso_a4_210x297mm"), CheatsheetPaper::a4);
    EXPECT_EQ(CheatsheetPaper::named("na_letter_8.5x11in"), CheatsheetPaper::letter);
}

}  // namespace
}  // namespace orvanta
