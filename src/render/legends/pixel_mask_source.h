#pragma once
#include <QPointF>
#include <optional>
#include <string_view>

namespace orvanta {

// The coverage mask of a text in the pixel look, as the legend layout places it.
struct PixelMask {
    // The inked box, in cells.
    int width = 0;
    int height = 0;
    // The inked box's lower-left corner in cells from the text's origin on its baseline: x from the start
    // of the text, y upwards from the baseline.
    QPointF origin;
    // The side of one cell in points, for the size the mask was asked at.
    double cell = 0;

    bool operator==(const PixelMask&) const = default;
};

// Where pixel-look legends get their masks: the pixel glyph cache in the program, a stand-in in checks.
// The board is given one and hands it to the legend layout.
class PixelMaskSource {
public:
    virtual ~PixelMaskSource() = default;
    // None when the text cannot be drawn as a mask.
    virtual std::optional<PixelMask> mask(std::string_view text, double size) const = 0;
};

}  // namespace orvanta
