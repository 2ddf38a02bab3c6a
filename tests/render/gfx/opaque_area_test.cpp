#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <cstdint>
#include <optional>

#include "render/gfx/opaque_area.h"

namespace orvanta::gfx {
namespace {

QImage clear(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage roundedFace() {
    QImage image = clear(41, 41);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0.5, 0.5, 40, 40), 6, 6);
    painter.fillPath(outline, QColor(30, 30, 30));
    return image;
}

bool allOpaque(const QImage& image, const QRect& rect) {
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 255) {
                return false;
            }
        }
    }
    return true;
}

// What the answer leaves out is only lost work; a pixel in it that is not opaque would hide what shows
// through that pixel.
TEST(OpaqueArea, HoldsOnlyOpaquePixels) {
    QImage solid = clear(40, 30);
    solid.fill(QColor(200, 10, 10));
    QImage seeThroughRow = solid.copy();
    for (int x = 0; x < 40; ++x) {
        seeThroughRow.setPixel(x, 9, qPremultiply(qRgba(200, 10, 10, 254)));
    }
    QImage spot = clear(40, 30);
    for (int y = 2; y < 6; ++y) {
        for (int x = 3; x < 9; ++x) {
            spot.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    const QImage face = roundedFace();

    const struct {
        const char* name;
        QImage image;
        std::optional<QRect> answer;  // where it is known
    } cases[] = {
        {"solid", solid, QRect(0, 0, 40, 30)},
        {"a row not quite opaque above the middle", seeThroughRow, QRect(0, 10, 40, 20)},
        {"opaque only away from the middle row", spot, QRect()},
        {"clear", clear(16, 16), QRect()},
        {"a rounded face", face, std::nullopt},
    };
    for (const auto& c : cases) {
        const QRect found = opaqueArea(c.image);
        EXPECT_TRUE(allOpaque(c.image, found)) << c.name;
        if (c.answer) {
            EXPECT_EQ(found, *c.answer) << c.name;
        }
    }
    // The face hides most of itself: all but its rounded corners' rows and its soft edge.
    EXPECT_GE(opaqueArea(face).width() * opaqueArea(face).height(), 36 * 30);
}

// The answer is kept by the picture's cache key: a picture changed in place is looked at again.
TEST(OpaqueArea, FollowsAPictureChangedInPlace) {
    QImage image = clear(20, 20);
    image.fill(QColor(0, 0, 0));
    EXPECT_EQ(opaqueArea(image), QRect(0, 0, 20, 20));
    image.setPixel(10, 10, qPremultiply(qRgba(0, 0, 0, 100)));
    EXPECT_FALSE(opaqueArea(image).contains(QPoint(10, 10)));
}

}  // namespace
}  // namespace orvanta::gfx
