#include "core/studio/studio_tray.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvanta {

namespace {

constexpr std::array<std::string_view, 3> studioPreviewNames{"keyboard", "pill", "both"};
constexpr std::array<StudioPreview, 3> studioPreviewOrder{StudioPreview::keyboard, StudioPreview::pill,
                                                          StudioPreview::both};
constexpr std::array<std::string_view, 4> studioBackgroundNames{"desktop", "lightApp", "darkApp", "video"};
constexpr std::array<StudioBackground, 4> studioBackgroundOrder{
    StudioBackground::desktop, StudioBackground::lightApp, StudioBackground::darkApp,
    StudioBackground::video};
constexpr std::array<std::string_view, 2> keyColourPartNames{"keycap", "legend"};
constexpr std::array<std::string_view, 8> studioTabNames{"caps",  "colours", "legends", "press",
                                                         "light", "case",    "pill",    "sound"};
constexpr std::array<StudioTab, 8> studioTabOrder{StudioTab::caps,  StudioTab::colours, StudioTab::legends,
                                                  StudioTab::press, StudioTab::light,   StudioTab::plate,
                                                  StudioTab::pill,  StudioTab::sound};
constexpr std::array<std::string_view, 5> traySliderNames{"corners", "depth", "legendSize", "fadeOut",
                                                          "caseCorners"};
constexpr std::array<TraySlider, 5> traySliderOrder{TraySlider::corners, TraySlider::depth,
                                                    TraySlider::legendSize, TraySlider::fadeOut,
                                                    TraySlider::caseCorners};
constexpr std::array<std::string_view, 5> trayWellNames{"letters", "modifiers", "accent", "legend", "light"};
constexpr std::array<TrayWell, 5> trayWellOrder{TrayWell::letters, TrayWell::modifiers, TrayWell::accent,
                                                TrayWell::legend, TrayWell::light};

template <typename Enum, std::size_t N>
std::optional<Enum> trayCaseNamed(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<Enum>(i);
    return std::nullopt;
}

// Halves away from zero, as every Studio number is rounded.
double roundedAway(double value) {
    return std::round(value);
}

}  // namespace

std::string_view rawValue(StudioPreview value) {
    return studioPreviewNames[static_cast<std::size_t>(value)];
}
std::string_view rawValue(StudioBackground value) {
    return studioBackgroundNames[static_cast<std::size_t>(value)];
}
std::string_view rawValue(KeyColourPart value) {
    return keyColourPartNames[static_cast<std::size_t>(value)];
}
std::string_view rawValue(StudioTab value) {
    return studioTabNames[static_cast<std::size_t>(value)];
}
std::string_view symbol(StudioTab tab) {
    static constexpr std::array<std::string_view, 8> symbols{
        "keyboard", "paintpalette",           "textformat", "arrow.down.to.line",
        "sun.max",  "rectangle.inset.filled", "capsule",    "waveform"};
    return symbols[static_cast<std::size_t>(tab)];
}
std::string_view rawValue(TraySlider value) {
    return traySliderNames[static_cast<std::size_t>(value)];
}
std::string_view rawValue(TrayWell value) {
    return trayWellNames[static_cast<std::size_t>(value)];
}
std::optional<StudioPreview> studioPreviewFromRawValue(std::string_view text) {
    return trayCaseNamed<StudioPreview>(text, studioPreviewNames);
}
std::optional<StudioBackground> studioBackgroundFromRawValue(std::string_view text) {
    return trayCaseNamed<StudioBackground>(text, studioBackgroundNames);
}
std::optional<KeyColourPart> keyColourPartFromRawValue(std::string_view text) {
    return trayCaseNamed<KeyColourPart>(text, keyColourPartNames);
}
std::optional<StudioTab> studioTabFromRawValue(std::string_view text) {
    return trayCaseNamed<StudioTab>(text, studioTabNames);
}
std::optional<TraySlider> traySliderFromRawValue(std::string_view text) {
    return trayCaseNamed<TraySlider>(text, traySliderNames);
}
std::optional<TrayWell> trayWellFromRawValue(std::string_view text) {
    return trayCaseNamed<TrayWell>(text, trayWellNames);
}
std::span<const StudioPreview, 3> allStudioPreviews() {
    return studioPreviewOrder;
}
std::span<const StudioBackground, 4> allStudioBackgrounds() {
    return studioBackgroundOrder;
}
std::span<const StudioTab, 8> allStudioTabs() {
    return studioTabOrder;
}
std::span<const TraySlider, 5> allTraySliders() {
    return traySliderOrder;
}
std::span<const TrayWell, 5> allTrayWells() {
    return trayWellOrder;
}

