#pragma once
#include <QPainterPath>
#include <QPointF>
#include <QTransform>
#include <initializer_list>

namespace orvanta {

// Paths on the symbol design grid. Angles are in degrees on screen: 0 points right, 90 down, and an
// arc from `from` to `to` turns clockwise.
QPainterPath polylinePath(std::initializer_list<QPointF> points);
QPainterPath polygonPath(std::initializer_list<QPointF> points);
QPainterPath circlePath(double cx, double cy, double r);
QPainterPath ellipsePath(double cx, double cy, double rx, double ry);
QPainterPath roundedRectPath(double x, double y, double w, double h, double r);
QPainterPath arcPath(double cx, double cy, double r, double from, double to);
QPointF onCircle(double cx, double cy, double r, double angle);

// Builds one symbol at one stroke width. The artwork is written as centre lines and solid shapes;
// strokes become outlines here, so one drawing serves every weight. Shapes pass through the current
// transform first, which is how mirrored and turned symbols reuse their twin's drawing.
class SymbolPen final {
public:
    explicit SymbolPen(double strokeWidth) : width_(strokeWidth) {}

    double width() const { return width_; }
    void setTransform(const QTransform& transform) { transform_ = transform; }
    QPainterPath result() const { return result_; }

    void stroke(const QPainterPath& centreLine);
    void dashed(const QPainterPath& centreLine, double dash, double gap);
    void fill(const QPainterPath& shape);
    // Filled and outlined, so that a filled symbol reaches as far as its outlined twin.
    void solid(const QPainterPath& shape);
    // Takes a mark out of what is drawn at the stroke width, as a mark cut into a filled shape.
    void knock(const QPainterPath& centreLine);
    void knockFill(const QPainterPath& shape);
    // Clears a channel `margin` wider than the stroke on each side, to part crossing lines.
    void clear(const QPainterPath& centreLine, double margin);

    void line(double x1, double y1, double x2, double y2) { stroke(polylinePath({{x1, y1}, {x2, y2}})); }
    void circle(double cx, double cy, double r) { stroke(circlePath(cx, cy, r)); }
    void disc(double cx, double cy, double r) { fill(circlePath(cx, cy, r)); }
    void arc(double cx, double cy, double r, double from, double to) { stroke(arcPath(cx, cy, r, from, to)); }
    void rect(double x, double y, double w, double h, double r) { stroke(roundedRectPath(x, y, w, h, r)); }
    // A round dot a little wider than the stroke, as under an exclamation mark.
    void dot(double cx, double cy);
    QPainterPath dotPath(double cx, double cy) const;
    // The two arms of an arrowhead whose tip is at (x, y), pointing along `angle`.
    void head(double x, double y, double angle, double size);
    // A straight arrow from (x1, y1) with its head at (x2, y2).
    void arrow(double x1, double y1, double x2, double y2, double size);

private:
    QPainterPath outline(const QPainterPath& centreLine, double width) const;

    double width_;
    QTransform transform_;
    QPainterPath result_;
};

}  // namespace orvanta
