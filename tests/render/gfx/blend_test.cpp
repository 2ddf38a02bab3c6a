#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "render/gfx/blend.h"

namespace orvanta::gfx {
namespace {

// Random premultiplied pixels, a third of them opaque and some clear, so that every branch of the blend
// is taken.
QImage randomImage(std::mt19937& random, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pick = random() % 6;
            const std::uint32_t alpha = pick < 2 ? 255 : pick == 2 ? 0 : random() % 256;
            auto channel = [&] {
                return alpha == 0 ? 0u : static_cast<std::uint32_t>(random() % (alpha + 1));
            };
            row[x] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    return image;
}

// The whole picture a small one with its middle squeezed out stands for, column by column and row by row.
QImage spreadOut(const QImage& small, const Stretch& x, const Stretch& y) {
    QImage whole(small.size() + QSize(x.dropped(), y.dropped()), QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < whole.height(); ++row) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(small.constScanLine(y.source(row)));
        auto* to = reinterpret_cast<std::uint32_t*>(whole.scanLine(row));
        for (int column = 0; column < whole.width(); ++column) {
            to[column] = from[x.source(column)];
        }
    }
    return whole;
}

// A picture kept small with its middle squeezed out draws, stretched, what the whole picture spread from
// it draws, wherever the area cuts it: through the corners, within the stretch, or beside the picture.
TEST(Blend, StretchedIsTheWholePictureSpread) {
    std::mt19937 random(7);
    const QImage small = randomImage(random, 23, 17);
    const struct {
        Stretch x;
        Stretch y;
        QPoint offset;
        QRect area;
    } cases[] = {
        {{5, 40}, {6, 20}, {3, 2}, {0, 0, 80, 40}},      // all of it
        {{5, 40}, {6, 20}, {3, 2}, {10, 12, 30, 9}},     // within the stretch
        {{5, 40}, {6, 20}, {-4, 7}, {1, 5, 50, 30}},     // cut on every side
        {{0, 0}, {6, 20}, {3, 2}, {0, 0, 80, 40}},       // rows only
        {{11, 12}, {0, 0}, {3, 2}, {4, 0, 9, 40}},       // one column more, rows as they are
        {{5, 40}, {6, 20}, {70, 30}, {60, 25, 20, 15}},  // mostly beside the target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.area.x() << "," << c.area.y() << " " << c.x.last << " " << c.y.last);
        const QImage whole = spreadOut(small, c.x, c.y);
        const QImage under = randomImage(random, 80, 40);
        QImage expected = under;
        blendPicture(expected, c.area, whole, c.offset, 255);
        QImage stretched = under;
        blendStretched(stretched, c.area, small, c.offset, c.x, c.y);
        EXPECT_EQ(stretched, expected);
    }
}

// A shadow cut in one pass is the whole picture spread, blended over a clear target and then masked,
// at full and partial opacity, with the coverage and the picture each cut by the target's edges, each way
// this processor can.
TEST(Blend, CutStretchedIsSpreadBlendedAndMasked) {
    std::mt19937 random(11);
    const QImage small = randomImage(random, 23, 17);
    const struct {
        Stretch x;
        Stretch y;
        QPoint offset;
        QSize coverage;
        QPoint at;
    } cases[] = {
        {{5, 40}, {6, 20}, {3, 2}, {80, 40}, {0, 0}},    // covered all over
        {{5, 40}, {6, 20}, {-4, 7}, {50, 20}, {9, -3}},  // both cut
        {{0, 0}, {6, 20}, {3, 2}, {31, 33}, {2, 4}},     // rows only
        {{11, 12}, {0, 0}, {30, 2}, {70, 40}, {-5, 0}},  // one column more, past the right edge
        {{5, 40}, {6, 20}, {3, 2}, {10, 10}, {75, 35}},  // coverage beside the picture
    };
    for (const int constAlpha : {255, 191, 64}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << constAlpha << " " << c.offset.x() << "," << c.offset.y()
                                              << " " << c.at.x() << "," << c.at.y());
            const QImage whole = spreadOut(small, c.x, c.y);
            const QImage coverage = randomImage(random, c.coverage.width(), c.coverage.height());
            QImage expected(80, 40, QImage::Format_ARGB32_Premultiplied);
            expected.fill(0);
            blendPicture(expected, expected.rect(), whole, c.offset, constAlpha);
            maskPicture(expected, coverage, c.at);
            for (const BlendPath path : blendPaths()) {
                QImage cut(80, 40, QImage::Format_ARGB32_Premultiplied);
                cut.fill(0);
                cutStretched(cut, small, c.offset, c.x, c.y, constAlpha, coverage, c.at, path);
                EXPECT_EQ(cut, expected) << "path " << static_cast<int>(path);
            }
        }
    }
}

