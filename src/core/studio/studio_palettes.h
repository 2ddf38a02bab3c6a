#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/studio/studio_edits.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// A named set of the Studio's four main colours: letter, modifier and accent caps, and the legends.
struct Palette {
    std::string name;
    ThemeColor letters;
    ThemeColor modifiers;
    ThemeColor accent;
    ThemeColor legend;
    bool operator==(const Palette&) const = default;
};

struct NamedColour {
    std::string name;
    ThemeColor colour;
    bool operator==(const NamedColour&) const = default;
};

// The key-cap depth and corner radius, in points for a 46-point key, that go with a profile.
struct CapShape {
    double depth = 0;
    double corners = 0;
    bool operator==(const CapShape&) const = default;
};

// A legend size and the modifier legends' size, in points.
struct LegendSizes {
    double size = 0;
    double modifierSize = 0;
    bool operator==(const LegendSizes&) const = default;
};

// The Studio's fixed colour vocabulary and colour arithmetic. The tables are made once, on first use
// from any thread, and never change. Colour arithmetic is on bytes: a channel becomes round(c × 255)
// with halves away from zero, a derived byte is floor(x + 0.5) clamped to 0…255; a channel or value that
// is not finite counts as 0, so no arithmetic here ever converts one into an integer.
namespace StudioPalettes {

// The tray's twelve palettes, "Ink" first.
const std::vector<Palette>& palettes();
// The colour popover's sixteen swatches, "White" first.
const std::vector<NamedColour>& swatches();
// The backlight tiles: the swatches from "Blue" on (the first five are greys and white).
std::vector<NamedColour> lightSwatches();
const std::map<CapProfile, CapShape>& profileShapes();
// The sizes of the six named faces.
const std::map<LegendFont, LegendSizes>& fontSizes();
// An installed font takes the system face's sizes.
LegendSizes sizes(const FontChoice& font);
// The plate of a case choice: no frame, grid or per-corner radii.
PlateStyle plate(CaseChoice choice);

// A lighter (amount 0 to 1, toward white) or darker (−1 to 0, toward black) shade on whole bytes;
// alpha passes through unchanged.
ThemeColor shade(const ThemeColor& colour, double amount);
// The dark ink #1D2128 on a colour whose relative luminance is above 0.42, else the light ink #F4F6FA.
ThemeColor onText(const ThemeColor& colour);
// Hue in degrees, saturation and lightness in percent; each channel on whole bytes, opaque.
ThemeColor hsl(double hue, double saturation, double lightness);

// The colour nearest to `start` on the way to `target` whose contrast with every surface reaches
// `minimum`: `start` itself (unrounded) when it already does; the target is replaced by black or white,
// whichever reads better, when it does not reach the minimum itself. Unless `start` is amber, orange or
// cream, no such colour is offered. Remembered in a memo shared by every thread (at most 64 answers,
// emptied whole when full).
ThemeColor readable(const ThemeColor& start, const ThemeColor& target,
                    const std::vector<ThemeColor>& surfaces, double minimum);
// The same search without the memo.
ThemeColor workedOutReadable(const ThemeColor& start, const ThemeColor& target,
                             const std::vector<ThemeColor>& surfaces, double minimum);

// Byte arithmetic shared with the Studio's other colour rules.
// round(channel × 255), halves away from zero; not clamped; 0 when not finite.
double channelByte(double channel);
// floor(value + 0.5) clamped to 0…255; 0 when not finite.
double derivedByte(double value);

}  // namespace StudioPalettes
}  // namespace orvanta
