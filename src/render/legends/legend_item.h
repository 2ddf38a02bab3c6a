#pragma once
#include <QRectF>
#include <string>
#include <variant>

#include "render/gfx/text_layer.h"
#include "render/legends/legend_metrics.h"

namespace orvanta {

// One legend on a cap, fully placed in cap-local points (y down), so that drawing it only needs a colour.
struct LegendItem {
    struct Text {
        // Possibly cut to fit, ending in "…".
        std::string string;
        // At the size the text is drawn at.
        gfx::Font font;
        // The line box: from the text's origin less a side margin, from the top of the ascent to the bottom
        // of the descent.
        QRectF frame;
        // The bounds of the glyph outlines actually drawn.
        QRectF ink;

        // A line set with its left edge at x and its baseline at `baseline`; `line` is its measure in
        // `font`. The side margin of a quarter of the size, rounded up, keeps glyphs that overhang their
        // advance (italics, some accents) from being clipped.
        static Text set(std::string string, const gfx::Font& font, const LegendLine& line, double x,
                        double baseline);

        bool operator==(const Text&) const = default;
    };
    struct Symbol {
        std::string name;
        double pointSize = 0;
        // On the 100-900 scale.
        int weight = 400;
        // Already scaled down to fit.
        QRectF frame;

        bool operator==(const Symbol&) const = default;
    };
    // Text in the pixel look, drawn from a coverage mask.
    struct Pixel {
        std::string string;
        // The size the mask was made for.
        double size = 0;
        int weight = 400;
        // The side of one mask cell.
        double cell = 0;
        QRectF frame;

        bool operator==(const Pixel&) const = default;
    };

    std::variant<Text, Symbol, Pixel> value;

    // The item moved just inside `rect` when that takes a move of at most `nudge` along each axis;
    // otherwise unchanged: an item far out is left where it is rather than moved part of the way. Text is
    // judged by its ink, the rest by their frames.
    LegendItem kept(const QRectF& rect, double nudge) const;

    bool operator==(const LegendItem&) const = default;
};

}  // namespace orvanta
