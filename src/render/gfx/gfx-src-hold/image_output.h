#pragma once
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <expected>
#include <memory>
#include <optional>
#include <string_view>

#include "render/gfx/layer.h"

class QPainter;
class QPdfWriter;

namespace orvanta::gfx {

enum class ImageOutputError {
    unwritable,  // the file could not be created or written
    noPages,     // a document was finished without a page
};

// One sentence for the person.
std::string_view describe(ImageOutputError error);

// Writes one image as a PNG file.
std::expected<void, ImageOutputError> writePNG(const QImage& image, const QString& path);

// A PDF file of pages, each one layer tree painted in vectors where the tree allows.
class PdfDocument final {
public:
    explicit PdfDocument(QString path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // A page `size` points large showing `layer` as it stands `after` seconds from now.
    void addPage(const Layer& layer, const QSizeF& size, const std::optional<QColor>& background = std::nullopt,
                 double after = 0);
    std::expected<void, ImageOutputError> finish();

private:
    QString path_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int pages_ = 0;
    bool failed_ = false;
};

}  // namespace orvanta::gfx
