#include "render/symbols/symbol_art.h"

#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "render/symbols/catalogue_art.h"

namespace orvanta {

namespace {

// Drawn on a grid 24 units high; centre lines keep 2 units from the edges so that the heaviest stroke
// still stays inside the box.

// Space left between a line and the shape it crosses (the slash over a speaker or an eye).
double parting(const SymbolPen& p) {
    return 0.45 + 0.35 * p.width();
}

QPainterPath capsulePath(double x1, double y1, double x2, double y2, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(polylinePath({{x1, y1}, {x2, y2}})).simplified();
}

QTransform mirror(double width) {
    return QTransform(-1, 0, 0, 1, width, 0);
}

QTransform turn(double degrees, double cx = 12, double cy = 12) {
    return QTransform().translate(cx, cy).rotate(degrees).translate(-cx, -cy);
}

void drawWith(SymbolPen& p, const QTransform& transform, void (*draw)(SymbolPen&)) {
    p.setTransform(transform);
    draw(p);
    p.setTransform({});
}

// A filled triangular arrowhead whose tip is at (x, y), pointing along `angle`.
void pointedHead(SymbolPen& p, double x, double y, double angle, double size) {
    const QPointF back = onCircle(x, y, size, angle + 180);
    p.solid(polygonPath({{x, y},
                         onCircle(back.x(), back.y(), size * 0.6, angle + 90),
                         onCircle(back.x(), back.y(), size * 0.6, angle - 90)}));
}

// ---- Signs in circles ----

void ring(SymbolPen& p) {
    p.circle(12, 12, 9.5);
}
void disc(SymbolPen& p) {
    p.solid(circlePath(12, 12, 9.5));
}

QPainterPath exclamationStem() {
    return polylinePath({{12, 6.5}, {12, 13}});
}
QPainterPath infoStem() {
    return polylinePath({{12, 11}, {12, 17.5}});
}
QPainterPath plusMark() {
    QPainterPath path = polylinePath({{12, 7.5}, {12, 16.5}});
    path.addPath(polylinePath({{7.5, 12}, {16.5, 12}}));
    return path;
}
QPainterPath minusMark() {
    return polylinePath({{7.5, 12}, {16.5, 12}});
}
QPainterPath xMark() {
    QPainterPath path = polylinePath({{8.5, 8.5}, {15.5, 15.5}});
    path.addPath(polylinePath({{15.5, 8.5}, {8.5, 15.5}}));
    return path;
}
QPainterPath smallCheck() {
    return polylinePath({{7.5, 12.5}, {10.8, 15.8}, {16.5, 8.5}});
}

QPainterPath questionHook(double cx, double cy, double r, double stemEnd) {
    QPainterPath path = arcPath(cx, cy, r, 185, 400);
    path.lineTo(cx, stemEnd);
    return path;
}

// ---- Speakers ----

QPainterPath speakerBody() {
    return polygonPath({{2.5, 9}, {6.5, 9}, {11.5, 4.5}, {11.5, 19.5}, {6.5, 15}, {2.5, 15}});
}

void speaker(SymbolPen& p, bool filled, int waves) {
    if (filled) {
        p.solid(speakerBody());
    } else {
        p.stroke(speakerBody());
    }
    const double radii[] = {4.5, 8, 11.5};
    for (int i = 0; i < waves; ++i) {
        const double spread = 38 + 4 * i;
        p.arc(10.5, 12, radii[i], -spread, spread);
    }
}

void speakerSlash(SymbolPen& p, bool filled) {
    speaker(p, filled, 0);
    const QPainterPath slash = polylinePath({{3, 3}, {21, 21}});
    p.clear(slash, parting(p));
    p.stroke(slash);
    p.arc(10.5, 12, 5, -40, 0);
}

// ---- Media ----

QPainterPath rewindTriangle(double baseX) {
    return polygonPath({{baseX, 6.5}, {baseX, 17.5}, {baseX - 9, 12}});
}

void backwardArt(SymbolPen& p, bool filled) {
    for (double baseX : {12.5, 22.5}) {
        if (filled) {
            p.solid(rewindTriangle(baseX));
        } else {
            p.stroke(rewindTriangle(baseX));
        }
    }
}

void backward(SymbolPen& p) {
    backwardArt(p, false);
}
void backwardFill(SymbolPen& p) {
    backwardArt(p, true);
}

void playPause(SymbolPen& p, bool filled) {
    const QPainterPath play = polygonPath({{3.5, 6.5}, {3.5, 17.5}, {12.5, 12}});
    if (filled) {
        p.solid(play);
    } else {
        p.stroke(play);
    }
    p.line(17, 7, 17, 17);
    p.line(22, 7, 22, 17);
}

QPainterPath crescent() {
    return circlePath(11.5, 12.5, 8.5).subtracted(circlePath(17, 8.5, 7.5));
}

void sun(SymbolPen& p, double core, double rayFrom, double rayTo, bool filled) {
    if (filled) {
        p.solid(circlePath(12, 12, core));
    } else {
        p.circle(12, 12, core);
    }
    for (int i = 0; i < 8; ++i) {
        const double angle = 45.0 * i;
        if (rayTo <= rayFrom) {
            const QPointF at = onCircle(12, 12, rayFrom, angle);
            p.dot(at.x(), at.y());
        } else {
            p.stroke(polylinePath({onCircle(12, 12, rayFrom, angle), onCircle(12, 12, rayTo, angle)}));
        }
    }
}

// A keyboard's backlight: a light rising from the keys' edge.
void backlight(SymbolPen& p, bool bright) {
    p.line(3.5, 18, 20.5, 18);
    p.arc(12, 18, 4.5, 180, 360);
    for (double angle : {200.0, 235.0, 270.0, 305.0, 340.0}) {
        if (bright) {
            p.stroke(polylinePath({onCircle(12, 18, 7.5, angle), onCircle(12, 18, 10.5, angle)}));
        } else {
            const QPointF at = onCircle(12, 18, 8.5, angle);
            p.dot(at.x(), at.y());
        }
    }
}

// ---- Pointers and hands ----

QPainterPath pointerPath(double x, double y, double scale) {
    QTransform place;
    place.translate(x, y);
    place.scale(scale, scale);
    return place.map(
        polygonPath({{0, 0}, {0, 15.5}, {3.8, 12}, {6.6, 17.6}, {8.8, 16.6}, {6.0, 11.2}, {11.2, 11.2}}));
}

QPainterPath raisedHand() {
    QPainterPath hand;
    const double fingers[][2] = {{7.6, 6.5}, {10.8, 4}, {14, 4.5}, {17.2, 7}};
    for (const auto& finger : fingers) {
        hand = hand.united(capsulePath(finger[0], finger[1], finger[0], 13, 2.8));
    }
    hand = hand.united(roundedRectPath(6.2, 10, 12.4, 11, 4.6));
    hand = hand.united(capsulePath(7.5, 17, 3.8, 11.5, 2.8));
    return hand;
}

QPainterPath pointingHand() {
    QPainterPath hand = capsulePath(10, 3, 10, 13, 3.6);
    hand = hand.united(roundedRectPath(8.2, 10.5, 11, 10.5, 4.2));
    return hand.united(capsulePath(9, 17.5, 5, 14, 3.4));
}

void pointingHandArt(SymbolPen& p) {
    p.stroke(pointingHand());
    p.line(15, 10.5, 15, 13);
}

// ---- Boxes and trays ----

void openBox(SymbolPen& p) {
    p.stroke(polylinePath({{8.5, 9}, {5, 9}, {5, 21}, {19, 21}, {19, 9}, {15.5, 9}}));
}

QPainterPath almond() {
    QPainterPath eye;
    eye.moveTo(2, 12);
    eye.quadTo(12, 1.5, 22, 12);
    eye.quadTo(12, 22.5, 2, 12);
    eye.closeSubpath();
    return eye;
}

void eye(SymbolPen& p) {
    p.stroke(almond());
    p.circle(12, 12, 3.3);
}

void slashed(SymbolPen& p, void (*draw)(SymbolPen&)) {
    draw(p);
    const QPainterPath slash = polylinePath({{4, 3.5}, {20, 20.5}});
    p.clear(slash, parting(p));
    p.stroke(slash);
}

void keyboard(SymbolPen& p, bool filled) {
    const QPainterPath body = roundedRectPath(2.5, 5, 25, 14, 2.5);
    QPainterPath keys;
    for (double x : {6.5, 10.0, 13.5, 17.0, 20.5, 24.0}) {
        keys.addPath(roundedRectPath(x - 1, 8.7, 2, 1.6, 0.4));
    }
    for (double x : {8.2, 11.7, 15.2, 18.7, 22.2}) {
        keys.addPath(roundedRectPath(x - 1, 11.9, 2, 1.6, 0.4));
    }
    keys.addPath(roundedRectPath(9.5, 15.1, 11, 1.6, 0.4));
    if (filled) {
        p.solid(body);
        p.knockFill(keys);
    } else {
        p.stroke(body);
        p.fill(keys);
    }
}

void arrowLeft(SymbolPen& p) {
    p.arrow(20.5, 12, 3.5, 12, 7.5);
}

void uturnBackward(SymbolPen& p) {
    QPainterPath path;
    path.moveTo(4.5, 9);
    path.lineTo(14.5, 9);
    path.arcTo(QRectF(9.25, 9, 10.5, 10.5), 90, -180);
    path.lineTo(9, 19.5);
    p.stroke(path);
    p.head(4.5, 9, 180, 4.5);
}

void clockwise(SymbolPen& p) {
    p.arc(12, 12.5, 8, 300, 600);
    const QPointF end = onCircle(12, 12.5, 8, 600);
    p.head(end.x(), end.y(), 600 + 90, 4.5);
}

QPainterPath shieldPath() {
    QPainterPath path;
    path.moveTo(12, 2.5);
    path.lineTo(20, 5.5);
    path.lineTo(20, 11);
    path.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
    path.cubicTo(7.5, 19.5, 4, 16, 4, 11);
    path.lineTo(4, 5.5);
    path.closeSubpath();
    return path;
}

QPainterPath heartPath() {
    QPainterPath path;
    path.moveTo(12, 20.5);
    path.cubicTo(5, 15.5, 2.5, 11.5, 3, 8);
    path.cubicTo(3.5, 4.5, 8.5, 3, 12, 7.5);
    path.cubicTo(15.5, 3, 20.5, 4.5, 21, 8);
    path.cubicTo(21.5, 11.5, 19, 15.5, 12, 20.5);
    path.closeSubpath();
    return path;
}

QPainterPath gearPath() {
    QPainterPath gear = circlePath(12, 12, 7.2);
    for (int i = 0; i < 8; ++i) {
        gear = gear.united(turn(45.0 * i).map(roundedRectPath(10.4, 1.9, 3.2, 5, 0.8)));
    }
    return gear;
}

QPainterPath starPath(double cx, double cy, double outer, double inner) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const QPointF at = onCircle(cx, cy, i % 2 == 0 ? outer : inner, -90 + 36.0 * i);
        if (i == 0) {
            star.moveTo(at);
        } else {
            star.lineTo(at);
        }
    }
    star.closeSubpath();
    return star;
}

