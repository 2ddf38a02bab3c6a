#include "render/legends/face_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/shortcuts/menu_title.h"
#include "render/board/accessibility_adjust.h"
#include "render/legends/label_fit.h"
#include "render/legends/legend_layout.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/symbol_images.h"

namespace orvanta::FaceLayout {

namespace {

constexpr int labelWeight = 600;
constexpr int faceWeight = 500;
constexpr double lineHeight = 1.12;

double unitScale(const CapLayout::Context& context) {
    return context.options.unit / Theme::referenceUnit;
}

// A line in a band of height `band` starting at `top`, its ascent-plus-descent box centred in the band.
LegendItem::Text inBand(std::string text, const gfx::Font& font, double left, double top, double band) {
    const LegendLine line = LegendMetrics::line(text, font);
    const double baseline = top + (band - (line.ascent + line.descent)) / 2 + line.ascent;
    return LegendItem::Text::set(std::move(text), font, line, left, baseline);
}

LegendItem::Text centredInBand(std::string text, const gfx::Font& font, double centreX, double top,
                               double band) {
    const LegendLine line = LegendMetrics::line(text, font);
    const double baseline = top + (band - (line.ascent + line.descent)) / 2 + line.ascent;
    return LegendItem::Text::set(std::move(text), font, line, centreX - line.width / 2, baseline);
}

FaceColours capColours(const CapModel& capModel) {
    const KeyColours& c = capModel.colours;
    return {c.legend, c.cap, c.pressedLegend, c.pressedCap, false};
}

}  // namespace

std::string keyLegend(const KeyCap& cap, const CapLayout::Context& context) {
    if (cap.fixedLabel) {
        if (cap.id == KeyID::altRight && context.legends.altGr)
            return std::string(CapLayout::altGrWord);
        const KeyLabel& label = *cap.fixedLabel;
        const bool wordFirst = cap.id == KeyID::fn || cap.role == CapRole::function;
        const auto& first = wordFirst ? label.word : label.glyph;
        const auto& second = wordFirst ? label.glyph : label.word;
        return first ? *first : second ? *second : std::string();
    }
    if (auto found = context.legends.legends.find(cap.id); found != context.legends.legends.end()) {
        return found->second.dual ? found->second.dual->bottom : found->second.display;
    }
    if (auto jis = CapLayout::jisPrinted().find(cap.id); jis != CapLayout::jisPrinted().end()) {
        return std::string(jis->second);
    }
    return {};
}

LabelColours labelColours(const CapModel& capModel, const CapLayout::Context& context) {
    const bool increase = context.options.increaseContrast;
    const ThemeColor& on = context.cheat.on;
    const ThemeColor label = AccessibilityAdjust::legendColor(context.theme.cheatsheet.label, on, increase);
    ThemeColor pressedOn = on;
    if (capModel.cheatPressFill) {
        const auto [first, last] = capModel.cheatPressFill->stops();
        const double alpha = std::clamp((first.a + last.a) / 2, 0.0, 1.0);
        auto over = [&](double a, double b, double under) {
            return (a + b) / 2 * alpha + under * (1 - alpha);
        };
        pressedOn = {over(first.r, last.r, on.r), over(first.g, last.g, on.g), over(first.b, last.b, on.b),
                     1};
    }
    // A label that would not read on the pressed surface gives way to the best of the cap's own pressed
    // legend, black and white.
    const ThemeColor readable =
        AccessibilityAdjust::readableLegend(label, capModel.colours.pressedLegend, pressedOn, 3.0);
    const ThemeColor pressedLabel = AccessibilityAdjust::legendColor(readable, pressedOn, increase);
    return {context.cheat.fill, {label, on, pressedLabel, pressedOn, true}};
}

FaceModel label(std::string_view label, const KeyCap& cap, const CapModel& capModel,
                const CapLayout::Context& context) {
    const double u = unitScale(context);
    const QRectF& c = capModel.content;
    const double labelSize = 8.6 * u;
    const double legendSize = 8.5 * u;
    const double labelLine = lineHeight * labelSize;
    const double legendLine = lineHeight * legendSize;

    FaceModel model;
    QRectF box(c.left() + 5 * u, c.top() + 4 * u, c.width() - 7 * u, c.height() - 9 * u);
    const std::string legend = keyLegend(cap, context);
    int maxLines = 0;
    const bool showLegend = !legend.empty() && labelLine + legendLine <= box.height();
    if (showLegend) {
        maxLines = std::min(static_cast<int>(std::floor((box.height() - legendLine) / labelLine)), 2);
        const auto fitted = LegendMetrics::fit(legend, context.typeface, labelWeight, legendSize,
                                               QSizeF(box.width(), std::numeric_limits<double>::infinity()));
        if (!fitted.text.empty()) {
            const gfx::Font font = LegendMetrics::font(context.typeface, labelWeight, fitted.size);
            model.texts.push_back({inBand(fitted.text, font, box.left(), box.top(), fitted.size),
                                   context.options.increaseContrast ? 1.0f : 0.6f});
        }
    } else {
        box = QRectF(box.left(), c.top() + 2 * u, box.width(), c.height() - 4 * u);
        maxLines = std::floor(box.height() / labelLine) >= 2 ? 2 : 1;
    }

    const LabelFit::Result fitted = LabelFit::fit(label, labelSize, 7 * u, box.width(), maxLines);
    const gfx::Font font = LegendMetrics::font(LegendFont::system, labelWeight, fitted.size);
    const double h = lineHeight * fitted.size;
    const auto n = static_cast<double>(fitted.lines.size());
    for (std::size_t i = 0; i < fitted.lines.size(); ++i) {
        model.texts.push_back(
            {inBand(fitted.lines[i], font, box.left(), box.bottom() - h * (n - static_cast<double>(i)), h),
             1.0f});
    }

    LabelColours colours = labelColours(capModel, context);
    model.fill = std::move(colours.fill);
    model.colours = colours.colours;
    if (fitted.truncated) {
        model.fullName = MenuTitle::normalize(label);
    }
    return model;
}

FaceModel centredText(std::string_view text, const CapModel& capModel, const CapLayout::Context& context) {
    const double u = unitScale(context);
    const QRectF& c = capModel.content;
    const QRectF box = c.adjusted(5 * u, 2 * u, -5 * u, -2 * u);
    FaceModel model;
    const auto fitted = LegendMetrics::fit(text, context.typeface, faceWeight, 16 * u, box.size());
    if (!fitted.text.empty()) {
        const gfx::Font font = LegendMetrics::font(context.typeface, faceWeight, fitted.size);
        model.texts.push_back(
            {centredInBand(fitted.text, font, c.center().x(), c.center().y() - fitted.size / 2, fitted.size),
             1.0f});
    }
    model.colours = capColours(capModel);
    model.glow = capModel.legendGlow;
    return model;
}

FaceModel centredSymbol(std::string_view name, std::optional<std::string_view> caption,
                        const CapModel& capModel, const CapLayout::Context& context) {
    const double u = unitScale(context);
    const QRectF& c = capModel.content;
    const QRectF box = c.adjusted(4 * u, 2 * u, -4 * u, -2 * u);
    const double pointSize = 16 * u;
    const std::string symbol(name);

    FaceModel model;
    model.colours = capColours(capModel);
    model.glow = capModel.legendGlow;
    auto natural = SymbolImages::size(symbol, pointSize, faceWeight);
    if (natural && (!(natural->width() > 0) || !(natural->height() > 0))) {
        natural.reset();
    }

    if (caption && !caption->empty() && natural) {
        const double captionSize = 8.6 * u;
        const double band = lineHeight * captionSize;
        const double room = box.height() - band - 2 * u;
        if (room >= 8 * u) {
            const double k = std::min({1.0, box.width() / natural->width(), room / natural->height()});
            const QSizeF drawn(natural->width() * k, natural->height() * k);
            const auto fitted = LegendMetrics::fit(*caption, LegendFont::system, labelWeight, captionSize,
                                                   QSizeF(box.width(), band));
            const double top = box.center().y() - (drawn.height() + 2 * u + band) / 2;
            model.symbols.push_back({symbol, pointSize, faceWeight,
                                     QRectF(QPointF(box.center().x() - drawn.width() / 2, top), drawn)});
            if (!fitted.text.empty()) {
                const gfx::Font font = LegendMetrics::font(LegendFont::system, labelWeight, fitted.size);
                model.texts.push_back(
                    {centredInBand(fitted.text, font, c.center().x(), top + drawn.height() + 2 * u, band),
                     1.0f});
            }
            return model;
        }
    }
    if (natural) {
        const double k = std::min({1.0, box.width() / natural->width(), box.height() / natural->height()});
        QRectF frame(QPointF(), QSizeF(natural->width() * k, natural->height() * k));
        frame.moveCenter(box.center());
        model.symbols.push_back({symbol, pointSize, faceWeight, frame});
    }
    return model;
}

FaceModel appIcon(const QImage& image, const CapModel& capModel) {
    FaceModel model;
    model.colours = capColours(capModel);
    if (!image.isNull()) {
        const QRectF& c = capModel.content;
        const double side = std::min(c.width() - 4 * capModel.scale, 0.7 * c.height());
        QRectF frame(0, 0, side, side);
        frame.moveCenter(c.center());
        model.icon = FaceModel::Icon{image, frame};
    }
    return model;
}

}  // namespace orvanta::FaceLayout
