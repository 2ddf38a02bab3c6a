#include "render/board/pixel_glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <tuple>

#include "render/gfx/kept_picture_painter.h"
#include "render/gfx/text_layer.h"
#include "render/legends/legend_metrics.h"

namespace orvanta::PixelGlyphs {

namespace {

using ImageKey = std::tuple<std::string, double, double, double, double>;

struct Cache {
    std::mutex lock;
    std::map<std::string, std::optional<Mask>, std::less<>> masks;
    std::map<ImageKey, QImage> images;
};

Cache& cache() {
    static Cache shared;
    return shared;
}

const QImage& measuringDevice() {
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

QFont pixelFont(double size, const QPaintDevice& device) {
    QFont font = gfx::qtFont({QString::fromUtf8(LegendMetrics::monoFamily.data(),
                                                static_cast<qsizetype>(LegendMetrics::monoFamily.size())),
                              700, size},
                             device);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

std::optional<Mask> draw(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFont font = pixelFont(capCells / capHeightPerPoint(), measuringDevice());
    QPainterPath outline;
    outline.addText(0, 0, font, string);
    // Upwards from the baseline, as the bitmap's rows are counted.
    const QRectF glyphs = outline.boundingRect();
    if (glyphs.isNull() || !(glyphs.width() > 0) || !(glyphs.height() > 0)) {
        return std::nullopt;
    }
    const double minX = glyphs.left();
    const double maxX = glyphs.right();
    const double minY = -glyphs.bottom();
    const double maxY = -glyphs.top();

    const auto& hand = handTuned();
    QString drawn = string;
    bool stamps = false;
    for (auto& unit : drawn) {
        if (unit.unicode() < 0x80 && hand.contains(static_cast<char>(unit.unicode()))) {
            // A monospaced face keeps every other character where it was.
            unit = QChar(u' ');
            stamps = true;
        }
    }
    const int margin = stamps ? 4 : 2;
    const int width = static_cast<int>(std::ceil(maxX) - std::floor(minX)) + 2 * margin;
    const int height = static_cast<int>(std::ceil(maxY) - std::floor(minY)) + 2 * margin;
    const QPointF pen(margin - std::floor(minX), margin - std::floor(minY));

    QImage bitmap(width, height, QImage::Format_RGBA8888_Premultiplied);
    bitmap.fill(Qt::transparent);
    {
        gfx::KeptPicturePainter painter(bitmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(pixelFont(capCells / capHeightPerPoint(), bitmap));
        painter.setPen(Qt::white);
        painter.drawText(QPointF(pen.x(), height - pen.y()), drawn);
    }

    if (stamps) {
        const QFontMetricsF metrics(font, &measuringDevice());
        for (qsizetype offset = 0; offset < string.size(); ++offset) {
            const char16_t unit = string[offset].unicode();
            if (unit >= 0x80) {
                continue;
            }
            const auto found = hand.find(static_cast<char>(unit));
            if (found == hand.end()) {
                continue;
            }
            const HandGlyph& glyph = found->second;
            const double x = metrics.horizontalAdvance(drawn.left(offset));
            const int left = static_cast<int>(std::round(x + pen.x())) + 1;
            const int rows = static_cast<int>(glyph.rows.size());
            for (int r = 0; r < rows; ++r) {
                const int fromBottom = static_cast<int>(pen.y() + glyph.baseline + (rows - 1 - r));
                const int y = height - 1 - fromBottom;
                for (std::size_t i = 0; i < glyph.rows[static_cast<std::size_t>(r)].size(); ++i) {
                    const int column = left + static_cast<int>(i);
                    if (glyph.rows[static_cast<std::size_t>(r)][i] != '#' || column < 0 || column >= width ||
                        y < 0 || y >= height) {
                        continue;
                    }
                    bitmap.setPixel(column, y, 0xFFFFFFFF);
                }
            }
        }
    }

    int top = height;
    int bottom = -1;
    int left = width;
    int right = -1;
    for (int y = 0; y < height; ++y) {
        const auto* line = bitmap.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (line[x * 4 + 3] != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (bottom < 0) {
        return std::nullopt;
    }
    Mask mask;
    mask.width = right - left + 1;
    mask.height = bottom - top + 1;
    mask.coverage.reserve(static_cast<std::size_t>(mask.width * mask.height));
    for (int y = top; y <= bottom; ++y) {
        const auto* line = bitmap.constScanLine(y);
        for (int x = left; x <= right; ++x) {
            mask.coverage.push_back(line[x * 4 + 3]);
        }
    }
    mask.origin = QPointF(left - pen.x(), (height - 1 - bottom) - pen.y());
    return mask;
}

std::uint8_t byte(double value) {
    return static_cast<std::uint8_t>(std::round(std::clamp(value, 0.0, 1.0) * 255));
}

}  // namespace

const std::map<char, HandGlyph>& handTuned() {
    static const std::map<char, HandGlyph> glyphs{
        {'$', {{"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}, 0}},
        {'%', {{"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}, 0}},
        {'~', {{".##.#", "#..#."}, 3}},
        {'*', {{"..#..", "#.#.#", ".###.", "#.#.#", "..#.."}, 1}},
        {'0', {{".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}, 0}},
        {'W', {{"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}, 0}},
        {'M', {{"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}, 0}},
        {'m', {{"##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"}, 0}},
    };
    return glyphs;
}

double capHeightPerPoint() {
    static const double perPoint = [] {
        const QFontMetricsF metrics(pixelFont(100, measuringDevice()), &measuringDevice());
        return metrics.capHeight() / 100;
    }();
    return perPoint;
}

double cellSize(double size) {
    return capHeightPerPoint() * size / capCells;
}

std::optional<Mask> mask(std::string_view text, double size) {
    Cache& shared = cache();
    std::optional<Mask> found;
    bool hit = false;
    {
        std::lock_guard guard(shared.lock);
        if (const auto entry = shared.masks.find(text); entry != shared.masks.end()) {
            found = entry->second;
            hit = true;
        }
    }
    if (!hit) {
        found = draw(text);
        std::lock_guard guard(shared.lock);
        if (shared.masks.size() >= maskLimit)
            shared.masks.clear();
        shared.masks.insert_or_assign(std::string(text), found);
    }
    if (found) {
        found->cell = cellSize(size);
    }
    return found;
}

QImage tinted(const Mask& mask, const ThemeColor& colour) {
    QImage image(mask.width, mask.height, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    const double r = std::clamp(colour.r, 0.0, 1.0);
    const double g = std::clamp(colour.g, 0.0, 1.0);
    const double b = std::clamp(colour.b, 0.0, 1.0);
    const double alpha = std::clamp(colour.a, 0.0, 1.0);
    for (int y = 0; y < mask.height; ++y) {
        auto* line = image.scanLine(y);
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t c = mask.coverage[static_cast<std::size_t>(y * mask.width + x)];
            if (c == 0) {
                continue;
            }
            const double a = alpha * c / 255;
            line[x * 4 + 0] = byte(r * a);
            line[x * 4 + 1] = byte(g * a);
            line[x * 4 + 2] = byte(b * a);
            line[x * 4 + 3] = byte(a);
        }
    }
    return image;
}

std::optional<Image> image(std::string_view text, double size, int, const ThemeColor& colour) {
    const auto found = mask(text, size);
    if (!found) {
        return std::nullopt;
    }
    Cache& shared = cache();
    ImageKey key{std::string(text), colour.r, colour.g, colour.b, colour.a};
    {
        std::lock_guard guard(shared.lock);
        if (const auto entry = shared.images.find(key); entry != shared.images.end()) {
            return Image{entry->second, found->cell};
        }
    }
    QImage made = tinted(*found, colour);
    if (made.isNull()) {
        return std::nullopt;
    }
    std::lock_guard guard(shared.lock);
    if (shared.images.size() >= imageLimit) {
        shared.images.clear();
    }
    shared.images.insert_or_assign(std::move(key), made);
    return Image{made, found->cell};
}

void dropUnused() {
    std::lock_guard guard(cache().lock);
    std::erase_if(cache().images, [](const auto& entry) { return entry.second.isDetached(); });
    cache().masks.clear();
}

std::size_t cachedImages() {
    std::lock_guard guard(cache().lock);
    return cache().images.size();
}

std::size_t cachedMasks() {
    std::lock_guard guard(cache().lock);
    return cache().masks.size();
}

}  // namespace orvanta::PixelGlyphs

namespace orvanta {

std::optional<PixelMask> PixelGlyphMasks::mask(std::string_view text, double size) const {
    const auto found = PixelGlyphs::mask(text, size);
    if (!found) {
        return std::nullopt;
    }
    return PixelMask{found->width, found->height, found->origin, found->cell};
}

}  // namespace orvanta
