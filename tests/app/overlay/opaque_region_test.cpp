#include "app/overlay/opaque_region.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <random>

namespace orvanta {
namespace {

// The opaque pixels one by one, joined with QRegion's own operations.
QRegion opaqueByPixels(const QImage& picture, const QRect& area) {
    QRegion region;
    const QRect bounded = area & picture.rect();
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if (qAlpha(picture.pixel(x, y)) >= shapeAlpha) {
                region += QRect(x, y, 1, 1);
            }
        }
    }
    return region;
}

QImage blank(QSize size = {90, 60}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Rounded caps with soft edges, a faint shadow, a hole and a lone pixel: runs that start, end, split
// and join from one row to the next.
QImage caps() {
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(2, 50, 80, 8), QColor(0, 0, 0, 60));
    QPainterPath path;
    path.addRoundedRect(QRectF(4.5, 3.5, 30, 25), 6, 6);
    path.addRoundedRect(QRectF(40.25, 3.5, 30, 40), 9, 9);
    painter.fillPath(path, QColor(250, 250, 250, 230));
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(QRect(50, 15, 8, 6), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(QRect(85, 1, 1, 1), Qt::white);
    return image;
}

QImage noise() {
    std::mt19937 random(3);
    QImage image = blank();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = int(random() % 256);
            image.setPixel(x, y, qPremultiply(qRgba(200, 100, 50, alpha)));
        }
    }
    return image;
}

// Each row the same: one band however tall the area.
QImage stripes() {
    QImage image = blank();
    QPainter painter(&image);
    for (int x = 0; x < image.width(); x += 7) {
        painter.fillRect(QRect(x, 0, 3, image.height()), QColor(0, 0, 0, shapeAlpha));
    }
    painter.fillRect(QRect(0, 20, 90, 10), QColor(0, 0, 0, shapeAlpha - 1));
    return image;
}

QImage filled(QColor colour) {
    QImage image = blank();
    image.fill(colour);
    return image;
}

// The opaque pixels, in bands that QRegion's operations take as they take their own.
TEST(OpaqueRegion, IsTheOpaquePixelsOfTheArea) {
    const struct {
        const char* name;
        QImage picture;
    } pictures[] = {
        {"caps", caps()},
        {"noise", noise()},
        {"stripes", stripes()},
        {"all opaque", filled(Qt::white)},
        {"all faint", filled(QColor(0, 0, 0, shapeAlpha - 1))},
    };
    const QRect areas[] = {
        {0, 0, 90, 60}, {3, 2, 40, 30}, {60, 40, 60, 60}, {-5, -5, 10, 10}, {45, 10, 1, 1}};
    for (const auto& picture : pictures) {
        for (const QRect& area : areas) {
            SCOPED_TRACE(::testing::Message() << picture.name << " in " << area.x() << "," << area.y() << " "
                                              << area.width() << "x" << area.height());
            const QRegion expected = opaqueByPixels(picture.picture, area);
            const QRegion made = opaqueRegion(picture.picture, area);
            EXPECT_TRUE((made ^ expected).isEmpty());
            EXPECT_EQ(made.boundingRect(), expected.boundingRect());
            // Operations on it see the same pixels.
            const QRect probe(20, 10, 30, 25);
            EXPECT_TRUE(((made & probe) ^ (expected & probe)).isEmpty());
            EXPECT_TRUE(((made - probe) ^ (expected - probe)).isEmpty());
            EXPECT_TRUE(((made + probe) ^ (expected + probe)).isEmpty());
            EXPECT_EQ(made.contains(probe), expected.contains(probe));
            // All of the area shaped exactly when its opaque pixels are all of it.
            EXPECT_EQ(allShaped(picture.picture, QRegion(area)),
                      (QRegion(area & picture.picture.rect()) - expected).isEmpty());
        }
    }
}

}  // namespace
}  // namespace orvanta
