#include "render/gfx/kept_picture_painter.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <QPainterPath>
#include <cstddef>
#include <vector>

#include "support/cannot_run.h"
#include "system/memory/address_sanitizer.h"

namespace orvanta::gfx {
namespace {

// What a keycap's picture gets: a rounded face filled antialiased, a border and a smaller shape on it.
void drawCap(QPainter& painter, const QSizeF& size) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath face;
    face.addRoundedRect(QRectF(QPointF(1.5, 1.5), size - QSizeF(3, 3)), 6, 6);
    painter.fillPath(face, QColor(40, 90, 200, 220));
    painter.strokePath(face, QPen(QColor(250, 250, 250, 180), 1.25));
    painter.setBrush(QColor(255, 200, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), size.width() / 5, size.height() / 6);
}

QImage blank(const QSize& size, QImage::Format format, double ratio) {
    QImage image(size, format);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// The picture is what a painter of its own would have drawn, in the picture's own format and scale, and
// a picture shared with another is drawn on a copy of its own, the other left as it was.
TEST(KeptPicturePainter, DrawsWhatThePictureOwnPainterDraws) {
    const struct {
        const char* what;
        QImage::Format format;
        double ratio;
    } cases[] = {
        {"premultiplied", QImage::Format_ARGB32_Premultiplied, 1},
        {"at scale 2", QImage::Format_ARGB32_Premultiplied, 2},
        {"bytes in order", QImage::Format_RGBA8888_Premultiplied, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage own = blank(QSize(45, 43), c.format, c.ratio);
        {
            QPainter painter(&own);
            drawCap(painter, own.deviceIndependentSize());
        }
        QImage kept = blank(QSize(45, 43), c.format, c.ratio);
        const QImage other = kept;
        {
            KeptPicturePainter painter(kept);
            ASSERT_TRUE(painter.isActive());
            drawCap(painter, kept.deviceIndependentSize());
        }
        EXPECT_EQ(kept, own);
        EXPECT_EQ(kept.devicePixelRatio(), c.ratio);
        EXPECT_EQ(other, blank(QSize(45, 43), c.format, c.ratio));
    }
    QImage none;
    KeptPicturePainter nothing(none);
    EXPECT_FALSE(nothing.isActive());
}

// Pictures drawn and kept hold their pixels and their few bytes of description, not the painter's engine
// with its state and buffers, which a painter of their own leaves with each of them.
TEST(KeptPicturePainter, AKeptPictureHoldsLittleMoreThanItsPixels) {
#if ORVANTA_UNDER_ASAN
    ORVANTA_NOT_IN_THIS_BUILD("the sanitizer's allocator keeps no figures of the heap");
#else
    constexpr int count = 256;
    const QSize size(44, 44);
    const auto heldBy = [&](auto draw) {
        std::vector<QImage> pictures;
        pictures.reserve(count);
        const std::size_t before = mallinfo2().uordblks;
        for (int index = 0; index < count; ++index) {
            pictures.push_back(blank(size, QImage::Format_ARGB32_Premultiplied, 1));
            draw(pictures.back());
        }
        const std::size_t after = mallinfo2().uordblks;
        const std::size_t pixels = std::size_t(count) * pictures.front().sizeInBytes();
        return (after - std::min(after, before + pixels)) / count;
    };
    const std::size_t own = heldBy([&](QImage& picture) {
        QPainter painter(&picture);
        drawCap(painter, size);
    });
    const std::size_t kept = heldBy([&](QImage& picture) {
        KeptPicturePainter painter(picture);
        drawCap(painter, size);
    });
    RecordProperty("bytesBesidePixelsOwnPainter", static_cast<int>(own));
    RecordProperty("bytesBesidePixelsKept", static_cast<int>(kept));
    // A picture's description is a few hundred bytes; the engine with its buffers some kilobytes.
    EXPECT_LT(kept, 2048u) << "a picture of its own painter's holds " << own << " bytes more than its pixels";
    EXPECT_GT(own, 4096u) << "the toolkit no longer keeps the engine with the picture";
#endif
}

}  // namespace
}  // namespace orvanta::gfx
