#include "render/legends/legend_layout.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/theme/theme.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/pixel_mask_source.h"
#include "render/legends/symbol_images.h"

namespace orvanta::CapLayout {

namespace {

enum class Align { left, centre, right };

// Everything the kinds share while one cap is laid out.
struct Setting {
    const QRectF& content;
    LegendTypeface typeface;
    bool pixel = false;
    int weight = 400;
    // The theme length scale.
    double s = 1;
    double size = 0;
    double modifierSize = 0;
    bool topLeft = false;
    const PixelMaskSource* pixelMasks = nullptr;
};

double anchored(Align align, double at, double width) {
    switch (align) {
        case Align::left:
            return at;
        case Align::centre:
            return at - width / 2;
        case Align::right:
            return at - width;
    }
    return at;
}

// A text whose baseline is already known.
LegendItem textAtBaseline(const Setting& setting, const std::string& text, const LegendTypeface& typeface,
                          int weight, double size, Align align, double at, double baseline) {
    const gfx::Font font = LegendMetrics::font(typeface, weight, size);
    const LegendLine line = LegendMetrics::line(text, font);
    const double x = anchored(align, at, line.width);
    const bool pixel = typeface == setting.typeface ? setting.pixel : typeface.isPixel();
    if (pixel) {
        if (auto mask = setting.pixelMasks ? setting.pixelMasks->mask(text, font.size) : std::nullopt) {
            const double cell = mask->cell;
            return {LegendItem::Pixel{
                text, font.size, weight, cell,
                QRectF(x + cell * mask->origin.x(), baseline - cell * (mask->origin.y() + mask->height),
                       cell * mask->width, cell * mask->height)}};
        }
    }
    return {LegendItem::Text::set(text, font, line, x, baseline)};
}

// A text whose ascent-plus-descent box is centred in a line box as high as the size, starting at `top`.
LegendItem textInLine(const Setting& setting, const std::string& text, const LegendTypeface& typeface,
                      int weight, double size, Align align, double at, double top) {
    const FontMeasures m = LegendMetrics::measures(LegendMetrics::font(typeface, weight, size));
    const double baseline = top + (size - (m.ascent + m.descent)) / 2 + m.ascent;
    return textAtBaseline(setting, text, typeface, weight, size, align, at, baseline);
}

// The symbol's size scaled down to fit the box; none when the set lacks it or it has no area.
std::optional<QSizeF> symbolSize(const std::string& name, double pointSize, int weight, const QSizeF& box) {
    const auto natural = SymbolImages::size(name, pointSize, weight);
    if (!natural || !(natural->width() > 0) || !(natural->height() > 0)) {
        return std::nullopt;
    }
    const double k = std::min({1.0, box.width() / natural->width(), box.height() / natural->height()});
    return QSizeF(natural->width() * k, natural->height() * k);
}

LegendItem symbolItem(const std::string& name, double pointSize, int weight, const QRectF& frame) {
    return {LegendItem::Symbol{name, pointSize, weight, frame}};
}

std::vector<LegendItem> singleItem(const Setting& setting, const std::string& text, double size) {
    if (text.empty()) {
        return {};
    }
    const QRectF& c = setting.content;
    const double s = setting.s;
    const QSizeF box(c.width() - (setting.topLeft ? 13 * s : 8 * s), c.height() - 2 * s);
    const auto fitted = LegendMetrics::fit(text, setting.typeface, setting.weight, size, box);
    if (fitted.text.empty()) {
        return {};
    }
    if (setting.topLeft) {
        return {textInLine(setting, fitted.text, setting.typeface, setting.weight, fitted.size, Align::left,
                           c.left() + 9 * s, c.top() + 7 * s)};
    }
    return {textInLine(setting, fitted.text, setting.typeface, setting.weight, fitted.size, Align::centre,
                       c.center().x(), c.top() + (c.height() - fitted.size) / 2)};
}

std::vector<LegendItem> dualItems(const Setting& setting, const DualLegend& dual) {
    const QRectF& c = setting.content;
    const double s = setting.s;
    const double d = 0.78 * setting.size;
    const QSizeF box(c.width() - (setting.topLeft ? 13 * s : 8 * s), c.height() / 2);
    const LegendMetrics::Fitted lines[] = {
        LegendMetrics::fit(dual.top, setting.typeface, setting.weight, d, box),
        LegendMetrics::fit(dual.bottom, setting.typeface, setting.weight, d, box),
    };
    // One size for both, so that a long lower character shrinks the upper one too.
    const double z = std::min(lines[0].size, lines[1].size);
    const double gap = 3 * s;
    const double firstTop = setting.topLeft ? c.top() + 6 * s : c.top() + (c.height() - (gap + 2 * z)) / 2;
    std::vector<LegendItem> items;
    for (int k = 0; k < 2; ++k) {
        if (lines[k].text.empty()) {
            continue;
        }
        const double top = firstTop + k * (z + gap);
        items.push_back(setting.topLeft ? textInLine(setting, lines[k].text, setting.typeface, setting.weight,
                                                     z, Align::left, c.left() + 9 * s, top)
                                        : textInLine(setting, lines[k].text, setting.typeface, setting.weight,
                                                     z, Align::centre, c.center().x(), top));
    }
    return items;
}

std::vector<LegendItem> modifierItems(const Setting& setting, const std::optional<std::string>& glyph,
                                      const std::optional<std::string>& word, bool right) {
    const QRectF& c = setting.content;
    const double s = setting.s;
    std::vector<LegendItem> items;
    if (glyph) {
        const LegendTypeface glyphFace = symbolTypeface(setting.typeface);
        const auto fitted = LegendMetrics::fit(*glyph, glyphFace, 400, 1.3 * setting.modifierSize * s,
                                               QSizeF(c.width() - 14 * s, c.height() / 2));
        if (!fitted.text.empty()) {
            items.push_back(textInLine(setting, fitted.text, glyphFace, 400, fitted.size,
                                       right ? Align::left : Align::right,
                                       right ? c.left() + 7 * s : c.right() - 7 * s, c.top() + 5 * s));
        }
    }
    if (word) {
        const double zw = setting.modifierSize * s;
        const double ww =
            LegendMetrics::line(*word, LegendMetrics::font(setting.typeface, setting.weight, zw)).width;
        const double inset = ww <= c.width() - 14 * s ? 7 * s : 5 * s;
        const QSizeF box(c.width() - 2 * inset, c.height() / 2);
        std::vector<std::string> lines{*word};
        if (const auto space = word->rfind(' '); box.width() < ww && space != std::string::npos) {
            lines = {word->substr(0, space), word->substr(space + 1)};
        }
        std::vector<LegendMetrics::Fitted> fitted;
        for (const std::string& line : lines) {
            fitted.push_back(LegendMetrics::fit(line, setting.typeface, setting.weight, zw, box));
        }
        double z = zw;
        for (const auto& f : fitted) {
            z = std::min(z, f.size);
        }
        const auto n = static_cast<int>(fitted.size());
        for (int k = 0; k < n; ++k) {
            if (fitted[k].text.empty()) {
                continue;
            }
            const double top = c.bottom() - 5 * s - z - 1.1 * z * (n - 1 - k);
            items.push_back(textInLine(setting, fitted[k].text, setting.typeface, setting.weight, z,
                                       right ? Align::right : Align::left,
                                       right ? c.right() - inset : c.left() + inset, top));
        }
    }
    return items;
}

std::vector<LegendItem> functionItems(const Setting& setting, const std::optional<std::string>& word,
                                      const std::optional<std::string>& symbol) {
    const QRectF& c = setting.content;
    const double s = setting.s;
    if (word && symbol) {
        const double band = 12 * s;
        const double gap = 2.5 * s;
        const double capHeight =
            LegendMetrics::measures(LegendMetrics::font(setting.typeface, setting.weight, 8 * s)).capHeight;
        // The symbol's band, the gap and one cap height of text are centred as one block, so the word's
        // baseline stays put however fitting sizes it.
        const double top = c.top() + (c.height() - (band + gap + capHeight)) / 2;
        std::vector<LegendItem> items;
        const QRectF bandBox(c.left(), top, c.width(), band);
        if (auto size = symbolSize(*symbol, 10 * s, setting.weight, bandBox.size())) {
            QRectF frame(QPointF(), *size);
            frame.moveCenter(bandBox.center());
            items.push_back(symbolItem(*symbol, 10 * s, setting.weight, frame));
        }
        const auto fitted = LegendMetrics::fit(*word, setting.typeface, setting.weight, 8 * s,
                                               QSizeF(c.width() - 4 * s, c.height()));
        items.push_back(textAtBaseline(setting, fitted.text, setting.typeface, setting.weight, fitted.size,
                                       Align::centre, c.center().x(), top + band + gap + capHeight));
        return items;
    }
    if (symbol) {
        const double side = std::min(14 * s, c.height() - 4 * s);
        const QRectF box(c.left(), c.center().y() - side / 2, c.width(), side);
        auto size = symbolSize(*symbol, 11 * s, setting.weight, box.size());
        if (!size) {
            return {};
        }
        QRectF frame(QPointF(), *size);
        frame.moveCenter(box.center());
        return {symbolItem(*symbol, 11 * s, setting.weight, frame)};
    }
    if (word) {
        return {textInLine(setting, *word, setting.typeface, setting.weight, 8 * s, Align::centre,
                           c.center().x(), c.top() + (c.height() - 8 * s) / 2)};
    }
    return {};
}

std::vector<LegendItem> fnItems(const Setting& setting, const std::optional<std::string>& word,
                                const std::optional<std::string>& symbol) {
    const QRectF& c = setting.content;
    const double s = setting.s;
    std::vector<LegendItem> items;
    if (word) {
        items.push_back(textInLine(setting, *word, setting.typeface, 400, setting.modifierSize * s,
                                   Align::left, c.left() + 7 * s, c.top() + 5 * s));
    }
    if (symbol) {
        const QRectF box(c.right() - 7 * s - 11 * s, c.bottom() - 5 * s - 11 * s, 11 * s, 11 * s);
        if (auto size = symbolSize(*symbol, 9 * s, setting.weight, box.size())) {
            const QRectF frame(box.right() - size->width(), box.center().y() - size->height() / 2,
                               size->width(), size->height());
            items.push_back(symbolItem(*symbol, 9 * s, setting.weight, frame));
        }
    }
    return items;
}

std::vector<LegendItem> laidOutItems(const KeyCap& cap, const Setting& setting, const Context& context) {
    const double s = setting.s;
    if (cap.fixedLabel) {
        const KeyLabel& label = *cap.fixedLabel;
        if (cap.id == KeyID::fn) {
            return fnItems(setting, label.word, label.symbol);
        }
        if (cap.role == CapRole::function) {
            return functionItems(setting, label.word, label.symbol);
        }
        if (cap.role == CapRole::arrow && label.glyph) {
            const QRectF& c = setting.content;
            return {textInLine(setting, *label.glyph, setting.typeface, setting.weight, 8 * s, Align::centre,
                               c.center().x(), c.top() + (c.height() - 8 * s) / 2)};
        }
        if (label.glyph && !label.word) {
            return singleItem(setting, *label.glyph, setting.size);
        }
        if (cap.id == KeyID::altRight && context.legends.altGr) {
            return modifierItems(setting, std::nullopt, std::string(altGrWord), rightSide().contains(cap.id));
        }
        return modifierItems(setting, label.glyph, label.word, rightSide().contains(cap.id));
    }
    const auto found = context.legends.legends.find(cap.id);
    if (found == context.legends.legends.end()) {
        const auto jis = jisPrinted().find(cap.id);
        if (jis == jisPrinted().end()) {
            return {};
        }
        return singleItem(setting, std::string(jis->second), setting.size);
    }
    const KeyLegends& legends = found->second;
    switch (context.layer) {
        case CharacterLayer::base:
            // The base layer prints what the cap shows, which is not always what the key types.
            return legends.dual ? dualItems(setting, *legends.dual)
                                : singleItem(setting, legends.display, setting.size);
        case CharacterLayer::shift:
            return singleItem(setting, legends.shift, setting.size);
        case CharacterLayer::option:
            return singleItem(setting, legends.option, setting.size);
        case CharacterLayer::optionShift:
            return singleItem(setting, legends.optionShift, setting.size);
    }
    return {};
}

}  // namespace

const std::set<KeyID>& rightSide() {
    static const std::set<KeyID> keys{KeyID::backspace,    KeyID::enter,    KeyID::shiftRight,
                                      KeyID::controlRight, KeyID::altRight, KeyID::metaRight};
    return keys;
}

const std::map<KeyID, std::string_view>& jisPrinted() {
    static const std::map<KeyID, std::string_view> printed{{KeyID::intlYen, "\u00A5"}, {KeyID::intlRo, "_"}};
    return printed;
}

LegendTypeface symbolTypeface(const LegendTypeface& typeface) {
    if (typeface.family) {
        return typeface;
    }
    switch (typeface.font) {
        case LegendFont::mono:
        case LegendFont::pixel:
        case LegendFont::handwritten:
        case LegendFont::serif:
            return {LegendFont::system, std::nullopt};
        case LegendFont::system:
        case LegendFont::rounded:
            break;
    }
    return typeface;
}

bool followsLayout(const KeyCap& cap) {
    return !cap.fixedLabel || cap.id == KeyID::altRight;
}

std::vector<LegendItem> legendItems(const KeyCap& cap, const QRectF& content, const Context& context) {
    const LegendStyle& style = context.theme.legends;
    const double s = context.options.unit / Theme::referenceUnit;
    const Setting setting{
        content,
        context.typeface,
        context.typeface.isPixel(),
        static_cast<int>(std::clamp<std::int64_t>(style.weight, 100, 900)),
        s,
        style.size * s,
        style.modifierSize,
        style.placement == LegendPlacement::topLeft,
        context.pixelMasks.get(),
    };
    std::vector<LegendItem> items = laidOutItems(cap, setting, context);
    // The inset is in points whatever the scale: it only keeps antialiased edges off the cap's rim.
    const QRectF inside = content.adjusted(1, 1, -1, -1);
    for (LegendItem& item : items) {
        item = item.kept(inside, 2 * s);
    }
    return items;
}

}  // namespace orvanta::CapLayout
