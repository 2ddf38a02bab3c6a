#include "core/studio/surprise_theme.h"

#include <array>
#include <type_traits>
#include <unordered_set>

#include "core/studio/legibility.h"
#include "core/studio/studio_draft.h"
#include "core/studio/studio_palettes.h"
#include "core/theme/colour_rules.h"

namespace orvanta::SurpriseTheme {

namespace {

constexpr std::array<int, 4> hueOffsets{150, 180, 210, 40};
constexpr std::array<CapProfile, 4> rolledProfiles{CapProfile::flat, CapProfile::oem, CapProfile::sa,
                                                   CapProfile::low};
constexpr std::array<LegendFont, 4> rolledFonts{LegendFont::system, LegendFont::rounded, LegendFont::mono,
                                                LegendFont::serif};
constexpr std::array<PressChoice, 4> rolledPresses{PressChoice::sink, PressChoice::glow, PressChoice::flash,
                                                   PressChoice::inkOnly};
constexpr std::array<CaseChoice, 3> lightBoardCases{CaseChoice::aluminium, CaseChoice::frostedGlass,
                                                    CaseChoice::noCase};
// Off twice as likely as either other mode.
constexpr std::array<BacklightMode, 4> rolledBacklights{BacklightMode::off, BacklightMode::off,
                                                        BacklightMode::underglow, BacklightMode::wave};

// The main hue is drawn from the 301 whole degrees outside 10 to 68.
constexpr int mainHueDraws = 301;
constexpr int warmHuesSkipped = 59;

bool isWarmHue(int hue) {
    return hue >= 10 && hue <= 68;
}

template <typename T, std::size_t N>
const T& drawn(const std::array<T, N>& table, UniformRandom& random) {
    return table[static_cast<std::size_t>(random.below(static_cast<int>(N))) % N];
}

void addFill(std::vector<ThemeColor>& out, const Fill& fill) {
    const auto [from, to] = fill.stops();
    out.push_back(from);
    out.push_back(to);
}

template <typename T>
void addIf(std::vector<ThemeColor>& out, const std::optional<T>& value) {
    if (value) {
        if constexpr (std::is_same_v<T, ThemeColor>) {
            out.push_back(*value);
        } else {
            out.push_back(value->color);
        }
    }
}

bool keeps(const StudioEdits& rolled, const Theme& base, const std::unordered_set<ThemeColor>& baseColours) {
    StudioDraft trial(base, base.id + "-surprise", base.name);
    trial.edits = rolled;
    for (const auto& [key, override] : base.overrides) {
        trial.clearedKeys.insert(key);
    }
    const Theme theme = trial.build();
    for (const LegibilityWarning& warning : Legibility::warnings(theme, Legibility::plainName)) {
        if (warning.group) {
            return false;
        }
    }
    for (const ThemeColor& colour : colours(theme)) {
        if (!baseColours.contains(colour) && ColourRules::isAmberOrangeOrCream(colour)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Hues hues(UniformRandom& random) {
    int main = random.below(mainHueDraws);
    if (main >= 10) {
        main += warmHuesSkipped;
    }
    int second = (main + drawn(hueOffsets, random)) % 360;
    while (isWarmHue(second)) {
        second = (second + 60) % 360;
    }
    return {main, second};
}

StudioEdits roll(UniformRandom& random) {
    const Hues hue = hues(random);
    const bool light = random.below(2) != 0;
    const ThemeColor letters =
        light ? StudioPalettes::hsl(hue.main, 45, 93) : StudioPalettes::hsl(hue.main, 22, 24);
    const ThemeColor modifiers =
        light ? StudioPalettes::hsl(hue.main, 40, 74) : StudioPalettes::hsl(hue.main, 25, 16);
    const ThemeColor accent = StudioPalettes::hsl(hue.second, 72, 56);

    StudioEdits edits;
    edits.setLetters(letters);
    edits.setModifiers(modifiers);
    edits.setAccent(accent);
    const CapProfile profile = drawn(rolledProfiles, random);
    edits.setProfile(profile);
    edits.setFont(FontChoice::named(drawn(rolledFonts, random)));
    edits.setPress(drawn(rolledPresses, random));
    edits.setCaseChoice(light ? drawn(lightBoardCases, random) : CaseChoice::darkPlate);
    edits.setLight(drawn(rolledBacklights, random));
    edits.setLegend(StudioPalettes::onText(letters));
    edits.setPlacement(profile == CapProfile::oem ? LegendPlacement::topLeft : LegendPlacement::centre);
    edits.setLightColour(accent);
    return edits;
}

std::vector<ThemeColor> colours(const Theme& theme) {
    std::vector<ThemeColor> out;
    for (const Fill* fill : {&theme.plate.fill, &theme.caps.alpha, &theme.caps.modifier, &theme.caps.accent,
                             &theme.press.fill, &theme.cheatsheet.fill}) {
        addFill(out, *fill);
    }
    for (const ThemeColor& colour :
         {theme.caps.side, theme.legends.alpha, theme.legends.modifier, theme.legends.accent,
          theme.press.legend, theme.lockLight, theme.cheatsheet.label, theme.backlight.colour}) {
        out.push_back(colour);
    }
    addIf(out, theme.plate.shadow);
    if (theme.plate.frame) {
        out.push_back(theme.plate.frame->colour);
    }
    if (theme.plate.grid) {
        out.push_back(theme.plate.grid->colour);
    }
    addIf(out, theme.caps.ring);
    addIf(out, theme.legends.glow);
    addIf(out, theme.press.glow);
    if (theme.mouse) {
        for (const auto* colour :
             {&theme.mouse->left, &theme.mouse->right, &theme.mouse->middle, &theme.mouse->halo}) {
            addIf(out, *colour);
        }
    }
    for (const auto& [key, override] : theme.overrides) {
        if (override.cap) {
            addFill(out, *override.cap);
        }
        addIf(out, override.legend);
    }
    return out;
}

StudioEdits make(const Theme& base, UniformRandom& random) {
    const std::vector<ThemeColor> own = colours(base);
    const std::unordered_set<ThemeColor> baseColours(own.begin(), own.end());
    for (int attempt = 0; attempt < maximumRolls; ++attempt) {
        StudioEdits rolled = roll(random);
        if (keeps(rolled, base, baseColours)) {
            return rolled;
        }
    }
    const Palette& ink = StudioPalettes::palettes().front();
    StudioEdits fallback;
    fallback.setLetters(ink.letters);
    fallback.setModifiers(ink.modifiers);
    fallback.setAccent(ink.accent);
    fallback.setLegend(ink.legend);
    return fallback;
}

}  // namespace orvanta::SurpriseTheme
