#include "app/cheatsheets/cheatsheet_exporter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QMetaObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cmath>
#include <memory>

#include "core/brand.h"
#include "core/shortcuts/face_builder.h"
#include "core/text/unicode.h"

namespace orvanta {

std::span<const CheatsheetExportFormat, 2> allCheatsheetExportFormats() {
    static constexpr std::array formats{CheatsheetExportFormat::png, CheatsheetExportFormat::pdf};
    return formats;
}

std::string_view rawValue(CheatsheetExportFormat format) {
    return format == CheatsheetExportFormat::png ? "png" : "pdf";
}

std::optional<CheatsheetExportFormat> cheatsheetExportFormatFromRawValue(std::string_view text) {
    for (CheatsheetExportFormat format : allCheatsheetExportFormats())
        if (rawValue(format) == text)
            return format;
    return std::nullopt;
}

std::string title(CheatsheetExportFormat format) {
    return format == CheatsheetExportFormat::png ? "PNG" : "PDF";
}

std::string_view fileExtension(CheatsheetExportFormat format) {
    return rawValue(format);
}

namespace CheatsheetExporter {
namespace {

// The page is drawn at three pixels per point; 216 dots per inch shows it at its size in points.
constexpr double pngDotsPerInch = 216;
constexpr int pdfResolution = 288;

QImage titleIconOf(const AppShortcuts& shortcuts, const IconSource& icon) {
    if (!icon || !shortcuts.bundleID())
        return {};
    return icon(*shortcuts.bundleID());
}

Page page(const FaceLabels& labels, const AppShortcuts& shortcuts, const Theme& theme,
          const KeyboardGeometry& geometry, const LegendSet& legends, std::optional<double> plateWidth,
          const IconSource& icon) {
    Page result;
    result.board = SheetPageRenderer::board(labels, theme, geometry, legends, plateWidth, icon);
    result.footnotes = SheetPageRenderer::footnotes(result.board.truncated, labels.face, legends);
    result.title = SheetPageRenderer::title(shortcuts.appName(), labels.face);
    return result;
}

}  // namespace

std::vector<BoardFace> faces(const AppShortcuts& shortcuts) {
    std::vector<BoardFace> result;
    for (KeyModifiers set : shortcuts.modifierSets())
        result.push_back(BoardFace::cheatsheet(set, false));
    if (!shortcuts.toolKeys().empty())
        result.push_back(BoardFace::toolKeys());
    if (result.empty())
        result.push_back(BoardFace::cheatsheet(KeyModifiers::command, false));
    return result;
}

BoardFace face(KeyModifiers set) {
    if (KeyModifiers::function.contains(set))
        return BoardFace::toolKeys();
    return BoardFace::cheatsheet(set, false);
}

KeySet heldKeys(const BoardFace& face) {
    KeySet held;
    if (face.isToolKeys()) {
        held.insert(KeyID::fn);
        return held;
    }
    const BoardFace::Cheatsheet* sheet = face.asCheatsheet();
    if (sheet == nullptr)
        return held;
    const std::pair<KeyModifiers, std::array<KeyID, 2>> sides[] = {
        {KeyModifiers::control, {KeyID::controlLeft, KeyID::controlRight}},
        {KeyModifiers::option, {KeyID::altLeft, KeyID::altRight}},
        {KeyModifiers::shift, {KeyID::shiftLeft, KeyID::shiftRight}},
        {KeyModifiers::command, {KeyID::metaLeft, KeyID::metaRight}},
    };
    for (const auto& [member, keys] : sides)
        if (sheet->modifiers.contains(member))
            for (KeyID key : keys)
                held.insert(key);
    if (sheet->modifiers.contains(KeyModifiers::function))
        held.insert(KeyID::fn);
    return held;
}

FaceLabels labels(const AppShortcuts& shortcuts, const BoardFace& face, const CheatsheetSettings& settings) {
    const KeySet held = heldKeys(face);
    if (auto built = FaceBuilder::labels(face, shortcuts, nullptr, held, settings, false))
        return *built;
    FaceLabels blank;
    blank.face = face;
    blank.fill = settings.fill;
    blank.held = held;
    return blank;
}

Page pngPage(const AppShortcuts& shortcuts, KeyModifiers set, const CheatsheetSettings& settings,
             const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
             const IconSource& icon) {
    return page(labels(shortcuts, face(set), settings), shortcuts, theme, geometry, legends, std::nullopt,
                icon);
}

Page pdfPage(const AppShortcuts& shortcuts, const BoardFace& face, const CheatsheetSettings& settings,
             const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
             const QSizeF& paper, const IconSource& icon) {
    const FaceLabels faceLabels = labels(shortcuts, face, settings);
    const double firstWidth = paper.width() - 2 * SheetPageRenderer::margin;
    Page result = page(faceLabels, shortcuts, theme, geometry, legends, firstWidth, icon);
    const QRectF plate = result.board.plate;
    const double aspect = plate.width() > 0 ? plate.height() / plate.width() : 0;
    const double fitted =
        SheetPageRenderer::fittedPlateWidth(paper, aspect, static_cast<int>(result.footnotes.size()));
    // One refit only; should the smaller board cut more labels, the page leaves out rows that would
    // fall below it rather than draw past its edge.
    if (fitted < firstWidth - 0.5)
        result = page(faceLabels, shortcuts, theme, geometry, legends, fitted, icon);
    return result;
}

QSizeF landscape(const QSizeF& size) {
    return {std::max(size.width(), size.height()), std::min(size.width(), size.height())};
}

std::expected<QByteArray, CheatsheetExportError> pngData(const Page& page, const QImage& titleIcon) {
    QImage image = SheetPageRenderer::page(page.board, page.footnotes, page.title, titleIcon);
    if (image.isNull())
        return std::unexpected(CheatsheetExportError::couldNotDraw);
    const int dotsPerMeter = static_cast<int>(std::lround(pngDotsPerInch / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.setText(QStringLiteral("Title"), QString::fromStdString(page.title));
    image.setText(QStringLiteral("Software"), QString::fromUtf8(Brand::name.data(), Brand::name.size()));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::unexpected(CheatsheetExportError::couldNotDraw);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return std::unexpected(CheatsheetExportError::couldNotDraw);
    return bytes;
}

std::expected<QByteArray, CheatsheetExportError> pdfData(const std::vector<Page>& pages,
                                                         const std::string& app, const QSizeF& paper,
                                                         const QImage& titleIcon) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return std::unexpected(CheatsheetExportError::couldNotDraw);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(pdfResolution);
        writer.setPageSize(QPageSize(paper, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QString::fromStdString(app + " Cheatsheet"));
        writer.setCreator(QString::fromUtf8(Brand::name.data(), Brand::name.size()));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::unexpected(CheatsheetExportError::couldNotDraw);
        bool first = true;
        for (const Page& page : pages) {
            if (!first)
                writer.newPage();
            first = false;
            painter.save();
            painter.scale(pdfResolution / 72.0, pdfResolution / 72.0);
            painter.setClipRect(QRectF(QPointF(0, 0), paper));
            SheetPageRenderer::draw(painter, paper, page.board, page.board.plate.width(), page.title,
                                    titleIcon, page.footnotes);
            painter.restore();
        }
        if (!painter.end())
            return std::unexpected(CheatsheetExportError::couldNotDraw);
    }
    return bytes;
}

std::expected<QByteArray, CheatsheetExportError> compose(const Composition& composition) {
    if (composition.format == CheatsheetExportFormat::png) {
        if (composition.pages.empty())
            return std::unexpected(CheatsheetExportError::couldNotDraw);
        return pngData(composition.pages.front(), composition.titleIcon);
    }
    return pdfData(composition.pages, composition.app, composition.paper, composition.titleIcon);
}

namespace {

// The pages of a PDF are built one per turn of the event loop, so the program stays responsive.
struct PdfRun : std::enable_shared_from_this<PdfRun> {
    AppShortcuts shortcuts;
    std::vector<BoardFace> faces;
    CheatsheetSettings settings;
    Theme theme;
    KeyboardGeometry geometry;
    LegendSet legends;
    QSizeF paper;
    IconSource icon;
    std::function<void(int)> onPage;
    std::function<void(Composition)> composed;
    Composition composition;

    void next() {
        const std::size_t index = composition.pages.size();
        if (index == faces.size()) {
            composed(std::move(composition));
            return;
        }
        composition.pages.push_back(
            pdfPage(shortcuts, faces[index], settings, theme, geometry, legends, paper, icon));
        if (onPage)
            onPage(static_cast<int>(composition.pages.size()));
        QTimer::singleShot(0, QCoreApplication::instance(), [self = shared_from_this()] { self->next(); });
    }
};

// On the composer's thread: the caller's queue, whose end waits for a file being composed, since composing
// uses the toolkit the program takes apart after it. Nothing is composed once the queue is gone.
void composeOffThread(const std::weak_ptr<TaskQueue>& composer, Composition composition,
                      std::function<void(std::expected<QByteArray, CheatsheetExportError>)> done) {
    const std::shared_ptr<TaskQueue> queue = composer.lock();
    if (!queue)
        return;
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    queue->async([composition = std::move(composition), done = std::move(done), app]() mutable {
        auto bytes = compose(composition);
        if (app)
            QMetaObject::invokeMethod(
                app, [done = std::move(done), bytes = std::move(bytes)]() mutable { done(std::move(bytes)); },
                Qt::QueuedConnection);
    });
}

}  // namespace

void render(const AppShortcuts& shortcuts, CheatsheetExportFormat format, KeyModifiers set,
            const CheatsheetSettings& settings, const Theme& theme, const KeyboardGeometry& geometry,
            const LegendSet& legends, const QSizeF& paperSize, const IconSource& icon,
            std::function<void(int)> onPage, std::weak_ptr<TaskQueue> composer,
            std::function<void(std::expected<QByteArray, CheatsheetExportError>)> done) {
    const QImage titleIcon = titleIconOf(shortcuts, icon);
    if (format == CheatsheetExportFormat::png) {
        Composition composition{format,
                                {pngPage(shortcuts, set, settings, theme, geometry, legends, icon)},
                                shortcuts.appName(),
                                {},
                                titleIcon};
        composeOffThread(composer, std::move(composition), std::move(done));
        return;
    }
    auto run = std::make_shared<PdfRun>();
    run->shortcuts = shortcuts;
    run->faces = faces(shortcuts);
    run->settings = settings;
    run->theme = theme;
    run->geometry = geometry;
    run->legends = legends;
    run->paper = landscape(paperSize);
    run->icon = icon;
    run->onPage = std::move(onPage);
    run->composition = Composition{format, {}, shortcuts.appName(), run->paper, titleIcon};
    run->composed = [composer, done = std::move(done)](Composition composition) mutable {
        composeOffThread(composer, std::move(composition), std::move(done));
    };
    run->next();
}

std::string fileName(std::string_view app, std::optional<KeyModifiers> set, std::string_view ext) {
    std::string cleaned(app);
    for (char& c : cleaned)
        if (c == '/' || c == ':' || c == '\\')
            c = ' ';
    std::vector<std::string> words;
    std::u32string word;
    for (char32_t c : unicode::decodeUTF8(cleaned)) {
        if (unicode::isWhiteSpace(c)) {
            if (!word.empty())
                words.push_back(unicode::encodeUTF8(std::exchange(word, {})));
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty())
        words.push_back(unicode::encodeUTF8(word));
    std::string name;
    for (const std::string& piece : words)
        name += (name.empty() ? "" : " ") + piece;
    if (name.empty())
        name = std::string(Brand::name);
    if (set)
        name += KeyModifiers::function.contains(*set) ? std::string(" Fn Tools") : " " + set->title();
    return name + " Cheatsheet." + std::string(ext);
}

}  // namespace CheatsheetExporter
}  // namespace orvanta
