#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "core/theme/theme_color.h"

namespace orvanta {

// The resolved colours of one cap. The spans hold every opaque colour a face can show, so that a legend
// is judged against the worst of them, not against one average.
struct KeyColours {
    // One opaque colour standing for the cap face over the plate.
    ThemeColor cap;
    ThemeColor legend;
    ThemeColor pressedCap;
    ThemeColor pressedLegend;
    std::vector<ThemeColor> capSpan;
    std::vector<ThemeColor> pressedSpan;

    KeyColours() = default;
    // A missing span is the one colour that stands for that face.
    KeyColours(ThemeColor cap, ThemeColor legend, ThemeColor pressedCap, ThemeColor pressedLegend,
               std::optional<std::vector<ThemeColor>> capSpan = std::nullopt,
               std::optional<std::vector<ThemeColor>> pressedSpan = std::nullopt)
        : cap(cap),
          legend(legend),
          pressedCap(pressedCap),
          pressedLegend(pressedLegend),
          capSpan(capSpan ? std::move(*capSpan) : std::vector<ThemeColor>{cap}),
          pressedSpan(pressedSpan ? std::move(*pressedSpan) : std::vector<ThemeColor>{pressedCap}) {}

    bool operator==(const KeyColours&) const = default;
};

}  // namespace orvanta