// The painter is the judge: a picture drawn through it, translated by any amount (ties included), at any
// opacity, whole or in part, under a clip, onto a target clear in places or not, comes out the same as
// `blendPicture` draws it, each way this processor can.
TEST(Blend, DrawsPicturesAsThePainterDoes) {
    std::mt19937 random(2026);
    auto uniform = [&](double low, double high) {
        return low +
               (high - low) * (static_cast<double>(random()) / static_cast<double>(std::mt19937::max()));
    };
    int mismatches = 0;
    for (int round = 0; round < 3000; ++round) {
        const QImage source =
            randomImage(random, 1 + static_cast<int>(random() % 70), 1 + static_cast<int>(random() % 70));
        QImage start = randomImage(random, 120, 100);
        if (round % 3 == 0) {
            // A clear stretch of the target, as where a shadow is cut out under what is drawn on it:
            // whole runs of clear pixels take a way of their own.
            const QRect clear =
                QRect(static_cast<int>(random() % 100), static_cast<int>(random() % 80),
                      8 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 40)) &
                start.rect();
            for (int y = clear.top(); y <= clear.bottom(); ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(start.scanLine(y));
                std::fill(row + clear.left(), row + clear.right() + 1, 0u);
            }
        }
        double dx = uniform(-30, 100), dy = uniform(-30, 80);
        if (random() % 3 == 0) {
            dx = std::round(dx * 2) / 2;
            dy = std::round(dy * 2) / 2;
        }
        const double opacity = random() % 3 == 0 ? 1.0 : uniform(0, 1);
        const QRect clip(static_cast<int>(random() % 120) - 10, static_cast<int>(random() % 100) - 10,
                         static_cast<int>(random() % 130), static_cast<int>(random() % 110));
        const bool part = random() % 2 == 0;
        const QRect drawn =
            part ? QRect(static_cast<int>(random() % source.width()),
                         static_cast<int>(random() % source.height()), source.width(), source.height()) &
                       source.rect()
                 : source.rect();

        QImage painted = start.copy();
        {
            QPainter painter(&painted);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setClipRect(clip);
            painter.setWorldTransform(QTransform::fromTranslate(dx, dy));
            painter.setOpacity(opacity);
            if (part) {
                painter.drawImage(QRectF(drawn), source, QRectF(drawn));
            } else {
                painter.drawImage(0, 0, source);
            }
        }
        // What the painter reaches of the picture: the drawn part where it lands, rounded as it rounds.
        const QRectF lands = QRectF(drawn).translated(dx, dy);
        const QRect area(
            QPoint(qRound(lands.left()), qRound(lands.top())),
            QPoint(qRound(lands.left() + lands.width()) - 1, qRound(lands.top() + lands.height()) - 1));
        for (const BlendPath path : blendPaths()) {
            QImage blended = start.copy();
            blendPicture(blended, area & clip, source, rasterOffset(dx, dy), constAlphaFor(opacity), path);
            if (blended != painted && ++mismatches <= 5) {
                ADD_FAILURE() << "picture " << source.width() << "x" << source.height() << " moved by " << dx
                              << ", " << dy << " at opacity " << opacity << (part ? " in part" : "")
                              << (path == BlendPath::avx2   ? " with AVX2"
                                  : path == BlendPath::sse2 ? " with SSE2"
                                                            : " without vector instructions");
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Blend, MasksPicturesAsThePainterDoes) {
    std::mt19937 random(15);
    for (int round = 0; round < 200; ++round) {
        const int width = 1 + static_cast<int>(random() % 90), height = 1 + static_cast<int>(random() % 40);
        // Runs of whole and clear pixels beside mixed ones, as a mask's outside, hole and edge.
        QImage coverage = randomImage(random, width, height);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(coverage.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int run = (x / 5 + y + round) % 3;
                row[x] = run == 0 ? 0xff000000u | row[x] : run == 1 ? 0u : row[x];
            }
        }
        QImage painted = randomImage(random, width, height);
        QImage masked = painted.copy();
        {
            QPainter painter(&painted);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, coverage);
        }
        maskPicture(masked, coverage);
        ASSERT_EQ(masked, painted) << width << "x" << height;

        // Coverage placed anywhere over a larger picture, drawn on a clear one first: what it leaves
        // uncovered is cleared.
        const QPoint at(static_cast<int>(random() % 21) - 10, static_cast<int>(random() % 11) - 5);
        QImage larger = randomImage(random, width + 7, height + 3);
        QImage maskedAt = larger.copy();
        {
            QImage placed(larger.size(), QImage::Format_ARGB32_Premultiplied);
            placed.fill(Qt::transparent);
            QPainter(&placed).drawImage(at, coverage);
            QPainter painter(&larger);
            painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            painter.drawImage(0, 0, placed);
        }
        maskPicture(maskedAt, coverage, at);
        ASSERT_EQ(maskedAt, larger) << width << "x" << height << " at " << at.x() << ", " << at.y();
    }
}

