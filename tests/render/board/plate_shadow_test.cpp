#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "keyboard_test_support.h"
#include "render/gfx/transaction.h"
#include "render/offscreen_renderer.h"

namespace orvanta {
namespace {

using namespace keyboard::testing;

// The board as its window holds it: with the room its shadow needs on every side, premultiplied.
QImage windowPicture(KeyboardRenderer& board, double scale) {
    const ShadowRoom room = board.shadowRoom();
    const QSizeF size = board.boardSize();
    const QSizeF whole(size.width() + room.left + room.right, size.height() + room.top + room.bottom);
    auto window = std::make_shared<gfx::Layer>();
    window->setScene(board.scene());
    window->setAnchorPoint({0, 0});
    window->setPosition({0, 0});
    window->setBounds({QPointF(0, 0), whole});
    window->addChild(board.layer());
    {
        gfx::TransactionScope transaction(*board.scene());
        board.layer()->setPosition({room.left, room.bottom});
    }
    QImage picture =
        OffscreenRenderer::image(*window, whole, scale).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    board.layer()->removeFromParent();
    return picture;
}

// The most opaque pixel of `cast` where `bare` has nothing at all: what the shadow paints by itself.
int mostOpaqueAlone(const QImage& cast, const QImage& bare) {
    int most = 0;
    for (int y = 0; y < cast.height(); ++y) {
        for (int x = 0; x < cast.width(); ++x) {
            if (qAlpha(bare.pixel(x, y)) == 0) {
                most = std::max(most, qAlpha(cast.pixel(x, y)));
            }
        }
    }
    return most;
}

// A window without a compositing manager shows only pixels at least half opaque (128 of 255). Every
// built-in look whose plate shadow never gets there by itself leaves it out of such a window; the dark
// ones whose shadow does (a black band under the board) keep it.
TEST(PlateShadowUncomposited, IsLeftOutWhereverItCouldNotShow) {
    orvanta::testing::GuiEnvironment{}.SetUp();
    int leftOut = 0;
    int kept = 0;
    for (const double scale : {1.0, 2.0}) {
        for (const Theme& theme : BuiltInThemes::all()) {
            auto renderer = board(theme, options(38, scale));
            const QImage cast = windowPicture(*renderer, scale);
            renderer->setCastsShadow(false);
            EXPECT_FALSE(renderer->castsShadow());
            const QImage uncast = windowPicture(*renderer, scale);
            renderer->setCastsShadow(true);
            EXPECT_EQ(windowPicture(*renderer, scale), cast) << theme.id << " at " << scale;

            renderer->plateShadow()->setHidden(true);
            const int alone = mostOpaqueAlone(cast, windowPicture(*renderer, scale));
            const bool shows = BoardMetrics::plateShadowShowsUncomposited(theme, options(38, scale));
            if (shows) {
                ++kept;
                EXPECT_EQ(uncast, cast) << theme.id << " at " << scale;
                EXPECT_GE(alone, 128) << theme.id << " at " << scale;
            } else if (alone > 0) {
                ++leftOut;
                EXPECT_NE(uncast, cast) << theme.id << " at " << scale;
                EXPECT_LT(alone, 128) << theme.id << " at " << scale;
            }
        }
    }
    // Both kinds are there among the looks.
    EXPECT_GT(leftOut, 0);
    EXPECT_GT(kept, 0);
}

// A shadow under a translucent frame tints the frame, which shows without a manager: the shadow stays.
// Through an opaque frame nothing of it shows.
TEST(PlateShadowUncomposited, StaysUnderATranslucentFrame) {
    orvanta::testing::GuiEnvironment{}.SetUp();
    for (const double alpha : {0.7, 1.0}) {
        Theme theme = BuiltInThemes::silver();
        theme.plate.frame = PlateFrame{{0.9, 0.9, 0.9, alpha}, 6, {}};
        const bool translucent = alpha < 1;
        EXPECT_EQ(BoardMetrics::plateShadowShowsUncomposited(theme, options(38)), translucent) << alpha;

        auto renderer = board(theme, options(38));
        const QImage cast = windowPicture(*renderer, 1);
        renderer->plateShadow()->setHidden(true);
        const QImage bare = windowPicture(*renderer, 1);
        // Under the frame's bottom edge, at the middle: a pixel the window shows either way.
        const ShadowRoom room = renderer->shadowRoom();
        const QPoint under(cast.width() / 2, int(room.top + renderer->boardSize().height() + 3));
        ASSERT_GE(qAlpha(bare.pixel(under)), 128) << alpha;
        const QColor withShadow = QColor::fromRgba(cast.pixel(under));
        const QColor without = QColor::fromRgba(bare.pixel(under));
        EXPECT_EQ(withShadow.rgb() != without.rgb(), translucent) << alpha;
    }
}

}  // namespace
}  // namespace orvanta
