#pragma once
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "core/theme/theme.h"
#include "core/util/function_ref.h"
#include "render/gfx/text_layer.h"
#include "render/legends/legend_typeface.h"

namespace orvanta {

// One line of text as drawn in one font, in points.
struct LegendLine {
    // The typographic advance.
    double width = 0;
    double ascent = 0;
    double descent = 0;
    // The bounds of the glyph outlines, from the line's origin on its baseline with y growing downwards
    // (so the top of a capital is negative); empty for a text that inks nothing.
    QRectF glyphBounds;

    bool operator==(const LegendLine&) const = default;
};

// The vertical measures of a font, in points.
struct FontMeasures {
    double ascent = 0;
    double descent = 0;
    double capHeight = 0;

    bool operator==(const FontMeasures&) const = default;
};

// Fonts for every text the overlay draws, measuring, and fitting a text into a box. Callable from any
// thread, and never waits on another: the shared state sits behind locks of its own, and questions about
// installed families are answered from the families the application's thread last read (see
// refreshFamilies).
namespace LegendMetrics {

// Fitting never makes a text smaller than this fraction of the size it was asked at.
inline constexpr double minimumScale = 0.6;

// What fitting answers: the size to draw at and the text to draw, which may end in "…", or be empty
// when not even "…" fits.
struct Fitted {
    double size = 0;
    std::string text;

    bool operator==(const Fitted&) const = default;
};

// How often the font database was read; only ever the application's thread reads it.
struct FontManagerAsks {
    int onMain = 0;

    bool operator==(const FontManagerAsks&) const = default;
};

// Families tried, in this order, for the handwritten look.
std::span<const std::string_view, 2> handwrittenFamilies();

// The product's face, and the face that stands in wherever it is missing.
inline constexpr std::string_view systemFamily = "Inter";
inline constexpr std::string_view fallbackFamily = "DejaVu Sans";
// The faces of the monospaced and serif looks; a missing one gives way to the system face.
inline constexpr std::string_view monoFamily = "DejaVu Sans Mono";
inline constexpr std::string_view serifFamily = "DejaVu Serif";

// The font of a typeface at a weight (100 to 900) and a size in points. An installed family wins;
// a family that is missing, or has no face near the weight, gives the typeface's own look. Never fails.
gfx::Font font(const LegendTypeface& typeface, int weight, double size);
gfx::Font font(LegendFont look, int weight, double size);

// The text fitted into the box: shrunk on a quarter-point grid down to minimumScale of the size, then
// cut with "…". A line fits a box's height when the smaller of 1.2 × the size and the font's ascent plus
// descent is within it.
Fitted fit(std::string_view text, const LegendTypeface& typeface, int weight, double size, QSizeF box);
Fitted fit(std::string_view text, LegendFont look, int weight, double size, QSizeF box);
// The same walk with the caller's own measures: width(text, size), and whether a line of a size fits
// the box's height. Only the first 401 characters are ever cut; longer texts go straight to the
// smallest size.
Fitted fit(std::string_view text, double size, double boxWidth,
           FunctionRef<double(std::string_view, double)> width, FunctionRef<bool(double)> lineFits);

LegendLine line(std::string_view text, const gfx::Font& font);
FontMeasures measures(const gfx::Font& font);
// Forgets the lines and fonts measured so far (a closed window's, made on whichever thread laid it
// out); what is measured next is measured again.
void dropMeasures();

// The weight on the 100-900 scale rounded to its named step: 149 is thin, 150 extra light, 550
// semibold. Weights outside the scale are taken as its nearer end.
QFont::Weight fontWeight(int weight);
// The same step on the 0-15 scale that installed families are looked up and cached by: 5 regular,
// 9 bold.
int appKitWeight(int weight);

// Whether the font database holds the family (its name compared without regard to case), as the
// application's thread last read it. Off that thread, before it has read them, no family is installed.
bool isInstalled(std::string_view family);
// Reads the installed families afresh, on the application's thread only (elsewhere it does nothing), and
// from then on again whenever the font database changes, so that a family installed while the program
// runs is found. The application's thread's first question reads them too; the program reads them at
// start, before other threads lay out legends.
void refreshFamilies();

// Counters for checks: questions about installed families, and questions put to the font database.
int lookups();
FontManagerAsks fontManagerAsks();

}  // namespace LegendMetrics
}  // namespace orvanta