std::vector<TrayTile> tabTiles(StudioTab tab) {
    std::vector<TrayTile> tiles;
    switch (tab) {
        case StudioTab::caps:
            for (CapProfile p : {CapProfile::flat, CapProfile::oem, CapProfile::sa, CapProfile::low})
                tiles.push_back(TrayTile::profile(p));
            break;
        case StudioTab::colours:
            for (const Palette& p : StudioPalettes::palettes())
                tiles.push_back(TrayTile::palette(p));
            break;
        case StudioTab::legends:
            for (LegendFont f : allLegendFonts())
                tiles.push_back(TrayTile::font(FontChoice::named(f)));
            tiles.push_back(TrayTile::otherFont());
            tiles.push_back(TrayTile::placement(LegendPlacement::centre));
            tiles.push_back(TrayTile::placement(LegendPlacement::topLeft));
            break;
        case StudioTab::press:
            for (PressChoice c : allPressChoices())
                tiles.push_back(TrayTile::press(c));
            break;
        case StudioTab::light:
            for (BacklightMode m : allBacklightModes())
                tiles.push_back(TrayTile::light(m));
            for (const NamedColour& c : StudioPalettes::lightSwatches())
                tiles.push_back(TrayTile::lightColour(c));
            break;
        case StudioTab::plate:
            for (CaseChoice c : allCaseChoices())
                tiles.push_back(TrayTile::plate(c));
            break;
        case StudioTab::pill:
            for (PillStyle s : {PillStyle::light, PillStyle::dark, PillStyle::glass})
                tiles.push_back(TrayTile::pill(s));
            break;
        case StudioTab::sound:
            for (std::string_view id : SoundPackID::all)
                tiles.push_back(TrayTile::sound(std::string(id)));
            tiles.push_back(TrayTile::sound(std::nullopt));
            break;
    }
    return tiles;
}

std::vector<TraySlider> tabSliders(StudioTab tab) {
    switch (tab) {
        case StudioTab::caps:
            return {TraySlider::corners, TraySlider::depth};
        case StudioTab::legends:
            return {TraySlider::legendSize};
        case StudioTab::press:
            return {TraySlider::fadeOut};
        case StudioTab::plate:
            return {TraySlider::caseCorners};
        default:
            return {};
    }
}

std::vector<TrayWell> tabWells(StudioTab tab) {
    switch (tab) {
        case StudioTab::colours:
            return {TrayWell::letters, TrayWell::modifiers, TrayWell::accent};
        case StudioTab::legends:
            return {TrayWell::legend};
        case StudioTab::light:
            return {TrayWell::light};
        default:
            return {};
    }
}

SliderRange sliderRange(TraySlider slider) {
    switch (slider) {
        case TraySlider::corners:
            return {0, 16, 1, "pt"};
        case TraySlider::depth:
            return {0, 8, 1, "pt"};
        case TraySlider::legendSize:
            return {11, 22, 1, "pt"};
        case TraySlider::fadeOut:
            return {0, 1200, 20, "ms"};
        case TraySlider::caseCorners:
            return {0, 30, 1, "pt"};
    }
    return {};
}

std::optional<double> snapped(TraySlider slider, double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    const SliderRange r = sliderRange(slider);
    const double n = roundedAway((value - r.lower) / r.step);
    const double result = n * r.step + r.lower;
    if (result <= r.lower)
        return r.lower;
    if (result > r.upper)
        return r.upper;
    return result;
}

long long wholeValue(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<long long>(std::clamp(roundedAway(value), -1e15, 1e15));
}

std::string shownValue(TraySlider slider, double value) {
    return std::to_string(wholeValue(value)) + " " + std::string(sliderRange(slider).unit);
}

double sliderValue(TraySlider slider, const Theme& theme) {
    switch (slider) {
        case TraySlider::corners:
            return theme.caps.radius;
        case TraySlider::depth:
            return theme.caps.depth;
        case TraySlider::legendSize:
            return theme.legends.size;
        case TraySlider::fadeOut:
            return theme.press.fadeMs;
        case TraySlider::caseCorners:
            return theme.plate.radius;
    }
    return 0;
}

bool setSlider(StudioEdits& edits, TraySlider slider, double value) {
    switch (slider) {
        case TraySlider::corners:
            return edits.setCorners(value);
        case TraySlider::depth:
            return edits.setDepth(value);
        case TraySlider::legendSize:
            return edits.setLegendSize(value);
        case TraySlider::fadeOut:
            return edits.setFadeMs(value);
        case TraySlider::caseCorners:
            return edits.setCaseCorners(value);
    }
    return false;
}

bool setWell(StudioEdits& edits, TrayWell well, const ThemeColor& colour) {
    switch (well) {
        case TrayWell::letters:
            return edits.setLetters(colour);
        case TrayWell::modifiers:
            return edits.setModifiers(colour);
        case TrayWell::accent:
            return edits.setAccent(colour);
        case TrayWell::legend:
            return edits.setLegend(colour);
        case TrayWell::light:
            return edits.setLightColour(colour);
    }
    return false;
}

}  // namespace orvanta