// Colours as set in eight bits and as fades make them (fractions, translucent), over every alpha: the
// fill is the painter's source-in fill of the colour, byte for byte.
TEST(Blend, FillsWithinCoverageAsThePainterDoes) {
    std::mt19937 random(23);
    QImage coverage(256, 1, QImage::Format_ARGB32_Premultiplied);
    auto* row = reinterpret_cast<std::uint32_t*>(coverage.scanLine(0));
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        row[alpha] = alpha * 0x01010101u;
    }
    std::vector<QColor> colours{
        Qt::white,         Qt::black, QColor(200, 40, 40), QColor(10, 200, 90, 128), QColor(255, 255, 255, 1),
        QColor(0, 0, 0, 0)};
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 300; ++i) {
        colours.push_back(QColor::fromRgbF(float(unit(random)), float(unit(random)), float(unit(random)),
                                           i % 3 == 0 ? 1.0f : float(unit(random))));
        colours.push_back(QColor(int(random() % 256), int(random() % 256), int(random() % 256),
                                 i % 2 == 0 ? 255 : int(random() % 256)));
    }
    for (const QColor& colour : colours) {
        QImage painted = coverage.copy();
        {
            QPainter painter(&painted);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(painted.rect(), colour);
        }
        ASSERT_EQ(fillWithin(coverage, colour), painted) << colour.name(QColor::HexArgb).toStdString();
    }
}

// For a window without alpha: clear pixels become opaque black, opaque ones stay, and the first
// translucent one stops the copy, wherever it lies in the row; each way this processor has.
TEST(Blend, CopiesOpaqueAndClearPixelsForAWindowWithoutAlpha) {
    for (const BlendPath path : blendPaths()) {
        for (int count : {1, 3, 4, 7, 8, 13, 16, 21}) {
            std::vector<std::uint32_t> from(static_cast<std::size_t>(count));
            for (int x = 0; x < count; ++x) {
                from[static_cast<std::size_t>(x)] =
                    x % 3 == 0 ? 0u : 0xff000000u | static_cast<std::uint32_t>(x * 0x010203);
            }
            std::vector<std::uint32_t> into(from.size(), 0x12345678u);
            ASSERT_TRUE(copyOpaqueOrClear(from.data(), into.data(), count, path))
                << count << " way " << int(path);
            for (std::size_t x = 0; x < from.size(); ++x) {
                EXPECT_EQ(into[x], from[x] == 0 ? 0xff000000u : from[x]) << count << " at " << x;
            }
            for (int at = 0; at < count; ++at) {
                auto translucent = from;
                translucent[static_cast<std::size_t>(at)] = 0x80404040u;
                EXPECT_FALSE(copyOpaqueOrClear(translucent.data(), into.data(), count, path))
                    << count << " at " << at << " way " << int(path);
            }
        }
    }
}

