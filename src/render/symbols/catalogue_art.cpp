#include "render/symbols/catalogue_art.h"

#include <cmath>

namespace orvanta {

namespace {

// Drawn on the same 24-unit grid as the rest of the set, keeping 2 units from the edges.

QTransform catalogueTurn(double degrees, double cx = 12, double cy = 12) {
    return QTransform().translate(cx, cy).rotate(degrees).translate(-cx, -cy);
}

void catalogueRing(SymbolPen& p) {
    p.circle(12, 12, 9.5);
}

// A four-pointed sparkle with curved sides.
QPainterPath sparklePath(double cx, double cy, double r) {
    QPainterPath path;
    path.moveTo(cx, cy - r);
    path.quadTo(cx, cy, cx + r, cy);
    path.quadTo(cx, cy, cx, cy + r);
    path.quadTo(cx, cy, cx - r, cy);
    path.quadTo(cx, cy, cx, cy - r);
    path.closeSubpath();
    return path;
}

QPainterPath spikedCircle(double cx, double cy, double outer, double inner, int points) {
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const QPointF at = onCircle(cx, cy, i % 2 == 0 ? outer : inner, -90 + 180.0 * i / points);
        if (i == 0) {
            path.moveTo(at);
        } else {
            path.lineTo(at);
        }
    }
    path.closeSubpath();
    return path;
}

QPainterPath spadePath() {
    QPainterPath path;
    path.moveTo(12, 3);
    path.cubicTo(17, 7.5, 20.5, 10, 20, 13.5);
    path.cubicTo(19.5, 17, 14.5, 17.5, 12, 14.5);
    path.cubicTo(9.5, 17.5, 4.5, 17, 4, 13.5);
    path.cubicTo(3.5, 10, 7, 7.5, 12, 3);
    path.closeSubpath();
    return path;
}

void busBody(SymbolPen& p, double top) {
    p.rect(5, top, 14, 17 - top, 3);
    p.line(5, 11.5, 19, 11.5);
    p.dot(8.5, 14.5);
    p.dot(15.5, 14.5);
    p.line(7.5, 17.5, 7.5, 20.5);
    p.line(16.5, 17.5, 16.5, 20.5);
}

}  // namespace

