#include "gate_image.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace orvanta::probe {

namespace {

bool withinLimits(const QSize& size) {
    return size.width() <= kMaxGateImageSide && size.height() <= kMaxGateImageSide &&
           static_cast<qint64>(size.width()) * size.height() <= kMaxGateImagePixels;
}

}  // namespace

std::expected<QImage, std::string> decodeGateImage(std::string_view bytes) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A format that cannot tell its size up front is decoded and measured afterwards; the reader's own
    // allocation limit bounds that.
    const QSize claimed = reader.size();
    if (claimed.isValid() && !withinLimits(claimed)) {
        return std::unexpected("the image is larger than 8192 pixels a side or 16 million pixels");
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return std::unexpected("standard input is not an image");
    }
    if (!withinLimits(image.size())) {
        return std::unexpected("the image is larger than 8192 pixels a side or 16 million pixels");
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace orvanta::probe