// Qt's conversion to straight colour is the judge: every channel value at every alpha, in every
// channel, and random pixels with runs of one colour, come out as it gives them, made opaque.
TEST(Blend, StraightensAsQtsConversionDoes) {
    std::mt19937 random(31);
    QImage picture(256, 256 * 3 + 64, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            const auto a = static_cast<std::uint32_t>(y % 256), v = static_cast<std::uint32_t>(x);
            const int channel = y / 256;
            row[x] = channel < 3
                         ? a << 24 | v << (8 * channel) | ((v * 7) % (a + 1)) << (8 * ((channel + 1) % 3))
                     : x > 0 && random() % 4 != 0 ? row[x - 1]
                                                  : static_cast<std::uint32_t>(random());
        }
    }
    const QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
    std::vector<std::uint32_t> into(256);
    for (int y = 0; y < picture.height(); ++y) {
        straightenRow(reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y)), into.data(), 256);
        const auto* want = reinterpret_cast<const std::uint32_t*>(expected.constScanLine(y));
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(into[static_cast<std::size_t>(x)], want[x] | 0xff000000u)
                << "row " << y << " column " << x;
        }
    }
}

// A body's row: long runs of opaque and clear pixels with a translucent one here and there, of lengths
// that end inside a block, the translucent pixel at every place in one.
TEST(Blend, StraightensRowsOfMostlyOpaquePixelsAsQtsConversionDoes) {
    for (const int count : {1, 15, 16, 17, 40, 333}) {
        for (int at = 0; at < std::min(count, 40); ++at) {
            QImage picture(count, 1, QImage::Format_ARGB32_Premultiplied);
            auto* row = reinterpret_cast<std::uint32_t*>(picture.scanLine(0));
            for (int x = 0; x < count; ++x) {
                row[x] = x % 50 < 30 ? 0xff2060a0u : 0;
            }
            row[at] = 0x40102030u;
            row[count - 1] = count > 1 ? 0x80404040u : row[count - 1];
            const QImage expected = picture.convertToFormat(QImage::Format_ARGB32);
            std::vector<std::uint32_t> into(static_cast<std::size_t>(count));
            straightenRow(row, into.data(), count);
            const auto* want = reinterpret_cast<const std::uint32_t*>(expected.constScanLine(0));
            for (int x = 0; x < count; ++x) {
                ASSERT_EQ(into[static_cast<std::size_t>(x)], want[x] | 0xff000000u)
                    << count << " pixels, translucent at " << at << ", column " << x;
            }
        }
    }
}

TEST(Blend, OpacityBecomesThePaintersConstantAlpha) {
    const struct {
        double opacity;
        int alpha;
    } cases[] = {{1, 255},       {0.5, 127}, {0.999, 254}, {1.0 / 256, 0},
                 {2.0 / 256, 1}, {0, 0},     {-1, 0},      {3, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(constAlphaFor(c.opacity), c.alpha) << c.opacity;
    }
    EXPECT_EQ(constAlphaFor(std::nan("")), 0);
}

TEST(Blend, OnlyPremultipliedPicturesOnPremultipliedTargets) {
    const QImage premultiplied(4, 4, QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(blendable(premultiplied, premultiplied));
    EXPECT_FALSE(blendable(premultiplied, QImage(4, 4, QImage::Format_ARGB32)));
    EXPECT_FALSE(blendable(QImage(4, 4, QImage::Format_RGB32), premultiplied));
}

}  // namespace
}  // namespace orvanta::gfx
