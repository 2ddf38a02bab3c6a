#pragma once
#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/faces/board_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_set.h"
#include "core/legends/legend_set.h"
#include "core/shortcuts/app_shortcuts.h"
#include "core/theme/theme.h"
#include "render/board/keyboard_renderer.h"
#include "render/page/sheet_page_renderer.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

enum class CheatsheetExportFormat : uint8_t { png, pdf };

std::span<const CheatsheetExportFormat, 2> allCheatsheetExportFormats();
// "png", "pdf".
std::string_view rawValue(CheatsheetExportFormat format);
// Only the exact lower-case raw values.
std::optional<CheatsheetExportFormat> cheatsheetExportFormatFromRawValue(std::string_view text);
// "PNG", "PDF".
std::string title(CheatsheetExportFormat format);
std::string_view fileExtension(CheatsheetExportFormat format);

enum class CheatsheetExportError : uint8_t { couldNotDraw };

// Turns one application's merged shortcuts into the bytes of a cheatsheet file: a PNG of the board for
// one modifier set, or a PDF with one landscape page per set and a last page for the fn tool keys. Holds
// no state and writes no file.
namespace CheatsheetExporter {

using IconSource = KeyboardRenderer::IconSource;

struct Page {
    SheetPageRenderer::Board board;
    std::string title;
    std::vector<SheetPageRenderer::Footnote> footnotes;
};

// The PDF's faces in page order: one per modifier set, then the tool keys; never none.
std::vector<BoardFace> faces(const AppShortcuts& shortcuts);
// fn alone or no modifier: the tool keys; any other set its own cheatsheet.
BoardFace face(KeyModifiers set);
// Both keys of each modifier of the set (fn for fn), fn for the tool keys.
KeySet heldKeys(const BoardFace& face);
// Never absent: a face the labels do not cover is blank. Exports never show menus being read.
FaceLabels labels(const AppShortcuts& shortcuts, const BoardFace& face, const CheatsheetSettings& settings);

Page pngPage(const AppShortcuts& shortcuts, KeyModifiers set, const CheatsheetSettings& settings,
             const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
             const IconSource& icon);
// `paper` already in landscape. The board is fitted once to leave room for its footnotes.
Page pdfPage(const AppShortcuts& shortcuts, const BoardFace& face, const CheatsheetSettings& settings,
             const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
             const QSizeF& paper, const IconSource& icon);
// The larger side as the width.
QSizeF landscape(const QSizeF& size);

// 216 dots per inch (the page is drawn at three pixels per point), with the page title as its Title
// and the product name as its Software.
std::expected<QByteArray, CheatsheetExportError> pngData(const Page& page, const QImage& titleIcon);
// Pages of `paper` points, titled "<app> Cheatsheet", made by the product.
std::expected<QByteArray, CheatsheetExportError> pdfData(const std::vector<Page>& pages,
                                                         const std::string& app, const QSizeF& paper,
                                                         const QImage& titleIcon);

// What the composing step needs, values only: it may cross to another thread.
struct Composition {
    CheatsheetExportFormat format = CheatsheetExportFormat::png;
    std::vector<Page> pages;  // one for a PNG
    std::string app;
    QSizeF paper;
    QImage titleIcon;
};
std::expected<QByteArray, CheatsheetExportError> compose(const Composition& composition);

// Builds the pages on the calling (main) thread, one PDF page per turn of the event loop, calling
// onPage with the count built so far; then composes the file on the composer queue and hands the bytes to
// `done` on the main thread. Once the queue is gone, nothing is composed and `done` is never called.
void render(const AppShortcuts& shortcuts, CheatsheetExportFormat format, KeyModifiers set,
            const CheatsheetSettings& settings, const Theme& theme, const KeyboardGeometry& geometry,
            const LegendSet& legends, const QSizeF& paperSize, const IconSource& icon,
            std::function<void(int)> onPage, std::weak_ptr<TaskQueue> composer,
            std::function<void(std::expected<QByteArray, CheatsheetExportError>)> done);

// "<app> [<set words>] Cheatsheet.<ext>", the name cleaned of path separators.
std::string fileName(std::string_view app, std::optional<KeyModifiers> set, std::string_view ext);

}  // namespace CheatsheetExporter
}  // namespace orvanta
