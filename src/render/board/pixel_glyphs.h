#pragma once
#include <QImage>
#include <QPointF>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/theme/theme_color.h"
#include "render/legends/pixel_mask_source.h"

namespace orvanta {

// Dot-matrix legends: a text drawn once without smoothing in a bold monospaced face whose capitals are
// exactly seven pixels tall, kept as a mask of cells, and handed out tinted with one pixel per cell.
// Callers enlarge the image by the cell size with nearest filtering so every cell stays a crisp square.
// Callable from any thread: the caches sit behind one lock, held only to read or write them.
namespace PixelGlyphs {

inline constexpr double capCells = 7;
// The image cache is emptied whole when a new image would make it hold more than this; the masks, one
// per text (a legend, a label, a pill's word), likewise past `maskLimit`.
inline constexpr std::size_t imageLimit = 512;
inline constexpr std::size_t maskLimit = 4096;

struct Mask {
    // width × height values, row by row from the top.
    std::vector<std::uint8_t> coverage;
    int width = 0;
    int height = 0;
    // The inked box's lower-left corner in cells from the text's origin on its baseline, y upwards.
    QPointF origin;
    // Points per cell at the size asked for.
    double cell = 0;

    bool operator==(const Mask&) const = default;
};

// Glyphs the face draws badly at seven pixels, stamped by hand instead: rows from the top, "#" inked.
struct HandGlyph {
    std::vector<std::string_view> rows;
    // Cells between the text's baseline and the glyph's bottom row.
    int baseline = 0;

    bool operator==(const HandGlyph&) const = default;
};

struct Image {
    QImage image;
    double cell = 0;
};

const std::map<char, HandGlyph>& handTuned();
// The face's capital height per point of size.
double capHeightPerPoint();
double cellSize(double size);

// None for a text that inks nothing. Masks are drawn once per text and kept.
std::optional<Mask> mask(std::string_view text, double size);
// The tinted image of the text, one pixel per cell, with the cell size for legends of `size` points; none
// when the text inks nothing. Pixel text is always bold, so the weight changes nothing.
std::optional<Image> image(std::string_view text, double size, int weight, const ThemeColor& colour);
// One pixel per cell of coverage c: premultiplied (r, g, b, 1) × clamp(a) × c / 255.
QImage tinted(const Mask& mask, const ThemeColor& colour);

// Lets go of every kept image no one else holds, and of the masks: they are drawn again on demand.
void dropUnused();

// For checks.
std::size_t cachedImages();
std::size_t cachedMasks();

}  // namespace PixelGlyphs

// The pixel glyph cache as the legend layout asks for masks.
class PixelGlyphMasks final : public PixelMaskSource {
public:
    std::optional<PixelMask> mask(std::string_view text, double size) const override;
};

}  // namespace orvanta
