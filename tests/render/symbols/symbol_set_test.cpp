#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <string>

#include "render/symbols/symbol_set.h"

namespace orvanta {
namespace {

// The contact sheet labels its cells, and text needs a QGuiApplication.
class GuiEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "render_symbols_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

::testing::Environment* const guiEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

// Every name the program draws outside the layer keys' catalogue: key legends and their filled twins,
// chips and statuses, notices, menus, settings and studio icons.
constexpr std::string_view kUsedNames[] = {
    "sun.min",
    "sun.max",
    "rectangle.3.group",
    "magnifyingglass",
    "mic",
    "moon",
    "backward",
    "playpause",
    "forward",
    "speaker.slash",
    "speaker.wave.1",
    "speaker.wave.3",
    "moon.fill",
    "backward.fill",
    "forward.fill",
    "playpause.fill",
    "speaker.slash.fill",
    "speaker.wave.1.fill",
    "speaker.wave.3.fill",
    "light.max",
    "light.min",
    "globe",
    "touchid",
    "lock",
    "lock.fill",
    "pause.fill",
    "exclamationmark.circle",
    "exclamationmark.circle.fill",
    "exclamationmark.triangle",
    "info.circle",
    "info.circle.fill",
    "questionmark.app.dashed",
    "character.cursor.ibeam",
    "cursorarrow.click.2",
    "cursorarrow.click",
    "cursorarrow.rays",
    "keyboard",
    "keyboard.fill",
    "eye",
    "eye.slash",
    "plus",
    "minus",
    "minus.circle",
    "checkmark",
    "checkmark.circle.fill",
    "xmark",
    "tray.and.arrow.down",
    "hand.point.up.left",
    "hand.raised.fill",
    "person.crop.square",
    "person.crop.rectangle.stack",
    "square.3.layers.3d",
    "paintpalette",
    "textformat",
    "arrow.down.to.line",
    "rectangle.inset.filled",
    "capsule",
    "capsule.fill",
    "waveform",
    "eyedropper",
    "arrow.uturn.backward",
    "arrow.uturn.forward",
    "dice",
    "square.and.arrow.up",
    "gearshape.fill",
    "list.bullet.rectangle.fill",
    "speaker.wave.2.fill",
    "speaker.fill",
    "record.circle.fill",
    "point.3.connected.trianglepath.dotted",
    "command",
    "option",
    "shift",
    "control",
    "escape",
    "capslock",
    "return",
    "delete.left",
    "arrow.left",
    "arrow.right",
    "arrow.up",
    "arrow.down",
    "arrow.up.circle",
};

constexpr SymbolWeight kWeights[] = {SymbolWeight::ultraLight, SymbolWeight::regular, SymbolWeight::black};

double coverage(const QImage& image, const QRect& area) {
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            sum += qAlpha(image.pixel(x, y)) / 255.0;
        }
    }
    return sum;
}

double coverage(const QImage& image) {
    return coverage(image, image.rect());
}

QImage render(std::string_view name, SymbolWeight weight = SymbolWeight::regular, QColor tint = Qt::black) {
    return SymbolSet::image(name, QSize(48, 48), tint, weight);
}

int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max(largest, std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))));
        }
    }
    return largest;
}

TEST(SymbolSet, EveryUsedNameHasArtworkInsideItsDesignBox) {
    for (std::string_view name : kUsedNames) {
        ASSERT_TRUE(SymbolSet::has(name)) << name;
        const QSizeF design = *SymbolSet::designSize(name);
        const QRectF box(QPointF(0, 0), design);
        for (SymbolWeight weight : kWeights) {
            const QPainterPath path = SymbolSet::path(name, weight);
            EXPECT_FALSE(path.isEmpty()) << name;
            EXPECT_TRUE(box.contains(path.boundingRect()))
                << name << " at weight " << static_cast<int>(weight);
        }
    }
}

