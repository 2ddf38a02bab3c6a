#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/studio/studio_edits.h"
#include "core/studio/studio_palettes.h"
#include "core/theme/fill.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// What a small tray keycap does: loop one press effect, take part in a backlight wave starting `delay`
// seconds late, or stand still.
struct MiniCapMotion {
    struct Press {
        PressChoice choice = PressChoice::sink;
        bool operator==(const Press&) const = default;
    };
    struct Wave {
        double delay = 0;
        bool operator==(const Wave&) const = default;
    };
    struct None {
        bool operator==(const None&) const = default;
    };
    std::variant<None, Press, Wave> value;

    static MiniCapMotion press(PressChoice choice) { return {Press{choice}}; }
    static MiniCapMotion wave(double delay) { return {Wave{delay}}; }
    static MiniCapMotion none() { return {None{}}; }
    bool isPress(PressChoice choice) const;
    bool isWave() const { return std::holds_alternative<Wave>(value); }
    bool isNone() const { return std::holds_alternative<None>(value); }
    bool operator==(const MiniCapMotion&) const = default;
};

// One small keycap of the tray's tile art, in points.
struct MiniCapSpec {
    double width = 0;
    double height = 0;
    std::string legend;
    double fontSize = 10.5;
    Fill fill = Fill::solid({});
    ThemeColor legendColour;
    std::optional<ThemeColor> ring;
    std::optional<ThemeColor> side;
    double radius = 0;
    double sideDepth = 0;
    LegendFont font = LegendFont::system;
    std::optional<std::string> family;
    int weight = 500;
    LegendPlacement placement = LegendPlacement::centre;
    std::optional<ThemeColor> glow;
    MiniCapMotion motion;
    ThemeColor accent;
    ThemeColor light;

    // Room kept round the face on every side for the glows.
    static constexpr double margin = 12;
    bool operator==(const MiniCapSpec&) const = default;
};

// The draft-wide look every tile's keycaps are made from.
struct MiniCapStyle {
    Fill letters = Fill::solid({});
    Fill modifiers = Fill::solid({});
    Fill accent = Fill::solid({});
    ThemeColor legend;
    ThemeColor modifierLegend;
    ThemeColor accentLegend;
    std::optional<ThemeColor> ring;
    ThemeColor side;
    double corners = 0;
    double depth = 0;
    LegendFont font = LegendFont::system;
    std::optional<std::string> family;
    int weight = 500;
    ThemeColor pressAccent;
    ThemeColor light;

    MiniCapStyle() = default;
    MiniCapStyle(const Theme& theme, const ThemeColor& pressAccent);
    bool operator==(const MiniCapStyle&) const = default;
};

// The parts of a small keycap that its motion moves.
enum class MiniCapPart : std::uint8_t { body, side, glow, flash, legendRest, legendPressed };
enum class MiniCapProperty : std::uint8_t { translationY, opacity };

// One moving value: its rest and pressed values.
struct MiniCapChange {
    MiniCapPart part = MiniCapPart::body;
    MiniCapProperty property = MiniCapProperty::opacity;
    double rest = 0;
    double pressed = 0;
    bool operator==(const MiniCapChange&) const = default;
};

// What the cap's press motion moves. The legend's changes need both legend pictures, which an empty legend
// and a motion without a pressed ink do not have.
std::vector<MiniCapChange> miniCapChanges(const MiniCapSpec& spec);
// Whether the cap has a pressed legend picture: a flash turns it white, an ink press to the accent.
bool miniCapHasPressedLegend(const MiniCapSpec& spec);

// One loop of the press motion: rest for 0.4 of its 1.6 seconds, ease to the pressed value by 0.5, hold to
// 0.7, ease back by 1. `elapsed` counts from the loop's start; before it (a wave's delay) the rest value
// shows. The easing of each stretch is the caller's: `eased` maps 0…1 progress.
struct MiniCapLoop {
    static constexpr double duration = 1.6;
    static constexpr std::array<double, 5> keyTimes{0, 0.4, 0.5, 0.7, 1};
    // The progress from rest (0) to pressed (1) at `elapsed` seconds.
    template <typename Ease>
    static double progress(double elapsed, Ease eased);
    // The value between rest and pressed for a progress.
    static double value(const MiniCapChange& change, double progress) {
        return change.rest + (change.pressed - change.rest) * progress;
    }
};

// The tile art's fixed colours and the keycaps of palette and backlight tiles.
namespace TrayArt {
inline constexpr ThemeColor stroke{233 / 255.0, 234 / 255.0, 238 / 255.0, 1};
inline constexpr ThemeColor silhouette{1, 1, 1, 26 / 255.0};
inline constexpr ThemeColor baseLine = ThemeColor::rgba(0x5B5D68FF);
inline constexpr ThemeColor flashLegend{1, 1, 1, 1};
inline constexpr ThemeColor unused{0, 0, 0, 1};

// "A", "Ctrl" and "↩" in the palette's letter, modifier and accent colours.
std::vector<MiniCapSpec> paletteCaps(const Palette& palette, const MiniCapStyle& style);
// Five blank caps lit as the mode lights them; a wave starts in the middle and spreads outwards.
std::vector<MiniCapSpec> lightCaps(BacklightMode mode, const MiniCapStyle& style);
// The one cap of a placement tile ("A", still) and of a press tile ("K", pressing).
MiniCapSpec placementCap(LegendPlacement placement, const MiniCapStyle& style);
MiniCapSpec pressCap(PressChoice choice, const MiniCapStyle& style);
}  // namespace TrayArt

template <typename Ease>
double MiniCapLoop::progress(double elapsed, Ease eased) {
    if (!(elapsed > 0))
        return 0;
    double t = elapsed / duration;
    t -= static_cast<double>(static_cast<long long>(t));
    if (t < keyTimes[1])
        return 0;
    if (t < keyTimes[2])
        return eased((t - keyTimes[1]) / (keyTimes[2] - keyTimes[1]));
    if (t < keyTimes[3])
        return 1;
    return 1 - eased((t - keyTimes[3]) / (keyTimes[4] - keyTimes[3]));
}

}  // namespace orvanta