QPainterPath cloudPath() {
    QPainterPath cloud = circlePath(8, 14, 4.5);
    cloud = cloud.united(circlePath(13, 10.5, 6));
    cloud = cloud.united(circlePath(17.5, 14.5, 4));
    return cloud.united(roundedRectPath(8, 13.5, 9.5, 5, 0));
}

void dottedLink(SymbolPen& p, QPointF from, QPointF to, double inset) {
    const QPointF along = to - from;
    const double length = std::hypot(along.x(), along.y());
    const QPointF unit = along / length;
    p.dashed(polylinePath({from + unit * inset, to - unit * inset}), 2.0, 1.7);
}

QPainterPath leftBrace() {
    QPainterPath path;
    path.moveTo(9.5, 3.5);
    path.cubicTo(6.5, 3.5, 7, 5, 7, 8);
    path.lineTo(7, 9.5);
    path.cubicTo(7, 11.2, 6, 12, 4, 12);
    path.cubicTo(6, 12, 7, 12.8, 7, 14.5);
    path.lineTo(7, 16);
    path.cubicTo(7, 19, 6.5, 20.5, 9.5, 20.5);
    return path;
}

QPainterPath windowFrame() {
    return roundedRectPath(2.5, 3.5, 19, 17, 3);
}

QPainterPath shacklePath(double cx, double cy, double r, double legs) {
    QPainterPath path = polylinePath({{cx - r, cy + legs}, {cx - r, cy}});
    path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), 180, -180);
    path.lineTo(cx + r, cy + legs);
    return path;
}

