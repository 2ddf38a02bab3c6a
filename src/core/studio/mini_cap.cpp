#include "core/studio/mini_cap.h"

#include <cmath>

#include "core/combos/key_modifiers.h"

namespace orvanta {

bool MiniCapMotion::isPress(PressChoice choice) const {
    const auto* press = std::get_if<Press>(&value);
    return press != nullptr && press->choice == choice;
}

MiniCapStyle::MiniCapStyle(const Theme& theme, const ThemeColor& pressAccent)
    : letters(theme.caps.alpha),
      modifiers(theme.caps.modifier),
      accent(theme.caps.accent),
      legend(theme.legends.alpha),
      modifierLegend(theme.legends.modifier),
      accentLegend(theme.legends.accent),
      ring(theme.caps.ring),
      side(theme.caps.side),
      corners(theme.caps.radius),
      depth(theme.caps.depth),
      font(theme.legends.font),
      family(theme.legends.family),
      weight(static_cast<int>(theme.legends.weight)),
      pressAccent(pressAccent),
      light(theme.backlight.colour) {}

bool miniCapHasPressedLegend(const MiniCapSpec& spec) {
    return !spec.legend.empty() &&
           (spec.motion.isPress(PressChoice::flash) || spec.motion.isPress(PressChoice::inkOnly));
}

std::vector<MiniCapChange> miniCapChanges(const MiniCapSpec& spec) {
    using P = MiniCapPart;
    using Q = MiniCapProperty;
    std::vector<MiniCapChange> changes;
    const auto legendChanges = [&] {
        if (!miniCapHasPressedLegend(spec))
            return;
        changes.push_back({P::legendRest, Q::opacity, 1, 0});
        changes.push_back({P::legendPressed, Q::opacity, 0, 1});
    };
    if (spec.motion.isPress(PressChoice::sink)) {
        changes.push_back({P::body, Q::translationY, 0, 2});
        changes.push_back({P::side, Q::translationY, 0, -spec.sideDepth});
    } else if (spec.motion.isPress(PressChoice::glow) || spec.motion.isWave()) {
        changes.push_back({P::glow, Q::opacity, 0, 1});
        changes.push_back({P::side, Q::opacity, 1, 0});
    } else if (spec.motion.isPress(PressChoice::flash)) {
        changes.push_back({P::flash, Q::opacity, 0, 1});
        legendChanges();
    } else if (spec.motion.isPress(PressChoice::inkOnly)) {
        legendChanges();
    }
    return changes;
}

namespace TrayArt {
namespace {

MiniCapSpec rowCap(const MiniCapStyle& style) {
    MiniCapSpec spec;
    spec.width = 24;
    spec.height = 22;
    spec.fontSize = 10.5;
    spec.radius = style.corners * 0.7;
    spec.sideDepth = style.depth * 0.5;
    spec.font = style.font;
    spec.family = style.family;
    spec.weight = style.weight;
    spec.placement = LegendPlacement::centre;
    spec.motion = MiniCapMotion::none();
    spec.accent = unused;
    spec.light = unused;
    return spec;
}

MiniCapSpec tileCap(const MiniCapStyle& style) {
    MiniCapSpec spec = rowCap(style);
    spec.width = 34;
    spec.height = 30;
    spec.fontSize = 13;
    spec.fill = style.letters;
    spec.legendColour = style.legend;
    spec.ring = style.ring;
    spec.side = style.side;
    return spec;
}

// Dark ink on a light colour, light ink on a dark one.
ThemeColor inkOn(const ThemeColor& colour) {
    return colour.relativeLuminance() > 0.42 ? ThemeColor{29 / 255.0, 33 / 255.0, 40 / 255.0, 1}
                                             : ThemeColor{244 / 255.0, 246 / 255.0, 250 / 255.0, 1};
}

}  // namespace

std::vector<MiniCapSpec> paletteCaps(const Palette& palette, const MiniCapStyle& style) {
    MiniCapSpec letter = rowCap(style);
    letter.legend = "A";
    letter.fill = Fill::solid(palette.letters);
    letter.legendColour = palette.legend;
    MiniCapSpec modifier = rowCap(style);
    // The word the board prints on the control key, a little smaller so that it fits a small cap.
    modifier.legend = KeyModifiers(KeyModifiers::control).glyphs().front();
    modifier.width = 30;
    modifier.fontSize = 8;
    modifier.fill = Fill::solid(palette.modifiers);
    modifier.legendColour = inkOn(palette.modifiers);
    MiniCapSpec accent = rowCap(style);
    accent.legend = "\u21A9";
    accent.fill = Fill::solid(palette.accent);
    accent.legendColour =
        StudioPalettes::readable(inkOn(palette.accent), palette.legend, {palette.accent}, 3.0);
    return {letter, modifier, accent};
}

std::vector<MiniCapSpec> lightCaps(BacklightMode mode, const MiniCapStyle& style) {
    std::vector<MiniCapSpec> caps;
    for (int index = 0; index < 5; ++index) {
        MiniCapSpec spec = rowCap(style);
        spec.fill = style.letters;
        spec.legendColour = style.legend;
        spec.ring = style.ring;
        spec.side = style.side;
        switch (mode) {
            case BacklightMode::off:
                break;
            case BacklightMode::underglow:
                spec.glow = style.light;
                break;
            case BacklightMode::wave:
                spec.motion = MiniCapMotion::wave(0.12 * std::abs(index - 2));
                spec.light = style.light;
                break;
        }
        caps.push_back(std::move(spec));
    }
    return caps;
}

MiniCapSpec placementCap(LegendPlacement placement, const MiniCapStyle& style) {
    MiniCapSpec spec = tileCap(style);
    spec.legend = "A";
    spec.placement = placement;
    return spec;
}

MiniCapSpec pressCap(PressChoice choice, const MiniCapStyle& style) {
    MiniCapSpec spec = tileCap(style);
    spec.legend = "K";
    spec.motion = MiniCapMotion::press(choice);
    spec.accent = style.pressAccent;
    return spec;
}

}  // namespace TrayArt
}  // namespace orvanta