TEST(SymbolSet, EverySymbolDrawsInsideTheBoxItIsGiven) {
    for (std::string_view name : SymbolSet::names()) {
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        const QRect box(16, 12, 32, 40);
        QPainter painter(&canvas);
        SymbolSet::draw(painter, name, box, Qt::black, SymbolWeight::black);
        painter.end();
        const double inside = coverage(canvas, box);
        EXPECT_GT(inside, 0.03 * box.width() * box.height()) << name;
        EXPECT_EQ(coverage(canvas), inside) << name << " draws outside its box";
    }
}

TEST(SymbolSet, HeavierWeightsCoverMore) {
    for (std::string_view name : SymbolSet::names()) {
        const double light = coverage(render(name, SymbolWeight::ultraLight));
        const double regular = coverage(render(name, SymbolWeight::regular));
        const double heavy = coverage(render(name, SymbolWeight::black));
        EXPECT_LT(light, regular) << name;
        EXPECT_LT(regular, heavy) << name;
    }
}

TEST(SymbolSet, FilledVariantsCoverMoreThanOutlines) {
    const std::string_view outlined[] = {
        "moon",
        "backward",
        "forward",
        "playpause",
        "speaker.slash",
        "speaker.wave.1",
        "speaker.wave.3",
        "lock",
        "exclamationmark.circle",
        "info.circle",
        "checkmark.circle",
        "record.circle",
        "keyboard",
        "capsule",
        "eye",
        "mic",
        "sun.max",
    };
    for (std::string_view name : outlined) {
        const std::string filled = std::string(name) + ".fill";
        ASSERT_TRUE(SymbolSet::has(filled)) << filled;
        for (SymbolWeight weight : kWeights) {
            EXPECT_GT(coverage(render(filled, weight)), 1.02 * coverage(render(name, weight)))
                << filled << " at weight " << static_cast<int>(weight);
        }
    }
}

TEST(SymbolSet, DrawsOnlyInTheTint) {
    const QColor tints[] = {QColor(200, 40, 90), QColor(20, 180, 240, 128), Qt::white};
    for (const QColor& tint : tints) {
        for (std::string_view name :
             {"globe", "lock.fill", "speaker.wave.3", "exclamationmark.circle.fill"}) {
            const QImage image = render(name, SymbolWeight::regular, tint);
            int strongest = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor drawn = QColor::fromRgba(qUnpremultiply(image.pixel(x, y)));
                    strongest = std::max(strongest, drawn.alpha());
                    if (drawn.alpha() < 32) {
                        continue;
                    }
                    EXPECT_NEAR(drawn.red(), tint.red(), 8) << name;
                    EXPECT_NEAR(drawn.green(), tint.green(), 8) << name;
                    EXPECT_NEAR(drawn.blue(), tint.blue(), 8) << name;
                }
            }
            EXPECT_EQ(strongest, tint.alpha()) << name;
        }
    }
}

TEST(SymbolSet, UnknownNamesDrawNothing) {
    for (std::string_view name : {"", "sun", "SUN.MAX", "sun.max.", "no.such.symbol", "transform.scale"}) {
        EXPECT_FALSE(SymbolSet::has(name)) << name;
        EXPECT_FALSE(SymbolSet::metrics(name, 12)) << name;
        EXPECT_FALSE(SymbolSet::designSize(name)) << name;
        EXPECT_TRUE(SymbolSet::path(name, SymbolWeight::regular).isEmpty()) << name;
        EXPECT_TRUE(SymbolSet::image(name, QSize(32, 32), Qt::black, SymbolWeight::regular).isNull()) << name;

        QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        SymbolSet::draw(painter, name, QRectF(0, 0, 32, 32), Qt::black, SymbolWeight::regular);
        painter.end();
        EXPECT_EQ(coverage(canvas), 0) << name;
    }
    EXPECT_TRUE(SymbolSet::image("globe", QSize(0, 16), Qt::black, SymbolWeight::regular).isNull());
}

