#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "render/gfx/shared_pictures.h"

namespace orvanta::gfx {
namespace {

QImage picture(const QSize& size, QRgb fill, QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(size, format);
    image.fill(fill);
    return image;
}

// Pictures are one only when every byte and the size and format agree.
TEST(SharedPictures, EqualPicturesMadeApartAreOne) {
    const QImage first = SharedPictures::share(picture({41, 41}, qRgba(10, 20, 30, 255)));
    const QImage again = SharedPictures::share(picture({41, 41}, qRgba(10, 20, 30, 255)));
    EXPECT_EQ(again.cacheKey(), first.cacheKey());

    QImage onePixel = picture({41, 41}, qRgba(10, 20, 30, 255));
    onePixel.setPixel(40, 40, qRgba(10, 20, 31, 255));
    QImage wide = picture({82, 20}, qRgba(1, 2, 3, 255));
    QImage tall = picture({20, 82}, qRgba(1, 2, 3, 255));
    const struct {
        const char* name;
        QImage image;
    } others[] = {
        {"one pixel apart", onePixel},
        {"another size", picture({40, 41}, qRgba(10, 20, 30, 255))},
        {"another format", picture({41, 41}, qRgba(10, 20, 30, 255), QImage::Format_RGB32)},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const QImage shared = SharedPictures::share(other.image);
        EXPECT_NE(shared.cacheKey(), first.cacheKey());
        EXPECT_EQ(shared, other.image);
    }
    // Same bytes in another shape are another picture.
    EXPECT_NE(SharedPictures::share(wide).cacheKey(), SharedPictures::share(tall).cacheKey());
    EXPECT_TRUE(SharedPictures::share(QImage()).isNull());
}

// A picture no layer holds any more is let go, while one still drawn stays shared.
TEST(SharedPictures, PicturesNoOneHoldsAreLetGo) {
    const QImage held = SharedPictures::share(picture({16, 16}, qRgba(200, 0, 0, 255)));
    const std::size_t before = SharedPictures::kept();
    for (int i = 0; i < 500; ++i) {
        SharedPictures::share(picture({8, 8}, qRgba(0, 0, i % 256, 255 - i / 256)));
    }
    EXPECT_LT(SharedPictures::kept(), before + 200);
    EXPECT_EQ(SharedPictures::share(picture({16, 16}, qRgba(200, 0, 0, 255))).cacheKey(), held.cacheKey());
}

}  // namespace
}  // namespace orvanta::gfx
