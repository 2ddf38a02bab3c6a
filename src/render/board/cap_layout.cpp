#include "render/board/cap_layout.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "render/board/accessibility_adjust.h"
#include "render/board/backdrops.h"

namespace orvanta::CapLayout {

namespace {

constexpr double minimumForPressedLegend = 3;

struct Resolved {
    Fill fill;
    std::optional<Fill> pressFill;
    std::optional<Fill> cheatPressFill;
    KeyColours colours;
};

struct Shape {
    QRectF frame;
    QPainterPath path;
    QRectF content;
};

// The mean of the fill's end stops, alpha included, laid over the colour.
ThemeColor meanOver(const Fill& fill, const ThemeColor& under) {
    const auto [first, last] = fill.stops();
    const ThemeColor mean{(first.r + last.r) / 2, (first.g + last.g) / 2, (first.b + last.b) / 2,
                          (first.a + last.a) / 2};
    return mean.composited(under);
}

const Fill& roleFill(const CapStyle& caps, CapRole role) {
    switch (role) {
        case CapRole::modifier:
        case CapRole::function:
        case CapRole::arrow:
            return caps.modifier;
        case CapRole::accent:
            return caps.accent;
        case CapRole::alpha:
        case CapRole::space:
            break;
    }
    return caps.alpha;
}

const ThemeColor& roleLegend(const LegendStyle& legends, CapRole role) {
    switch (role) {
        case CapRole::modifier:
        case CapRole::function:
        case CapRole::arrow:
            return legends.modifier;
        case CapRole::accent:
            return legends.accent;
        case CapRole::alpha:
        case CapRole::space:
            break;
    }
    return legends.alpha;
}

// The plate's fill and what lies under it; none for the material none, where the backdrop shows directly.
std::optional<std::pair<Fill, ThemeColor>> plateUnder(const Theme& theme, const RenderOptions& options) {
    const PlateMaterial material = theme.plate.material;
    if (material == PlateMaterial::none) {
        return std::nullopt;
    }
    const ThemeColor base = Backdrops::under(material, options.backdrop);
    Fill fill = options.reduceTransparency ? BoardMetrics::opaque(theme.plate.fill, base) : theme.plate.fill;
    return std::pair{std::move(fill), base};
}

// Half the gap is left on each side of every cap; right and bottom edges are pulled in by the whole gap,
// so that an ISO Return lines up with its neighbours on both rows.
Shape shape(const KeyCap& cap, const Theme& theme, const RenderOptions& options) {
    const double unit = options.unit;
    const double s = BoardMetrics::scale(options);
    const double gap = theme.caps.gap * s;
    const double padding = theme.plate.padding * s;
    const double radius = std::max(theme.caps.radius * s, 0.0);
    const UnitRect b = bounds(cap.shape);

    Shape result;
    result.frame = QRectF(padding + unit * b.x + gap / 2, padding + unit * b.y + gap / 2,
                          unit * b.width - gap, unit * b.height - gap);
    const double width = result.frame.width();
    const double height = result.frame.height();
    if (const auto* iso = std::get_if<IsoEnterShape>(&cap.shape)) {
        const double left = unit * (iso->top.x - b.x);
        const double right = unit * (iso->top.maxX() - b.x) - gap;
        const double top = unit * (iso->top.y - b.y);
        const double step = unit * (iso->top.maxY() - b.y) - gap;
        const double lowerLeft = unit * (iso->bottom.x - b.x);
        const double bottom = unit * (iso->bottom.maxY() - b.y) - gap;
        const std::array corners{QPointF(left, top),         QPointF(right, top),      QPointF(right, bottom),
                                 QPointF(lowerLeft, bottom), QPointF(lowerLeft, step), QPointF(left, step)};
        result.path = roundedPolygon(corners, radius);
        result.content = QRectF(left, top, right - left, step - top);
    } else {
        const double r = std::min({radius, width / 2, height / 2});
        result.path.addRoundedRect(QRectF(0, 0, width, height), r, r);
        result.content = QRectF(0, 0, width, height);
    }
    return result;
}

Resolved resolve(const KeyCap& cap, const Context& context) {
    const Theme& theme = context.theme;
    const RenderOptions& options = context.options;
    const ThemeColor plate = plateColour(theme, options);
    const std::vector<ThemeColor> plateColours = plateSpan(theme, options);
    const double strict = AccessibilityAdjust::increasedContrastMinimum;

    ThemeColor legend = roleLegend(theme.legends, cap.role);
    Fill fill = roleFill(theme.caps, cap.role);
    if (!theme.overrides.empty()) {
        if (auto found = theme.overrides.find(cap.id); found != theme.overrides.end()) {
            legend = found->second.legend.value_or(legend);
            fill = found->second.cap.value_or(fill);
        }
    }
    std::optional<Fill> press;
    if (theme.press.effect != PressEffect::inkOnly) {
        press = theme.press.fill;
    }
    if (options.reduceTransparency) {
        fill = BoardMetrics::opaque(fill, plate);
    }
    if (options.increaseContrast) {
        fill = AccessibilityAdjust::reachableFill(fill, plateColours, strict);
    }
    const ThemeColor capColour = meanOver(fill, plate);
    std::vector<ThemeColor> capSpan = span(fill, plateColours);

    std::optional<Fill> pressFill = press;
    std::optional<Fill> cheatPressFill = press;
    if (options.increaseContrast && press) {
        pressFill = AccessibilityAdjust::reachableFill(*press, capSpan, strict);
        std::vector<ThemeColor> underCheat{context.cheat.on};
        underCheat.insert(underCheat.end(), capSpan.begin(), capSpan.end());
        cheatPressFill = AccessibilityAdjust::reachableFill(*press, underCheat, strict);
    }

    const ThemeColor restLegend = AccessibilityAdjust::legendColor(legend, capSpan, options.increaseContrast);
    ThemeColor pressedCap = capColour;
    std::vector<ThemeColor> pressedSpan = capSpan;
    if (pressFill) {
        pressedCap = meanOver(*pressFill, capColour);
        pressedSpan = span(*pressFill, capSpan);
    }
    const ThemeColor readable =
        AccessibilityAdjust::readableLegend(theme.press.legend, legend, pressedSpan, minimumForPressedLegend);
    const ThemeColor pressedLegend =
        AccessibilityAdjust::legendColor(readable, pressedSpan, options.increaseContrast);

    return {std::move(fill), std::move(pressFill), std::move(cheatPressFill),
            KeyColours(capColour, restLegend, pressedCap, pressedLegend, std::move(capSpan),
                       std::move(pressedSpan))};
}

// The arc of the given radius tangent to the line from the current point to `corner` and to the line
// from `corner` to `next`; a straight line to the corner where no such arc exists.
void addTangentArc(QPainterPath& path, const QPointF& corner, const QPointF& next, double radius) {
    const QPointF from = path.currentPosition();
    const QPointF back = from - corner;
    const QPointF ahead = next - corner;
    const double backLength = std::hypot(back.x(), back.y());
    const double aheadLength = std::hypot(ahead.x(), ahead.y());
    if (radius <= 0 || backLength == 0 || aheadLength == 0) {
        path.lineTo(corner);
        return;
    }
    const QPointF u1 = back / backLength;
    const QPointF u2 = ahead / aheadLength;
    const double cross = u1.x() * u2.y() - u1.y() * u2.x();
    const double dot = u1.x() * u2.x() + u1.y() * u2.y();
    const double angle = std::atan2(std::abs(cross), dot);
    if (std::abs(cross) < 1e-12 || angle <= 0) {
        path.lineTo(corner);
        return;
    }
    const double reach = radius / std::tan(angle / 2);
    const QPointF start = corner + u1 * reach;
    const QPointF end = corner + u2 * reach;
    // One cubic per corner: over a quarter turn, as at every cap corner, it strays from the circle by
    // 0.03% of the radius.
    const double handle = 4.0 / 3.0 * std::tan((std::numbers::pi - angle) / 4) * radius;
    path.lineTo(start);
    path.cubicTo(start - u1 * handle, end - u2 * handle, end);
}

}  // namespace

ThemeColor plateColour(const Theme& theme, const RenderOptions& options) {
    const auto plate = plateUnder(theme, options);
    if (!plate) {
        return options.backdrop;
    }
    return meanOver(plate->first, plate->second);
}

std::vector<ThemeColor> plateSpan(const Theme& theme, const RenderOptions& options) {
    const auto plate = plateUnder(theme, options);
    if (!plate) {
        return {options.backdrop};
    }
    return span(plate->first, std::span(&plate->second, 1));
}

std::vector<ThemeColor> span(const Fill& fill, std::span<const ThemeColor> under) {
    std::vector<ThemeColor> colours;
    if (under.empty()) {
        return colours;
    }
    const std::vector<ThemeColor> judged = fill.judgedColours();
    colours.reserve(under.size() * judged.size());
    for (const ThemeColor& below : under) {
        for (const ThemeColor& colour : judged) {
            const ThemeColor seen = colour.composited(below);
            if (std::find(colours.begin(), colours.end(), seen) == colours.end()) {
                colours.push_back(seen);
            }
        }
    }
    return colours;
}

CheatSurface cheatSurface(const Theme& theme, const RenderOptions& options) {
    const ThemeColor plate = plateColour(theme, options);
    Fill fill = options.reduceTransparency ? BoardMetrics::opaque(theme.cheatsheet.fill, plate)
                                           : theme.cheatsheet.fill;
    if (options.increaseContrast) {
        fill = AccessibilityAdjust::reachableFill(fill, plate, AccessibilityAdjust::increasedContrastMinimum);
    }
    const ThemeColor on = meanOver(fill, plate);
    return {std::move(fill), on};
}

QPainterPath roundedPolygon(std::span<const QPointF> points, double radius) {
    QPainterPath path;
    if (points.empty()) {
        return path;
    }
    const std::size_t count = points.size();
    path.moveTo((points.back() + points.front()) / 2);
    for (std::size_t i = 0; i < count; ++i) {
        const QPointF& corner = points[i];
        const QPointF& previous = points[(i + count - 1) % count];
        const QPointF& next = points[(i + 1) % count];
        const double r =
            std::min({radius, QLineF(previous, corner).length() / 2, QLineF(corner, next).length() / 2});
        addTangentArc(path, corner, next, r);
    }
    path.closeSubpath();
    return path;
}

CapModel model(const KeyCap& cap, const Context& context) {
    const Theme& theme = context.theme;
    const RenderOptions& options = context.options;
    const double s = BoardMetrics::scale(options);
    const ThemeColor plate = plateColour(theme, options);

    Shape geometry = shape(cap, theme, options);
    Resolved resolved = resolve(cap, context);

    CapModel model;
    model.id = cap.id;
    model.frame = geometry.frame;
    model.path = std::move(geometry.path);
    model.content = geometry.content;
    model.scale = s;
    model.contentsScale = options.contentsScale;
    model.depth = theme.caps.depth * s;
    model.opaque = BoardMetrics::isOpaque(resolved.fill);
    model.fill = std::move(resolved.fill);
    if (options.reduceTransparency) {
        model.side = theme.caps.side.composited(plate);
        if (theme.caps.ring) {
            model.ring = theme.caps.ring->composited(resolved.colours.cap);
            model.cheatRing = theme.caps.ring->composited(context.cheat.on);
        }
    } else {
        model.side = theme.caps.side;
        model.ring = theme.caps.ring;
        model.cheatRing = theme.caps.ring;
    }
    model.highlight = theme.caps.profile == CapProfile::sa;
    model.pressFill = std::move(resolved.pressFill);
    model.cheatPressFill = std::move(resolved.cheatPressFill);
    model.sinks = theme.press.effect != PressEffect::inkOnly;
    if (theme.press.effect == PressEffect::glow) {
        model.glow = theme.press.glow;
    }
    model.colours = std::move(resolved.colours);
    model.legendGlow = theme.legends.glow;
    if (cap.id == KeyID::capsLock) {
        model.led = QRectF(model.content.left() + 7 * s, model.content.top() + 6 * s, 4 * s, 4 * s);
    }
    model.ledOn = theme.lockLight;
    model.ledOff = model.side;
    if (theme.backlight.mode != BacklightMode::off) {
        model.backlight = theme.backlight;
    }
    return model;
}

}  // namespace orvanta::CapLayout
