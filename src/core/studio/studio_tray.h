#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/keys/key_id.h"
#include "core/studio/key_group.h"
#include "core/studio/studio_edits.h"
#include "core/studio/studio_palettes.h"
#include "core/theme/theme.h"

namespace orvanta {

// What the stage shows.
enum class StudioPreview : std::uint8_t { keyboard, pill, both };
// The backdrop behind the stage.
enum class StudioBackground : std::uint8_t { desktop, lightApp, darkApp, video };
// The part of a key a per-key colour goes to.
enum class KeyColourPart : std::uint8_t { keycap, legend };
// The tray's tabs, in the order the tray shows them.
enum class StudioTab : std::uint8_t { caps, colours, legends, press, light, plate, pill, sound };
enum class TraySlider : std::uint8_t { corners, depth, legendSize, fadeOut, caseCorners };
enum class TrayWell : std::uint8_t { letters, modifiers, accent, legend, light };

// Raw values read back by exact, case-sensitive match. The plate tab's raw value is "case".
std::string_view rawValue(StudioPreview value);
std::string_view rawValue(StudioBackground value);
std::string_view rawValue(KeyColourPart value);
std::string_view rawValue(StudioTab value);
std::string_view rawValue(TraySlider value);
std::string_view rawValue(TrayWell value);
std::optional<StudioPreview> studioPreviewFromRawValue(std::string_view text);
std::optional<StudioBackground> studioBackgroundFromRawValue(std::string_view text);
std::optional<KeyColourPart> keyColourPartFromRawValue(std::string_view text);
std::optional<StudioTab> studioTabFromRawValue(std::string_view text);
std::optional<TraySlider> traySliderFromRawValue(std::string_view text);
std::optional<TrayWell> trayWellFromRawValue(std::string_view text);
// The symbol image name of a tab's button.
std::string_view symbol(StudioTab tab);
std::span<const StudioPreview, 3> allStudioPreviews();
std::span<const StudioBackground, 4> allStudioBackgrounds();
std::span<const StudioTab, 8> allStudioTabs();
std::span<const TraySlider, 5> allTraySliders();
std::span<const TrayWell, 5> allTrayWells();

// What the stage has selected: one key, or a group's keys on the current board.
struct StudioSelection {
    std::vector<KeyID> keys;
    std::string title;
    std::optional<KeyGroup> group;
    bool operator==(const StudioSelection&) const = default;
};

// One pickable tile of the tray.
struct TrayTile {
    struct OtherFont {
        bool operator==(const OtherFont&) const = default;
    };
    // A sound pack id, or none for no sound.
    struct Sound {
        std::optional<std::string> id;
        bool operator==(const Sound&) const = default;
    };
    std::variant<CapProfile, Palette, FontChoice, OtherFont, LegendPlacement, PressChoice, BacklightMode,
                 NamedColour, CaseChoice, PillStyle, Sound>
        value;

    static TrayTile profile(CapProfile p) { return {p}; }
    static TrayTile palette(Palette p) { return {std::move(p)}; }
    static TrayTile font(FontChoice f) { return {std::move(f)}; }
    static TrayTile otherFont() { return {OtherFont{}}; }
    static TrayTile placement(LegendPlacement p) { return {p}; }
    static TrayTile press(PressChoice c) { return {c}; }
    static TrayTile light(BacklightMode m) { return {m}; }
    static TrayTile lightColour(NamedColour c) { return {std::move(c)}; }
    static TrayTile plate(CaseChoice c) { return {c}; }
    static TrayTile pill(PillStyle s) { return {s}; }
    static TrayTile sound(std::optional<std::string> id) { return {Sound{std::move(id)}}; }

    bool operator==(const TrayTile&) const = default;
};

// The tab's tiles in display order, made on each call from the Studio's tables.
std::vector<TrayTile> tabTiles(StudioTab tab);
// The sliders and colour wells the tab shows, in display order.
std::vector<TraySlider> tabSliders(StudioTab tab);
std::vector<TrayWell> tabWells(StudioTab tab);

// A slider's range, grid and unit ("pt" or "ms").
struct SliderRange {
    double lower = 0;
    double upper = 0;
    double step = 1;
    std::string_view unit;
};
SliderRange sliderRange(TraySlider slider);
// Put on the slider's grid (counted from the lower end, halves away from zero) and into its range.
// None for a value that is not finite: it has no place on the grid, and the slider keeps its value.
std::optional<double> snapped(TraySlider slider, double value);
// The value rounded to a whole number, a space and the unit: "12 pt", "400 ms".
std::string shownValue(TraySlider slider, double value);
// A whole number for the slider's texts; 0 for a value that is not finite, clamped far beyond any range.
long long wholeValue(double value);

// What a slider reads in a built theme, and what it writes into the edits (false when refused).
double sliderValue(TraySlider slider, const Theme& theme);
bool setSlider(StudioEdits& edits, TraySlider slider, double value);
// What a well writes into the edits (false when refused).
bool setWell(StudioEdits& edits, TrayWell well, const ThemeColor& colour);

}  // namespace orvanta