// The whole set. Names are the ones the legends, chips, notices, menus and the layer keys' catalogue
// ask for; filled twins exist where a caller asks for ".fill".
std::vector<SymbolArt> unsortedArt() {
    return {
        // Signs in circles and marks.
        {"exclamationmark.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(exclamationStem());
             p.dot(12, 17);
         }},
        {"exclamationmark.circle.fill", 24,
         [](SymbolPen& p) {
             disc(p);
             p.knock(exclamationStem());
             p.knockFill(p.dotPath(12, 17));
         }},
        {"exclamationmark.triangle", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{12, 3}, {21.5, 20}, {2.5, 20}}));
             p.line(12, 9, 12, 13.5);
             p.dot(12, 16.8);
         }},
        {"info.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.dot(12, 7.5);
             p.stroke(infoStem());
         }},
        {"info.circle.fill", 24,
         [](SymbolPen& p) {
             disc(p);
             p.knockFill(p.dotPath(12, 7.5));
             p.knock(infoStem());
         }},
        {"questionmark.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(questionHook(12, 9.5, 3.2, 13.5));
             p.dot(12, 16.8);
         }},
        {"questionmark.app.dashed", 24,
         [](SymbolPen& p) {
             p.dashed(roundedRectPath(3, 3, 18, 18, 5), 3.2, 2.3);
             p.stroke(questionHook(12, 9.5, 3, 13.2));
             p.dot(12, 16.5);
         }},
        {"plus", 24,
         [](SymbolPen& p) {
             p.line(12, 4, 12, 20);
             p.line(4, 12, 20, 12);
         }},
        {"minus", 24, [](SymbolPen& p) { p.line(4, 12, 20, 12); }},
        {"xmark", 24,
         [](SymbolPen& p) {
             p.line(5.5, 5.5, 18.5, 18.5);
             p.line(18.5, 5.5, 5.5, 18.5);
         }},
        {"checkmark", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{4, 12.5}, {9.5, 18}, {20, 5.5}}));
         }},
        {"plus.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(plusMark());
         }},
        {"minus.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(minusMark());
         }},
        {"xmark.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(xMark());
         }},
        {"checkmark.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(smallCheck());
         }},
        {"checkmark.circle.fill", 24,
         [](SymbolPen& p) {
             disc(p);
             p.knock(smallCheck());
         }},
        {"record.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.disc(12, 12, 4.8);
         }},
        {"record.circle.fill", 24,
         [](SymbolPen& p) {
             disc(p);
             p.knockFill(circlePath(12, 12, 6.2));
             p.disc(12, 12, 4.4);
         }},
        {"arrow.up.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.arrow(12, 17, 12, 7, 4.5);
         }},
        {"arrow.down.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.arrow(12, 7, 12, 17, 4.5);
         }},
        {"circle.fill", 24, disc},
        {"square.fill", 24, [](SymbolPen& p) { p.solid(roundedRectPath(3.5, 3.5, 17, 17, 3.5)); }},
        {"triangle", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{12, 3.5}, {21, 19.5}, {3, 19.5}}));
         }},
        {"diamond", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{12, 2.5}, {21.5, 12}, {12, 21.5}, {2.5, 12}}));
         }},
        {"hexagon", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({onCircle(12, 12, 9.5, -90), onCircle(12, 12, 9.5, -30),
                                   onCircle(12, 12, 9.5, 30), onCircle(12, 12, 9.5, 90),
                                   onCircle(12, 12, 9.5, 150), onCircle(12, 12, 9.5, 210)}));
         }},
        {"star.fill", 24, [](SymbolPen& p) { p.solid(starPath(12, 12.8, 9.6, 4.2)); }},
        {"heart.fill", 24, [](SymbolPen& p) { p.solid(heartPath()); }},
        {"suit.heart", 24, [](SymbolPen& p) { p.stroke(heartPath()); }},
        {"bookmark.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{6, 3}, {18, 3}, {18, 21}, {12, 16}, {6, 21}}));
         }},
        {"tag.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{3.5, 3.5}, {11.5, 3.5}, {20.5, 12.5}, {12.5, 20.5}, {3.5, 11.5}}));
             p.knockFill(circlePath(7.8, 7.8, 1.7));
         }},
        {"flag.fill", 24,
         [](SymbolPen& p) {
             p.line(5, 3, 5, 21);
             QPainterPath flag;
             flag.moveTo(5, 4);
             flag.cubicTo(9, 2, 13, 6.5, 19, 4.5);
             flag.lineTo(19, 13.5);
             flag.cubicTo(13, 15.5, 9, 11, 5, 13);
             flag.closeSubpath();
             p.solid(flag);
         }},
        {"shield.fill", 24, [](SymbolPen& p) { p.solid(shieldPath()); }},
        {"checkmark.shield", 24,
         [](SymbolPen& p) {
             p.stroke(shieldPath());
             p.stroke(polylinePath({{8, 11.5}, {11, 14.5}, {16, 8.5}}));
         }},
        {"lock", 24,
         [](SymbolPen& p) {
             p.stroke(shacklePath(12, 9, 4.5, 2));
             p.rect(4.5, 11, 15, 10, 2.5);
         }},
        {"lock.fill", 24,
         [](SymbolPen& p) {
             p.stroke(shacklePath(12, 9, 4.5, 2));
             p.solid(roundedRectPath(4.5, 11, 15, 10, 2.5));
         }},
        {"lock.open", 24,
         [](SymbolPen& p) {
             p.stroke(shacklePath(16.5, 8, 4, 3));
             p.rect(3, 11, 13, 10, 2.5);
         }},
        {"touchid", 24,
         [](SymbolPen& p) {
             p.arc(12, 13, 9, 205, 335);
             QPainterPath middle = polylinePath({{5.5, 16.5}, {5.5, 13}});
             middle.arcTo(QRectF(5.5, 6.5, 13, 13), 180, -180);
             middle.lineTo(18.5, 19.5);
             p.stroke(middle);
             QPainterPath inner = polylinePath({{8.5, 20.5}, {8.5, 13}});
             inner.arcTo(QRectF(8.5, 9.5, 7, 7), 180, -180);
             inner.lineTo(15.5, 16.5);
             p.stroke(inner);
             p.line(12, 13, 12, 20.5);
         }},

        // Keyboard signs.
        {"command", 24,
         [](SymbolPen& p) {
             p.line(9, 6.5, 9, 17.5);
             p.line(15, 6.5, 15, 17.5);
             p.line(6.5, 9, 17.5, 9);
             p.line(6.5, 15, 17.5, 15);
             p.arc(6.5, 6.5, 2.5, 90, 360);
             p.arc(17.5, 6.5, 2.5, 180, 450);
             p.arc(17.5, 17.5, 2.5, 270, 540);
             p.arc(6.5, 17.5, 2.5, 0, 270);
         }},
        {"option", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{3.5, 6.5}, {9, 6.5}, {15, 17.5}, {20.5, 17.5}}));
             p.line(14, 6.5, 20.5, 6.5);
         }},
        {"shift", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath(
                 {{12, 3.5}, {21, 12.5}, {16, 12.5}, {16, 20.5}, {8, 20.5}, {8, 12.5}, {3, 12.5}}));
         }},
        {"capslock", 24,
         [](SymbolPen& p) {
             p.stroke(
                 polygonPath({{12, 3}, {20.5, 11.5}, {16, 11.5}, {16, 16}, {8, 16}, {8, 11.5}, {3.5, 11.5}}));
             p.rect(8, 19, 8, 2, 0.5);
         }},
        {"control", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{5, 15}, {12, 8}, {19, 15}}));
         }},
        {"escape", 24,
         [](SymbolPen& p) {
             p.arc(13, 13, 8, 250, 560);
             p.line(4.5, 4.5, 11.5, 11.5);
             p.stroke(polylinePath({{4.5, 10}, {4.5, 4.5}, {10, 4.5}}));
         }},
        {"return", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{19.5, 4.5}, {19.5, 14}, {4.5, 14}}));
             p.head(4.5, 14, 180, 6);
         }},
        {"delete.left", 26,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{2.5, 12}, {8.5, 4.5}, {23.5, 4.5}, {23.5, 19.5}, {8.5, 19.5}}));
             p.line(12.5, 8.5, 19, 15.5);
             p.line(19, 8.5, 12.5, 15.5);
         }},
        {"globe", 24,
         [](SymbolPen& p) {
             ring(p);
             p.stroke(ellipsePath(12, 12, 4.2, 9.5));
             p.line(2.5, 12, 21.5, 12);
             p.line(4, 7, 20, 7);
             p.line(4, 17, 20, 17);
         }},
        {"keyboard", 30, [](SymbolPen& p) { keyboard(p, false); }},
        {"keyboard.fill", 30, [](SymbolPen& p) { keyboard(p, true); }},

        // Arrows.
        {"arrow.left", 24, arrowLeft},
        {"arrow.right", 24, [](SymbolPen& p) { drawWith(p, mirror(24), arrowLeft); }},
        {"arrow.up", 24, [](SymbolPen& p) { drawWith(p, turn(90), arrowLeft); }},
        {"arrow.down", 24, [](SymbolPen& p) { drawWith(p, turn(-90), arrowLeft); }},
        {"arrow.up.right", 24, [](SymbolPen& p) { p.arrow(5, 19, 18.5, 5.5, 9); }},
        {"arrow.up.arrow.down", 24,
         [](SymbolPen& p) {
             p.arrow(8, 20.5, 8, 3.5, 5);
             p.arrow(16, 3.5, 16, 20.5, 5);
         }},
        {"arrow.left.arrow.right", 24,
         [](SymbolPen& p) {
             p.arrow(20.5, 8, 3.5, 8, 5);
             p.arrow(3.5, 16, 20.5, 16, 5);
         }},
        {"arrow.uturn.backward", 24, uturnBackward},
        {"arrow.uturn.forward", 24, [](SymbolPen& p) { drawWith(p, mirror(24), uturnBackward); }},
        {"arrow.clockwise", 24, clockwise},
        {"arrow.counterclockwise", 24, [](SymbolPen& p) { drawWith(p, mirror(24), clockwise); }},
        {"arrow.triangle.2.circlepath", 24,
         [](SymbolPen& p) {
             p.arc(12, 12, 8, 195, 320);
             p.arc(12, 12, 8, 15, 140);
             const QPointF top = onCircle(12, 12, 8, 320);
             const QPointF bottom = onCircle(12, 12, 8, 140);
             pointedHead(p, top.x(), top.y(), 320 + 90, 4.5);
             pointedHead(p, bottom.x(), bottom.y(), 140 + 90, 4.5);
         }},
        {"arrow.down.to.line", 24,
         [](SymbolPen& p) {
             p.arrow(12, 3, 12, 16, 6);
             p.line(4.5, 20.5, 19.5, 20.5);
         }},
        {"tray.and.arrow.down", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{3, 13}, {3, 20.5}, {21, 20.5}, {21, 13}}));
             p.stroke(polylinePath({{3, 15}, {8, 15}, {9.5, 17.2}, {14.5, 17.2}, {16, 15}, {21, 15}}));
             p.arrow(12, 2.5, 12, 11.5, 4);
         }},
        {"square.and.arrow.up", 24,
         [](SymbolPen& p) {
             openBox(p);
             p.arrow(12, 14.5, 12, 2.5, 4);
         }},
        {"square.and.arrow.down", 24,
         [](SymbolPen& p) {
             openBox(p);
             p.arrow(12, 2.5, 12, 15, 4);
         }},
        {"repeat", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{4.5, 12}, {4.5, 8}, {19.5, 8}}));
             p.head(19.5, 8, 0, 3.5);
             p.stroke(polylinePath({{19.5, 12}, {19.5, 16}, {4.5, 16}}));
             p.head(4.5, 16, 180, 3.5);
         }},

        // Media and sound.
        {"sun.min", 24, [](SymbolPen& p) { sun(p, 4, 8, 8, false); }},
        {"sun.max", 24, [](SymbolPen& p) { sun(p, 4.5, 7.5, 10, false); }},
        {"sun.max.fill", 24, [](SymbolPen& p) { sun(p, 4.5, 7.5, 10, true); }},
        {"light.min", 24, [](SymbolPen& p) { backlight(p, false); }},
        {"light.max", 24, [](SymbolPen& p) { backlight(p, true); }},
        {"moon", 24, [](SymbolPen& p) { p.stroke(crescent()); }},
        {"moon.fill", 24, [](SymbolPen& p) { p.solid(crescent()); }},
        {"backward", 26, backward},
        {"backward.fill", 26, backwardFill},
        {"forward", 26, [](SymbolPen& p) { drawWith(p, mirror(26), backward); }},
        {"forward.fill", 26, [](SymbolPen& p) { drawWith(p, mirror(26), backwardFill); }},
        {"playpause", 26, [](SymbolPen& p) { playPause(p, false); }},
        {"playpause.fill", 26, [](SymbolPen& p) { playPause(p, true); }},
        {"play.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{6.5, 4.5}, {6.5, 19.5}, {19.5, 12}}));
         }},
        {"pause.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(6.5, 5, 3, 14, 1));
             p.solid(roundedRectPath(14.5, 5, 3, 14, 1));
         }},
        {"stop.fill", 24, [](SymbolPen& p) { p.solid(roundedRectPath(5, 5, 14, 14, 2.5)); }},
        {"speaker.fill", 14, [](SymbolPen& p) { speaker(p, true, 0); }},
        {"speaker.slash", 24, [](SymbolPen& p) { speakerSlash(p, false); }},
        {"speaker.slash.fill", 24, [](SymbolPen& p) { speakerSlash(p, true); }},
        {"speaker.wave.1", 18, [](SymbolPen& p) { speaker(p, false, 1); }},
        {"speaker.wave.1.fill", 18, [](SymbolPen& p) { speaker(p, true, 1); }},
        {"speaker.wave.2.fill", 21.5, [](SymbolPen& p) { speaker(p, true, 2); }},
        {"speaker.wave.3", 25, [](SymbolPen& p) { speaker(p, false, 3); }},
        {"speaker.wave.3.fill", 25, [](SymbolPen& p) { speaker(p, true, 3); }},
        {"mic", 24,
         [](SymbolPen& p) {
             p.rect(8.5, 2.5, 7, 11.5, 3.5);
             p.arc(12, 10.5, 6.5, 0, 180);
             p.line(12, 17, 12, 21);
         }},
        {"mic.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(8.5, 2.5, 7, 11.5, 3.5));
             p.arc(12, 10.5, 6.5, 0, 180);
             p.line(12, 17, 12, 21);
         }},
        {"waveform", 24,
         [](SymbolPen& p) {
             const double bars[][2] = {{3, 2.5}, {6.6, 6}, {10.2, 9}, {13.8, 4.5}, {17.4, 7.5}, {21, 3}};
             for (const auto& bar : bars) {
                 p.line(bar[0], 12 - bar[1], bar[0], 12 + bar[1]);
             }
         }},
        {"music.note", 24,
         [](SymbolPen& p) {
             p.line(15, 4, 15, 17);
             p.line(15, 4, 19.5, 6.5);
             p.solid(ellipsePath(11.8, 17.3, 3.3, 2.6));
         }},

        // Screens, windows and the pointer.
        {"rectangle.3.group", 28,
         [](SymbolPen& p) {
             p.rect(2.5, 4.5, 10.5, 7, 1.8);
             p.rect(15, 4.5, 10.5, 7, 1.8);
             p.rect(7.5, 14, 13, 6.5, 1.8);
         }},
        {"rectangle.inset.filled", 28,
         [](SymbolPen& p) {
             p.rect(2.5, 4.5, 23, 15, 3);
             p.fill(roundedRectPath(6, 8, 16, 8, 1.2));
         }},
        {"rectangle.on.rectangle", 24,
         [](SymbolPen& p) {
             p.rect(7, 3, 14.5, 11, 2.2);
             p.knockFill(roundedRectPath(2.5 - parting(p), 9.5 - parting(p), 14.5 + 2 * parting(p),
                                         11 + 2 * parting(p), 2.2));
             p.rect(2.5, 9.5, 14.5, 11, 2.2);
         }},
        {"capsule", 28, [](SymbolPen& p) { p.rect(2.5, 7, 23, 10, 5); }},
        {"capsule.fill", 28, [](SymbolPen& p) { p.solid(roundedRectPath(2.5, 7, 23, 10, 5)); }},
        {"macwindow", 24,
         [](SymbolPen& p) {
             p.stroke(windowFrame());
             p.line(2.5, 8.5, 21.5, 8.5);
         }},
        {"sidebar.left", 24,
         [](SymbolPen& p) {
             p.stroke(windowFrame());
             p.line(9, 3.5, 9, 20.5);
         }},
        {"square.split.2x1", 24,
         [](SymbolPen& p) {
             p.stroke(windowFrame());
             p.line(12, 3.5, 12, 20.5);
         }},
        {"square.grid.2x2", 24,
         [](SymbolPen& p) {
             for (double x : {3.0, 13.5}) {
                 for (double y : {3.0, 13.5}) {
                     p.rect(x, y, 7.5, 7.5, 2);
                 }
             }
         }},
        {"terminal", 24,
         [](SymbolPen& p) {
             p.stroke(windowFrame());
             p.stroke(polylinePath({{6.5, 9}, {10, 12}, {6.5, 15}}));
             p.line(12, 15.5, 17, 15.5);
         }},
        {"display", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 3.5, 19, 13, 2);
             p.line(12, 16.5, 12, 20.5);
             p.line(8, 20.5, 16, 20.5);
         }},
        {"laptopcomputer", 28,
         [](SymbolPen& p) {
             p.rect(5, 5, 18, 11.5, 1.5);
             p.line(2.5, 19.5, 25.5, 19.5);
         }},
        {"square.3.layers.3d", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{12, 2.5}, {21, 7}, {12, 11.5}, {3, 7}}));
             p.stroke(polylinePath({{3, 11.75}, {12, 16.25}, {21, 11.75}}));
             p.stroke(polylinePath({{3, 16.5}, {12, 21}, {21, 16.5}}));
         }},
        {"list.bullet", 24,
         [](SymbolPen& p) {
             for (double y : {6.0, 12.0, 18.0}) {
                 p.disc(4.5, y, 1.1 + 0.3 * p.width());
                 p.line(9, y, 20.5, y);
             }
         }},
        {"list.bullet.rectangle.fill", 26,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(2.5, 3.5, 21, 17, 3.5));
             for (double y : {8.0, 12.0, 16.0}) {
                 p.knockFill(circlePath(7.5, y, 1.2));
                 p.knockFill(roundedRectPath(10.5, y - 0.75, 9.5, 1.5, 0.75));
             }
         }},
        {"text.alignleft", 24,
         [](SymbolPen& p) {
             const double lines[][2] = {{5, 20.5}, {9.5, 15}, {14, 20.5}, {18.5, 13}};
             for (const auto& line : lines) {
                 p.line(3.5, line[0], line[1], line[0]);
             }
         }},
        {"text.aligncenter", 24,
         [](SymbolPen& p) {
             const double lines[][2] = {{5, 8.5}, {9.5, 5.5}, {14, 8.5}, {18.5, 4.5}};
             for (const auto& line : lines) {
                 p.line(12 - line[1], line[0], 12 + line[1], line[0]);
             }
         }},
        {"textformat", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{2.5, 19.5}, {8, 4.5}, {13.5, 19.5}}));
             p.line(4.7, 14, 11.3, 14);
             p.circle(17.3, 16.2, 3.2);
             p.line(20.5, 12.5, 20.5, 19.5);
         }},
        {"character.cursor.ibeam", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{2.5, 19}, {7.5, 6}, {12.5, 19}}));
             p.line(4.3, 14.5, 10.7, 14.5);
             p.line(18.5, 4.5, 18.5, 19.5);
             p.arc(16, 4.5, 2.5, 270, 360);
             p.arc(21, 4.5, 2.5, 180, 270);
             p.arc(16, 19.5, 2.5, 0, 90);
             p.arc(21, 19.5, 2.5, 90, 180);
         }},
        {"cursorarrow", 24, [](SymbolPen& p) { p.stroke(pointerPath(6.5, 3, 1)); }},
        {"cursorarrow.click", 24,
         [](SymbolPen& p) {
             p.stroke(pointerPath(10, 8, 0.8));
             for (double angle : {180.0, 225.0, 270.0, 315.0}) {
                 p.stroke(polylinePath({onCircle(10, 8, 3, angle), onCircle(10, 8, 5.5, angle)}));
             }
         }},
        {"cursorarrow.click.2", 24,
         [](SymbolPen& p) {
             p.stroke(pointerPath(10.5, 8.5, 0.76));
             p.arc(10.5, 8.5, 3.3, 170, 280);
             p.arc(10.5, 8.5, 6, 170, 280);
         }},
        {"cursorarrow.rays", 24,
         [](SymbolPen& p) {
             p.stroke(pointerPath(10.5, 9, 0.75));
             for (double angle : {135.0, 180.0, 225.0, 270.0, 315.0}) {
                 p.stroke(polylinePath({onCircle(10.5, 9, 3, angle), onCircle(10.5, 9, 6, angle)}));
             }
         }},
        {"hand.raised.fill", 24,
         [](SymbolPen& p) {
             p.solid(raisedHand());
             for (double x : {9.2, 12.4, 15.6}) {
                 p.knockFill(roundedRectPath(x - 0.3, 0, 0.6, 10.5, 0));
             }
         }},
        {"hand.point.up.left", 24, [](SymbolPen& p) { drawWith(p, turn(-30), pointingHandArt); }},
        {"eye", 24, eye},
        {"eye.fill", 24,
         [](SymbolPen& p) {
             p.solid(almond());
             p.knockFill(circlePath(12, 12, 4.0));
             p.disc(12, 12, 3.4);
         }},
        {"eye.slash", 24, [](SymbolPen& p) { slashed(p, eye); }},
        {"magnifyingglass", 24,
         [](SymbolPen& p) {
             p.circle(10, 10, 6.5);
             p.stroke(polylinePath({onCircle(10, 10, 6.5, 45), {20.5, 20.5}}));
         }},
        {"plus.magnifyingglass", 24,
         [](SymbolPen& p) {
             p.circle(10, 10, 6.5);
             p.stroke(polylinePath({onCircle(10, 10, 6.5, 45), {20.5, 20.5}}));
             p.line(10, 7, 10, 13);
             p.line(7, 10, 13, 10);
         }},

        // People, tools and things.
        {"person.fill", 24,
         [](SymbolPen& p) {
             p.solid(circlePath(12, 7.5, 4.2));
             p.solid(roundedRectPath(4.5, 14, 15, 7, 3.5));
         }},
        {"person.crop.square", 24,
         [](SymbolPen& p) {
             p.rect(3, 3, 18, 18, 4.5);
             p.circle(12, 9.8, 3.3);
             p.arc(12, 21, 6.3, 180, 360);
         }},
        {"person.crop.circle", 24,
         [](SymbolPen& p) {
             ring(p);
             p.circle(12, 9.5, 3.3);
             p.arc(12, 20.5, 6.3, 205, 335);
         }},
        {"person.crop.rectangle.stack", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 7.5, 19, 13.5, 3);
             p.line(5.5, 4.5, 18.5, 4.5);
             p.circle(12, 12.5, 2.5);
             p.arc(12, 21, 4.8, 180, 360);
         }},
        {"gearshape.fill", 24,
         [](SymbolPen& p) {
             p.solid(gearPath());
             p.knockFill(circlePath(12, 12, 3.2));
         }},
        {"paintpalette", 24,
         [](SymbolPen& p) {
             p.stroke(circlePath(12, 12, 9).subtracted(circlePath(18.5, 17.5, 3.4)));
             const double dots[][2] = {{7, 10.5}, {9.5, 6.5}, {14.5, 6.5}, {17.5, 10.5}};
             for (const auto& dot : dots) {
                 p.disc(dot[0], dot[1], 1.3 + 0.15 * p.width());
             }
         }},
        {"eyedropper", 24,
         [](SymbolPen& p) {
             p.setTransform(turn(45));
             p.solid(roundedRectPath(9.5, 1.5, 5, 6, 2.5));
             p.line(7.5, 9, 16.5, 9);
             p.rect(10, 9, 4, 9, 1);
             p.line(12, 18, 12, 22);
             p.setTransform({});
         }},
        {"pencil", 24,
         [](SymbolPen& p) {
             p.setTransform(turn(45));
             p.rect(9.5, 2.5, 5, 15, 1);
             p.stroke(polylinePath({{9.5, 17.5}, {12, 21.5}, {14.5, 17.5}}));
             p.line(9.5, 6, 14.5, 6);
             p.setTransform({});
         }},
        {"dice", 24,
         [](SymbolPen& p) {
             const double pip = 1.15 + 0.15 * p.width();
             p.rect(9, 3, 12.5, 12.5, 3);
             p.disc(18.2, 6.3, pip);
             p.disc(18.2, 12.2, pip);
             p.knockFill(roundedRectPath(2.5 - parting(p), 8.5 - parting(p), 12.5 + 2 * parting(p),
                                         12.5 + 2 * parting(p), 3));
             p.rect(2.5, 8.5, 12.5, 12.5, 3);
             p.disc(5.8, 11.8, pip);
             p.disc(8.75, 14.75, pip);
             p.disc(11.7, 17.7, pip);
         }},
        {"die.face.5", 24,
         [](SymbolPen& p) {
             p.rect(3, 3, 18, 18, 4.5);
             const double pips[][2] = {{7.8, 7.8}, {16.2, 7.8}, {12, 12}, {7.8, 16.2}, {16.2, 16.2}};
             for (const auto& pip : pips) {
                 p.disc(pip[0], pip[1], 1.3 + 0.15 * p.width());
             }
         }},
        {"point.3.connected.trianglepath.dotted", 24,
         [](SymbolPen& p) {
             const QPointF nodes[] = {{12, 4.5}, {4.5, 18.5}, {19.5, 18.5}};
             for (const QPointF& node : nodes) {
                 p.circle(node.x(), node.y(), 2.3);
             }
             for (int i = 0; i < 3; ++i) {
                 dottedLink(p, nodes[i], nodes[(i + 1) % 3], 4.3);
             }
         }},
        {"link", 24,
         [](SymbolPen& p) {
             p.setTransform(turn(-45));
             p.rect(1.5, 9, 12, 6, 3);
             p.rect(10.5, 9, 12, 6, 3);
             p.setTransform({});
         }},
        {"power", 24,
         [](SymbolPen& p) {
             p.arc(12, 13, 8, 300, 600);
             p.line(12, 2.5, 12, 11);
         }},
        {"battery.100", 30,
         [](SymbolPen& p) {
             p.rect(2.5, 6.5, 22, 11, 3);
             p.line(27, 10, 27, 14);
             p.solid(roundedRectPath(5.7, 9.7, 15.6, 4.6, 1.2));
         }},
        {"bolt.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{13.5, 2.5}, {5, 13.5}, {11, 13.5}, {10, 21.5}, {19, 10}, {13, 10}}));
         }},
        {"cloud.fill", 24, [](SymbolPen& p) { p.solid(cloudPath()); }},
        {"drop", 24,
         [](SymbolPen& p) {
             QPainterPath drop;
             drop.moveTo(12, 3);
             drop.cubicTo(8, 8, 5, 11.5, 5, 14.5);
             drop.cubicTo(5, 18.5, 8.2, 21, 12, 21);
             drop.cubicTo(15.8, 21, 19, 18.5, 19, 14.5);
             drop.cubicTo(19, 11.5, 16, 8, 12, 3);
             drop.closeSubpath();
             p.stroke(drop);
         }},
        {"folder.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{2.5, 5}, {9, 5}, {11, 7.5}, {21.5, 7.5}, {21.5, 19.5}, {2.5, 19.5}}));
         }},
        {"doc.fill", 24,
         [](SymbolPen& p) {
             p.solid(polygonPath({{5, 2.5}, {13.5, 2.5}, {19, 8}, {19, 21.5}, {5, 21.5}}));
             p.knock(polylinePath({{13.5, 2.5}, {13.5, 8}, {19, 8}}));
         }},
        {"doc.text", 24,
         [](SymbolPen& p) {
             p.stroke(polygonPath({{5, 2.5}, {13.5, 2.5}, {19, 8}, {19, 21.5}, {5, 21.5}}));
             p.stroke(polylinePath({{13.5, 2.5}, {13.5, 8}, {19, 8}}));
             p.line(8.5, 12.5, 15.5, 12.5);
             p.line(8.5, 16.5, 15.5, 16.5);
         }},
        {"doc.on.doc", 24,
         [](SymbolPen& p) {
             p.rect(8.5, 2.5, 12.5, 15, 2.5);
             p.knockFill(roundedRectPath(3 - parting(p), 6.5 - parting(p), 12.5 + 2 * parting(p),
                                         15 + 2 * parting(p), 2.5));
             p.rect(3, 6.5, 12.5, 15, 2.5);
         }},
        {"trash.fill", 24,
         [](SymbolPen& p) {
             p.line(3.5, 6, 20.5, 6);
             p.stroke(polylinePath({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
             p.solid(polygonPath({{5.5, 8.5}, {18.5, 8.5}, {17.3, 21}, {6.7, 21}}));
         }},
        {"house.fill", 24,
         [](SymbolPen& p) {
             p.solid(
                 polygonPath({{12, 3}, {21, 11.5}, {19, 11.5}, {19, 20.5}, {5, 20.5}, {5, 11.5}, {3, 11.5}}));
             p.knockFill(roundedRectPath(10, 14, 4, 7, 0.8));
         }},
        {"bell.fill", 24,
         [](SymbolPen& p) {
             QPainterPath bell;
             bell.moveTo(12, 3);
             bell.cubicTo(7.5, 3, 6, 6.5, 6, 10);
             bell.lineTo(6, 14.5);
             bell.lineTo(4, 17);
             bell.lineTo(20, 17);
             bell.lineTo(18, 14.5);
             bell.lineTo(18, 10);
             bell.cubicTo(18, 6.5, 16.5, 3, 12, 3);
             bell.closeSubpath();
             p.solid(bell);
             p.solid(circlePath(12, 20, 1.6));
         }},
        {"envelope.fill", 26,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(2.5, 5, 21, 14, 2.5));
             p.knockFill(capsulePath(3.5, 6.5, 13, 13.3, 1.3).united(capsulePath(13, 13.3, 22.5, 6.5, 1.3)));
         }},
        {"message.fill", 24,
         [](SymbolPen& p) {
             p.solid(
                 ellipsePath(12, 11, 9.5, 7.5).united(polygonPath({{5.5, 15}, {3.5, 20.5}, {10.5, 17.5}})));
         }},
        {"calendar", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 4.5, 19, 16.5, 3);
             p.line(2.5, 9.5, 21.5, 9.5);
             p.line(7.5, 2.5, 7.5, 5);
             p.line(16.5, 2.5, 16.5, 5);
         }},
        {"clock.fill", 24,
         [](SymbolPen& p) {
             disc(p);
             p.knock(polylinePath({{12, 6.5}, {12, 12}, {16, 14.5}}));
         }},
        {"hourglass", 24,
         [](SymbolPen& p) {
             p.line(5.5, 3, 18.5, 3);
             p.line(5.5, 21, 18.5, 21);
             p.stroke(polygonPath({{7, 3},
                                   {17, 3},
                                   {17, 5.5},
                                   {12, 12},
                                   {17, 18.5},
                                   {17, 21},
                                   {7, 21},
                                   {7, 18.5},
                                   {12, 12},
                                   {7, 5.5}}));
         }},
        {"chart.bar.fill", 24,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(3.5, 13, 3.5, 7.5, 0.8));
             p.solid(roundedRectPath(10.25, 8, 3.5, 12.5, 0.8));
             p.solid(roundedRectPath(17, 3.5, 3.5, 17, 0.8));
         }},
        {"creditcard.fill", 28,
         [](SymbolPen& p) {
             p.solid(roundedRectPath(2.5, 5, 23, 14, 2.5));
             p.knockFill(roundedRectPath(0, 8.2, 28, 2.6, 0));
         }},
        {"wifi", 24,
         [](SymbolPen& p) {
             for (double r : {4.5, 9.0, 13.5}) {
                 p.arc(12, 19, r, 225, 315);
             }
             p.dot(12, 19);
         }},
        {"app.badge", 24,
         [](SymbolPen& p) {
             p.rect(2.5, 5.5, 16, 16, 4.5);
             p.knockFill(circlePath(18.5, 5.5, 3.4 + parting(p)));
             p.solid(circlePath(18.5, 5.5, 2.6));
         }},
        {"chevron.left.forwardslash.chevron.right", 28,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{8, 6.5}, {2.5, 12}, {8, 17.5}}));
             p.stroke(polylinePath({{20, 6.5}, {25.5, 12}, {20, 17.5}}));
             p.line(16, 4.5, 12, 19.5);
         }},
        {"curlybraces", 24,
         [](SymbolPen& p) {
             p.stroke(leftBrace());
             p.stroke(mirror(24).map(leftBrace()));
         }},
        {"number", 24,
         [](SymbolPen& p) {
             p.line(9.5, 4, 8, 20);
             p.line(16.5, 4, 15, 20);
             p.line(4.5, 9, 19.5, 9);
             p.line(4, 15, 19, 15);
         }},
        {"percent", 24,
         [](SymbolPen& p) {
             p.circle(7.5, 7.5, 3);
             p.circle(16.5, 16.5, 3);
             p.line(18.5, 4.5, 5.5, 19.5);
         }},
        {"equal", 24,
         [](SymbolPen& p) {
             p.line(5, 9, 19, 9);
             p.line(5, 15, 19, 15);
         }},
        {"divide", 24,
         [](SymbolPen& p) {
             p.line(5, 12, 19, 12);
             p.dot(12, 6.5);
             p.dot(12, 17.5);
         }},
        {"sum", 24,
         [](SymbolPen& p) {
             p.stroke(polylinePath({{18, 4}, {6, 4}, {12.5, 12}, {6, 20}, {18, 20}}));
         }},
        {"infinity", 24,
         [](SymbolPen& p) {
             QPainterPath path;
             path.moveTo(12, 12);
             path.cubicTo(15, 7.5, 21, 7.5, 21, 12);
             path.cubicTo(21, 16.5, 15, 16.5, 12, 12);
             path.cubicTo(9, 7.5, 3, 7.5, 3, 12);
             path.cubicTo(3, 16.5, 9, 16.5, 12, 12);
             p.stroke(path);
         }},
        {"barcode", 24,
         [](SymbolPen& p) {
             for (double x : {3.5, 6.5, 10.0, 12.5, 15.5, 18.0, 20.5}) {
                 p.line(x, 5, x, 19);
             }
         }},
    };
}

}  // namespace

std::span<const SymbolArt> symbolArt() {
    static const std::vector<SymbolArt> sorted = [] {
        std::vector<SymbolArt> art = unsortedArt();
        std::ranges::move(catalogueArt(), std::back_inserter(art));
        std::ranges::sort(art, {}, &SymbolArt::name);
        return art;
    }();
    return sorted;
}

const SymbolArt* findSymbolArt(std::string_view name) {
    const std::span<const SymbolArt> art = symbolArt();
    const auto found = std::ranges::lower_bound(art, name, {}, &SymbolArt::name);
    return found != art.end() && found->name == name ? &*found : nullptr;
}

}  // namespace orvanta