TEST(SymbolSet, TwinsAreMirroredOrTurnedCopies) {
    const struct {
        std::string_view name, twin;
        QTransform fromTwin;
    } cases[] = {
        {"arrow.right", "arrow.left", QTransform::fromScale(-1, 1)},
        {"forward", "backward", QTransform::fromScale(-1, 1)},
        {"forward.fill", "backward.fill", QTransform::fromScale(-1, 1)},
        {"arrow.uturn.forward", "arrow.uturn.backward", QTransform::fromScale(-1, 1)},
        {"arrow.counterclockwise", "arrow.clockwise", QTransform::fromScale(-1, 1)},
        {"arrow.up", "arrow.left", QTransform().rotate(90)},
        {"arrow.down", "arrow.left", QTransform().rotate(-90)},
    };
    for (const auto& c : cases) {
        // Edge pixels may differ a little: the rasteriser samples a mirrored outline differently.
        const QImage twin = render(c.twin).transformed(c.fromTwin);
        const QImage image = render(c.name);
        ASSERT_EQ(twin.size(), image.size()) << c.name;
        EXPECT_LE(largestDifference(twin, image), 48) << c.name;
        EXPECT_GT(largestDifference(render(c.twin), image), 128)
            << c.name << " should differ from " << c.twin;
    }
}

TEST(SymbolSet, MetricsScaleWithThePointSize) {
    const auto globe = SymbolSet::metrics("globe", 10);
    ASSERT_TRUE(globe);
    EXPECT_EQ(globe->size, QSizeF(12, 12));
    EXPECT_EQ(globe->baseline, 9.5);
    EXPECT_EQ(SymbolSet::metrics("globe", 20)->size, QSizeF(24, 24));

    const auto keyboard = SymbolSet::metrics("keyboard", 10);
    ASSERT_TRUE(keyboard);
    EXPECT_GT(keyboard->size.width(), keyboard->size.height());
    EXPECT_EQ(keyboard->size.height(), 12);
}

TEST(SymbolSet, NamesAreSortedAndAllPresent) {
    const auto names = SymbolSet::names();
    EXPECT_TRUE(std::ranges::is_sorted(names));
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
    for (std::string_view name : names) {
        EXPECT_TRUE(SymbolSet::has(name)) << name;
    }
}

TEST(SymbolWeight, FollowsTheLegendWeightBands) {
    const struct {
        int weight;
        SymbolWeight expected;
    } cases[] = {
        {0, SymbolWeight::ultraLight}, {149, SymbolWeight::ultraLight}, {150, SymbolWeight::thin},
        {400, SymbolWeight::regular},  {549, SymbolWeight::medium},     {550, SymbolWeight::semibold},
        {700, SymbolWeight::bold},     {849, SymbolWeight::heavy},      {1000, SymbolWeight::black},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(symbolWeight(c.weight), c.expected) << c.weight;
    }
}

// Writes every symbol at three sizes and two weights to /tmp/orvanta-symbols.png for a person to look at.
TEST(SymbolSet, ContactSheet) {
    const auto names = SymbolSet::names();
    const int columns = 6, cellWidth = 200, cellHeight = 56;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    QImage sheet(columns * cellWidth, rows * cellHeight, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const QPoint origin(static_cast<int>(i % columns) * cellWidth,
                            static_cast<int>(i / columns) * cellHeight);
        const std::string_view name = names[i];
        double x = origin.x() + 4;
        for (double size : {10.0, 16.0, 30.0}) {
            const QSizeF box = SymbolSet::metrics(name, size)->size;
            SymbolSet::draw(painter, name, QRectF(QPointF(x, origin.y() + 4), box), Qt::black,
                            SymbolWeight::regular);
            x += box.width() + 6;
        }
        const QSizeF box = SymbolSet::metrics(name, 30)->size;
        SymbolSet::draw(painter, name, QRectF(QPointF(x, origin.y() + 4), box), QColor(30, 90, 200),
                        SymbolWeight::bold);
        painter.setPen(Qt::darkGray);
        painter.drawText(QPointF(origin.x() + 4, origin.y() + cellHeight - 6), QString::fromUtf8(name));
    }
    painter.end();
    ASSERT_TRUE(sheet.save("/tmp/orvanta-symbols.png"));
}

}  // namespace
}  // namespace orvanta
