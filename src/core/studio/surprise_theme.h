#pragma once
#include <utility>
#include <vector>

#include "core/studio/studio_edits.h"
#include "core/studio/uniform_random.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// Rolls random Studio choices: a light or dark board, related hues, a profile, a typeface, a press
// effect, a case and a backlight. A roll is kept only when the theme it makes has no legibility warning
// for a key group and brings in no amber, orange or cream colour the base did not already have. Every
// draw comes from the generator the caller passes in; nothing here keeps state.
namespace SurpriseTheme {

inline constexpr int maximumRolls = 20;

struct Hues {
    int main = 0;
    int second = 0;
    bool operator==(const Hues&) const = default;
};

// The choices for a draft over `base`: the first acceptable roll of at most maximumRolls, else the
// colours of the "Ink" palette with nothing else chosen.
StudioEdits make(const Theme& base, UniformRandom& random);
// One random set of choices.
StudioEdits roll(UniformRandom& random);
// Two draws: a main hue and a second one, whole degrees, neither from 10 to 68.
Hues hues(UniformRandom& random);
// Every colour a theme paints with, both ends of every fill; repeats allowed.
std::vector<ThemeColor> colours(const Theme& theme);

}  // namespace SurpriseTheme
}  // namespace orvanta
