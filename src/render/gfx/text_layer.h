#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "render/gfx/layer.h"

class QPaintDevice;

namespace orvanta::gfx {

// A face at a weight (100–900) and a size in points. An empty family, or one that is not installed,
// falls back to the product's face and then to DejaVu Sans, never to whatever else a machine has.
struct Font {
    QString family = QStringLiteral("Inter");
    int weight = 400;
    double size = 12;

    bool operator==(const Font&) const = default;
};

// One line's typographic measures, in points.
struct LineMetrics {
    double width = 0;  // advance
    double ascent = 0;
    double descent = 0;

    double height() const { return ascent + descent; }
    bool operator==(const LineMetrics&) const = default;
};

// The Qt font for `font`, sized so that one point is one unit of `device`'s logical coordinates.
QFont qtFont(const Font& font, const QPaintDevice& device);
LineMetrics measureLine(const QString& line, const Font& font);

// How much of a line's drawing stays when its text becomes `now` (a character typed at its end): the x, in
// points from where the layer draws it, left of which the drawing of `now` in `font` is that of `before`
// pixel for pixel (the same glyphs at the same places, and nothing that changed reaching over them). None
// when they share nothing there, or either is more than one line.
std::optional<double> sameDrawingBefore(const QString& before, const QString& now, const Font& font);

// Lets go of the fonts and shaped lines this thread drew text with, and of the measures every thread
// shares. Each kept font holds the toolkit's face for its size (its glyphs, its shaping tables, a copy of
// the tables for the direct shaper), which the toolkit's own font cache cannot let go of while held here:
// a closed window's sizes would stay for good. What is drawn or measured next is resolved again.
void dropTextCaches();

// Draws a string in one colour from the top-left of its bounds: lines break only at explicit line
// breaks, left aligned, one line height (ascent + descent + leading) apart. The layer neither wraps
// nor shortens; what does not fit the bounds is cut off.
class TextLayer final : public Layer {
public:
    const QString& string() const { return string_; }
    void setString(const QString& string);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const QColor& foregroundColor() const { return foreground(); }
    void setForegroundColor(const QColor& colour) { setForeground(colour); }

protected:
    bool drawsContent() const override { return !string_.isEmpty(); }
    void drawContent(QPainter& painter, const Animatables& state, const ContentSpace& space) const override;
    bool contentFollowsForeground() const override { return true; }

private:
    QString string_;
    Font font_;
};

}  // namespace orvanta::gfx