std::vector<SymbolArt> catalogueArt() {
    return {
        {"at", 24,
         [](SymbolPen& p) {
             p.circle(12, 12, 3.8);
             p.line(15.8, 8, 15.8, 13.5);
             p.arc(18.2, 13.5, 2.4, 0, 180);
             p.arc(12, 12, 9.5, 60, 368);
         }},
        {"function", 24,
         [](SymbolPen& p) {
             QPainterPath f;
             f.moveTo(17, 5);
             f.cubicTo(14, 3, 12, 4.5, 11.5, 8);
             f.lineTo(10, 17);
             f.cubicTo(9.5, 20, 7.5, 21, 5, 19.5);
             p.stroke(f);
             p.line(7.5, 10, 15.5, 10);
         }},
        {"x.squareroot", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{3, 13}, {5.5, 12}, {8.5, 20}, {12, 4}, {21, 4}}));
             p.line(14, 9, 19.5, 15.5);
             p.line(19.5, 9, 14, 15.5);
         }},
        {"dollarsign.circle", 24,
         [](SymbolPen& p) {
             catalogueRing(p);
             QPainterPath s;
             s.moveTo(15, 8.8);
             s.cubicTo(14, 7.2, 9, 7, 9, 9.8);
             s.cubicTo(9, 12.3, 15, 11.6, 15, 14.3);
             s.cubicTo(15, 17, 10, 17, 9, 15.2);
             p.stroke(s);
             p.line(12, 5.8, 12, 18.2);
         }},
        {"eurosign.circle", 24,
         [](SymbolPen& p) {
             catalogueRing(p);
             p.arc(13.5, 12, 5, 45, 315);
             p.line(7, 10.5, 13, 10.5);
             p.line(7, 13.5, 13, 13.5);
         }},
        {"sterlingsign.circle", 24,
         [](SymbolPen& p) {
             catalogueRing(p);
             QPainterPath l;
             l.moveTo(15.5, 8.5);
             l.cubicTo(15, 6, 10, 6, 10.5, 9.5);
             l.lineTo(10.5, 14);
             l.cubicTo(10.5, 16, 9.5, 17, 8, 17.5);
             l.lineTo(16, 17.5);
             p.stroke(l);
             p.line(8, 12, 13.5, 12);
         }},
        {"yensign.circle", 24,
         [](SymbolPen& p) {
             catalogueRing(p);
             p.stroke(polylinePath({{8, 6.5}, {12, 12}, {16, 6.5}}));
             p.line(12, 12, 12, 18);
             p.line(8.5, 12.5, 15.5, 12.5);
             p.line(8.5, 15.2, 15.5, 15.2);
         }},
        {"indianrupeesign.circle", 24,
         [](SymbolPen& p) {
             catalogueRing(p);
             p.line(8, 7, 16, 7);
             p.line(8, 10, 16, 10);
             QPainterPath r;
             r.moveTo(8, 7);
             r.lineTo(10, 7);
             r.cubicTo(14.5, 7, 14.5, 13, 10, 13);
             r.lineTo(8, 13);
             r.lineTo(14.5, 18);
             p.stroke(r);
         }},
        {"banknote", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 6, 19, 12, 2);
             p.circle(12, 12, 3);
             p.dot(6, 12);
             p.dot(18, 12);
         }},
        {"chart.pie.fill", 24,
         [](SymbolPen& p) {
             QPainterPath most;
             most.moveTo(11, 13);
             most.arcTo(QRectF(3, 5, 16, 16), 90, 270);
             most.closeSubpath();
             p.solid(most);
             QPainterPath slice;
             slice.moveTo(13.5, 10.5);
             slice.arcTo(QRectF(5.5, 2.5, 16, 16), 90, -90);
             slice.closeSubpath();
             p.solid(slice);
         }},
        {"chart.line.uptrend.xyaxis", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{3, 3}, {3, 21}, {21, 21}}));
             p.stroke(polylinePath({{6.5, 16}, {10, 11}, {13.5, 14}, {20, 6}}));
         }},
        {"cart.fill", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{2.5, 4}, {5.5, 4}, {8, 15.5}, {19, 15.5}, {21, 7.5}, {6.3, 7.5}}));
             p.disc(9, 19.3, 1.8);
             p.disc(17.5, 19.3, 1.8);
         }},
        {"bag.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(4, 8, 16, 13, 2));
             p.arc(12, 8, 4, 180, 360);
         }},
        {"gift.fill", 24,
         [](SymbolPen& p) {
             p.circle(9.6, 5.2, 2.2);
             p.circle(14.4, 5.2, 2.2);
             p.solid(roundedRectPath(3.5, 8, 17, 4, 1));
             p.solid(roundedRectPath(5, 13.5, 14, 7.5, 1));
             p.knock(polylinePath({{12, 7}, {12, 22}}));
         }},
        {"applewatch", 24,
         [](SymbolPen& p) {
             p.rect(6, 6, 12, 12, 3.5);
             p.stroke(polylinePath({{8.5, 6}, {9.5, 2.5}, {14.5, 2.5}, {15.5, 6}}));
             p.stroke(polylinePath({{8.5, 18}, {9.5, 21.5}, {14.5, 21.5}, {15.5, 18}}));
             p.line(18.5, 10.5, 20, 10.5);
         }},
        {"pianokeys", 24,
         [](SymbolPen& p) {
             p.rect(3, 4, 18, 16, 2);
             p.line(9, 12, 9, 20);
             p.line(15, 12, 15, 20);
             p.fill(roundedRectPath(7.5, 4, 3, 8.5, 0.5));
             p.fill(roundedRectPath(13.5, 4, 3, 8.5, 0.5));
         }},
        {"metronome", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{9, 3.5}, {15, 3.5}, {19, 20.5}, {5, 20.5}}));
             p.line(12, 16, 17.5, 6);
             p.line(7, 16, 17, 16);
         }},
        {"building.columns", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{12, 3}, {21, 8}, {3, 8}}));
             for (double x : {6.0, 10.0, 14.0, 18.0}) {
                 p.line(x, 10.5, x, 17.5);
             }
             p.line(3, 20.5, 21, 20.5);
         }},
        {"building.2", 24,
         [](SymbolPen& p) {
             p.rect(3, 9, 8, 12, 0.5);
             p.rect(11, 3, 10, 18, 0.5);
             for (double y : {7.5, 11.5, 15.5}) {
                 p.dot(14.5, y);
                 p.dot(17.5, y);
             }
             p.dot(7, 13);
             p.dot(7, 17);
         }},
        {"map.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath(
                 {{3, 6}, {9, 3.5}, {15, 6}, {21, 3.5}, {21, 18}, {15, 20.5}, {9, 18}, {3, 20.5}}));
             p.knock(polylinePath({{9, 3.5}, {9, 18}}));
             p.knock(polylinePath({{15, 6}, {15, 20.5}}));
         }},
        {"cross.case", 24,
         [](SymbolPen& p) {
             p.rect(3, 7, 18, 13, 2.5);
             p.stroke(polylinePath({{9, 7}, {9, 4.5}, {15, 4.5}, {15, 7}}));
             p.line(12, 10.5, 12, 16.5);
             p.line(9, 13.5, 15, 13.5);
         }},
        {"pills", 24,
         [](SymbolPen& p) {
             p.setTransform(catalogueTurn(-45));
             p.rect(3.5, 8.5, 17, 7, 3.5);
             p.line(12, 8.5, 12, 15.5);
             p.setTransform({});
         }},
        {"bandage", 24,
         [](SymbolPen& p) {
             p.setTransform(catalogueTurn(-45));
             p.rect(1.5, 8, 21, 8, 4);
             p.rect(8.5, 8, 7, 8, 0);
             p.setTransform({});
         }},
        {"crown.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{3, 7}, {7.5, 12}, {12, 5}, {16.5, 12}, {21, 7}, {19, 17.5}, {5, 17.5}}));
             p.line(5, 20.5, 19, 20.5);
         }},
        {"rosette", 24,
         [](SymbolPen& p) {
             p.circle(12, 9, 6);
             p.circle(12, 9, 2.5);
             p.stroke(polylinePath({{9, 14.2}, {7, 21}, {10, 19.5}}));
             p.stroke(polylinePath({{15, 14.2}, {17, 21}, {14, 19.5}}));
         }},
        {"seal", 24, [](SymbolPen& p) { p.stroke(spikedCircle(12, 12, 9.5, 7.8, 12)); }},
        {"cube.fill", 24,
         [](SymbolPen& p) {
             QPainterPath hexagon;
             for (int i = 0; i < 6; ++i) {
                 const QPointF at = onCircle(12, 12, 9.5, -90 + 60.0 * i);
                 if (i == 0) {
                     hexagon.moveTo(at);
                 } else {
                     hexagon.lineTo(at);
                 }
             }
             hexagon.closeSubpath();
             p.solid(hexagon);
             for (double angle : {-30.0, 90.0, 210.0}) {
                 p.knock(polylinePath({{12, 12}, onCircle(12, 12, 9.5, angle)}));
             }
         }},
        {"qrcode", 24,
         [](SymbolPen& p) {
             for (const QPointF corner : {QPointF(3, 3), QPointF(14, 3), QPointF(3, 14)}) {
                 p.rect(corner.x(), corner.y(), 7, 7, 1);
                 p.fill(roundedRectPath(corner.x() + 2.3, corner.y() + 2.3, 2.4, 2.4, 0.3));
             }
             p.fill(roundedRectPath(14, 14, 3, 3, 0.3));
             p.fill(roundedRectPath(18, 18, 3, 3, 0.3));
             p.fill(roundedRectPath(14, 18.5, 2.5, 2.5, 0.3));
             p.fill(roundedRectPath(18.5, 14, 2.5, 2.5, 0.3));
         }},
        {"suit.spade", 24,
         [](SymbolPen& p) {
             p.stroke(spadePath());
             p.stroke(polygonPath({{12, 15.5}, {14.5, 20.5}, {9.5, 20.5}}));
         }},
        {"ticket", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 6, 19, 12, 2);
             p.dashed(polylinePath({{15, 8}, {15, 16}}), 1.6, 1.6);
         }},
        {"dock.rectangle", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 3.5, 19, 17, 3);
             p.fill(roundedRectPath(6, 15.5, 12, 2.6, 1.3));
         }},
        {"menubar.rectangle", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 3.5, 19, 17, 3);
             p.fill(roundedRectPath(2.5, 3.5, 19, 4.5, 3));
         }},
        {"crop", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{6, 2.5}, {6, 18}, {21.5, 18}}));
             p.stroke(polylinePath({{2.5, 6}, {18, 6}, {18, 21.5}}));
         }},
        {"lightbulb.fill", 24,
         [](SymbolPen& p) {
             p.solid(circlePath(12, 9.5, 6.5).united(roundedRectPath(9, 12, 6, 4, 0.5)));
             p.line(9.5, 18.5, 14.5, 18.5);
             p.line(10.5, 21, 13.5, 21);
         }},
        {"flame.fill", 24,
         [](SymbolPen& p) {
             QPainterPath flame;
             flame.moveTo(12, 2.5);
             flame.cubicTo(14, 7, 19, 9, 19, 14.5);
             flame.cubicTo(19, 18.5, 16, 21.5, 12, 21.5);
             flame.cubicTo(8, 21.5, 5, 18.5, 5, 14.5);
             flame.cubicTo(5, 11, 8, 9.5, 9, 6.5);
             flame.cubicTo(10, 8.5, 11, 8.5, 12, 2.5);
             flame.closeSubpath();
             p.solid(flame);
         }},
        {"bus", 24, [](SymbolPen& p) { busBody(p, 3); }},
        {"tram", 24,
         [](SymbolPen& p) {
             busBody(p, 5);
             p.stroke(polylinePath({{9, 2.5}, {12, 5}, {15, 2.5}}));
         }},
        {"bicycle", 24,
         [](SymbolPen& p) {
             p.circle(6, 15.5, 4.2);
             p.circle(18, 15.5, 4.2);
             p.stroke(polylinePath({{6, 15.5}, {10.5, 15.5}, {15.5, 8.5}, {9, 8.5}, {10.5, 15.5}}));
             p.stroke(polylinePath({{18, 15.5}, {15, 5}, {17.5, 5}}));
             p.line(7.5, 6, 10.5, 6);
         }},
        {"car.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath(
                 {{3, 16}, {3, 12}, {6, 11}, {8, 6.5}, {16, 6.5}, {18.5, 11}, {21, 12}, {21, 16}}));
             p.knockFill(circlePath(7.5, 17, 3.4));
             p.knockFill(circlePath(16.5, 17, 3.4));
             p.disc(7.5, 17, 2.3);
             p.disc(16.5, 17, 2.3);
         }},
        {"figure.walk", 24,
         [](SymbolPen& p) {
             p.disc(13, 4.3, 2);
             p.line(13, 8, 11, 14);
             p.line(11, 14, 8, 21);
             p.stroke(polylinePath({{11, 14}, {14, 17}, {14, 21}}));
             p.line(12.5, 9.5, 8.5, 12.5);
             p.line(12.5, 9.5, 16, 12.5);
         }},
        {"tortoise", 24,
         [](SymbolPen& p) {
             QPainterPath shell;
             shell.moveTo(3, 15);
             shell.cubicTo(3, 6.5, 17, 6.5, 17, 15);
             shell.closeSubpath();
             p.stroke(shell);
             p.circle(19.5, 12.5, 2);
             p.line(6, 15, 6, 18.5);
             p.line(14, 15, 14, 18.5);
         }},
        {"hare", 24,
         [](SymbolPen& p) {
             p.stroke(ellipsePath(10, 16, 7, 4.5));
             p.circle(17, 11.5, 2.8);
             p.stroke(catalogueTurn(15, 16, 6).map(ellipsePath(16, 6, 1.4, 3.8)));
             p.stroke(catalogueTurn(35, 19, 7).map(ellipsePath(19, 7, 1.4, 3.8)));
         }},
        {"pawprint", 24,
         [](SymbolPen& p) {
             p.solid(ellipsePath(12, 16, 5, 4));
             p.disc(5.5, 10.5, 2);
             p.disc(9.5, 6.5, 2);
             p.disc(14.5, 6.5, 2);
             p.disc(18.5, 10.5, 2);
         }},
        {"snowflake", 24,
         [](SymbolPen& p) {
             for (double angle : {90.0, 30.0, 150.0}) {
                 p.stroke(polylinePath({onCircle(12, 12, 9.5, angle), onCircle(12, 12, 9.5, angle + 180)}));
                 for (double end : {angle, angle + 180}) {
                     const QPointF at = onCircle(12, 12, 6.5, end);
                     p.stroke(polylinePath({onCircle(at.x(), at.y(), 2.8, end + 140), at,
                                            onCircle(at.x(), at.y(), 2.8, end - 140)}));
                 }
             }
         }},
        {"leaf.fill", 24,
         [](SymbolPen& p) {
             QPainterPath leaf;
             leaf.moveTo(4, 20);
             leaf.cubicTo(4, 8, 12, 4, 20, 4);
             leaf.cubicTo(20, 12, 16, 20, 4, 20);
             leaf.closeSubpath();
             p.solid(leaf);
             p.knock(polylinePath({{7.5, 16.5}, {15, 9}}));
         }},
        {"cup.and.saucer", 24,
         [](SymbolPen& p) {
             QPainterPath cup;
             cup.moveTo(4.5, 7);
             cup.lineTo(4.5, 12);
             cup.cubicTo(4.5, 17, 15.5, 17, 15.5, 12);
             cup.lineTo(15.5, 7);
             cup.closeSubpath();
             p.stroke(cup);
             p.arc(16.5, 10, 2.8, -90, 90);
             p.line(3, 20, 19, 20);
         }},
        {"fork.knife", 24,
         [](SymbolPen& p) {
             p.line(7, 3, 7, 21);
             p.line(4.5, 3, 4.5, 8);
             p.line(9.5, 3, 9.5, 8);
             p.arc(7, 8, 2.5, 0, 180);
             QPainterPath knife;
             knife.moveTo(17.5, 21);
             knife.lineTo(17.5, 3);
             knife.cubicTo(14.5, 5, 14.5, 11, 15, 13);
             knife.lineTo(17.5, 13);
             p.stroke(knife);
         }},
        {"hammer.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(4, 3.5, 14, 5.5, 1));
             p.line(12, 9, 12, 21);
         }},
        {"signature", 24,
         [](SymbolPen& p) {
             QPainterPath line;
             line.moveTo(3, 16);
             line.cubicTo(6, 4, 9, 4, 8, 12);
             line.cubicTo(7, 19, 11, 17, 13, 12);
             line.cubicTo(14, 10, 15, 16, 17, 14);
             p.stroke(line);
             p.line(3, 20.5, 21, 20.5);
         }},
        {"scribble", 24,
         [](SymbolPen& p) {
             QPainterPath line;
             line.moveTo(3, 15);
             line.cubicTo(5, 5, 9, 5, 9, 11);
             line.cubicTo(9, 17, 14, 17, 14, 11);
             line.cubicTo(14, 6, 19, 7, 21, 12);
             p.stroke(line);
         }},
        {"highlighter", 24,
         [](SymbolPen& p) {
             p.stroke(
                 catalogueTurn(45, 12, 10)
                     .map(polygonPath({{9.5, 2}, {14.5, 2}, {14.5, 13}, {13, 16}, {11, 16}, {9.5, 13}})));
             p.line(3, 21, 21, 21);
         }},
        {"checklist", 24,
         [](SymbolPen& p) {
             for (double y : {5.5, 12.0, 18.5}) {
                 p.stroke(polylinePath({{3, y}, {4.7, y + 1.7}, {7.8, y - 2}}));
                 p.line(11, y, 21, y);
             }
         }},
        {"slider.horizontal.3", 24,
         [](SymbolPen& p) {
             const struct { double y, knob; } rows[] = {{5, 15}, {12, 8}, {19, 13}};
             for (const auto& row : rows) {
                 p.line(3, row.y, 21, row.y);
                 p.disc(row.knob, row.y, 2.4);
             }
         }},
        {"wand.and.stars", 24,
         [](SymbolPen& p) {
             p.line(3.5, 20.5, 14, 10);
             p.solid(sparklePath(17.5, 6, 4));
             p.solid(sparklePath(8, 5, 2.5));
             p.solid(sparklePath(19, 15.5, 2.5));
         }},
        {"sparkles", 24,
         [](SymbolPen& p) {
             p.solid(sparklePath(10, 13.5, 7.5));
             p.solid(sparklePath(18.5, 5.5, 3.5));
             p.solid(sparklePath(19, 18, 2.5));
         }},
        {"lasso", 24,
         [](SymbolPen& p) {
             p.stroke(ellipsePath(12, 9, 9, 6));
             QPainterPath tail;
             tail.moveTo(7, 14);
             tail.cubicTo(5, 17, 10, 18, 8, 21.5);
             p.stroke(tail);
         }},
        {"timer", 24,
         [](SymbolPen& p) {
             p.circle(12, 13, 8.5);
             p.line(12, 13, 15.5, 9.5);
             p.line(10, 2.5, 14, 2.5);
         }},
        {"stopwatch", 24,
         [](SymbolPen& p) {
             p.circle(12, 13.5, 8);
             p.line(12, 13.5, 12, 9);
             p.line(12, 3, 12, 5.5);
             p.line(10, 2.5, 14, 2.5);
             p.line(18, 6.5, 19.5, 5);
         }},
        {"books.vertical", 24,
         [](SymbolPen& p) {
             p.rect(3, 4, 5, 17, 1);
             p.rect(8, 4, 5, 17, 1);
             p.stroke(catalogueTurn(-15, 17, 21).map(roundedRectPath(14.5, 4.5, 5, 16.5, 1)));
         }},
        {"book.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(5, 3, 14, 18, 1.5));
             p.knock(polylinePath({{8, 2}, {8, 22}}));
         }},
        {"newspaper", 24,
         [](SymbolPen& p) {
             p.rect(3, 4, 18, 16, 2);
             p.fill(roundedRectPath(6, 7, 5, 5, 0.5));
             p.line(13.5, 8, 18, 8);
             p.line(13.5, 11, 18, 11);
             p.line(6, 15.5, 18, 15.5);
         }},
        {"archivebox", 24,
         [](SymbolPen& p) {
             p.rect(3, 4, 18, 5, 1);
             p.stroke(polylinePath({{4.5, 9}, {4.5, 20}, {19.5, 20}, {19.5, 9}}));
             p.line(10, 12.5, 14, 12.5);
         }},
        {"tray.full", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{3, 13}, {3, 20}, {21, 20}, {21, 13}}));
             p.stroke(polylinePath({{3, 13}, {8, 13}, {9.5, 15.5}, {14.5, 15.5}, {16, 13}, {21, 13}}));
             p.line(6, 5, 18, 5);
             p.line(6, 9, 18, 9);
         }},
    };
}

}  // namespace orvanta
