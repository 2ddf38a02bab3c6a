#include "render/gfx/image_output.h"

#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <utility>

#include "render/gfx/media_clock.h"
#include "render/gfx/offscreen.h"

namespace orvanta::gfx {

namespace {

// Device units per inch of PDF pages: fine enough for the pictures that stay raster (faded groups,
// masks, shadows).
constexpr int pdfResolution = 288;

}  // namespace

std::string_view describe(ImageOutputError error) {
    switch (error) {
        case ImageOutputError::unwritable:
            return "The file could not be written.";
        case ImageOutputError::noPages:
            return "The document has no pages.";
    }
    return {};
}

std::expected<void, ImageOutputError> writePNG(const QImage& image, const QString& path) {
    QImageWriter writer(path, "png");
    if (image.isNull() || !writer.write(image)) {
        return std::unexpected(ImageOutputError::unwritable);
    }
    return {};
}

PdfDocument::PdfDocument(QString path) : path_(std::move(path)) {}

PdfDocument::~PdfDocument() {
    if (painter_ && painter_->isActive()) {
        painter_->end();
    }
}

void PdfDocument::addPage(const Layer& layer, const QSizeF& size, const std::optional<QColor>& background,
                          double after) {
    if (failed_) {
        return;
    }
    const QPageSize pageSize(size, QPageSize::Point);
    if (!writer_) {
        writer_ = std::make_unique<QPdfWriter>(path_);
        writer_->setResolution(pdfResolution);
        writer_->setPageSize(pageSize);
        writer_->setPageMargins(QMarginsF(0, 0, 0, 0));
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(writer_.get())) {
            failed_ = true;
            return;
        }
    } else {
        writer_->setPageSize(pageSize);
        writer_->newPage();
    }
    paintTree(*painter_, layer, size, pdfResolution / 72.0, background, layer.mediaTime() + after);
    ++pages_;
}

std::expected<void, ImageOutputError> PdfDocument::finish() {
    if (failed_) {
        return std::unexpected(ImageOutputError::unwritable);
    }
    if (pages_ == 0) {
        return std::unexpected(ImageOutputError::noPages);
    }
    if (!painter_->end()) {
        return std::unexpected(ImageOutputError::unwritable);
    }
    return {};
}

}  // namespace orvanta::gfx
