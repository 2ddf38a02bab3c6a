#include "core/studio/studio_edits.h"

#include <array>
#include <cmath>

#include "core/theme/theme_hashing.h"

namespace orvanta {

namespace {

constexpr std::array<CaseChoice, 4> caseChoiceOrder{CaseChoice::aluminium, CaseChoice::darkPlate,
                                                    CaseChoice::frostedGlass, CaseChoice::noCase};
constexpr std::array<std::string_view, 4> caseChoiceNames{"aluminium", "darkPlate", "frostedGlass", "noCase"};
constexpr std::array<PressChoice, 4> pressChoiceOrder{PressChoice::sink, PressChoice::glow,
                                                      PressChoice::flash, PressChoice::inkOnly};
constexpr std::array<std::string_view, 4> pressChoiceNames{"sink", "glow", "flash", "inkOnly"};

// The case number of an installed font, after the six named faces.
constexpr std::size_t installedCaseNumber = 6;

template <typename Enum, std::size_t N>
std::optional<Enum> studioChoiceNamed(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == text) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

bool isFiniteColour(const ThemeColor& colour) {
    return std::isfinite(colour.r) && std::isfinite(colour.g) && std::isfinite(colour.b) &&
           std::isfinite(colour.a);
}

}  // namespace

std::string_view rawValue(CaseChoice value) {
    return caseChoiceNames[static_cast<std::size_t>(value)];
}

std::string_view rawValue(PressChoice value) {
    return pressChoiceNames[static_cast<std::size_t>(value)];
}

std::optional<CaseChoice> caseChoiceFromRawValue(std::string_view text) {
    return studioChoiceNamed<CaseChoice>(text, caseChoiceNames);
}

std::optional<PressChoice> pressChoiceFromRawValue(std::string_view text) {
    return studioChoiceNamed<PressChoice>(text, pressChoiceNames);
}

std::span<const CaseChoice, 4> allCaseChoices() {
    return caseChoiceOrder;
}

std::span<const PressChoice, 4> allPressChoices() {
    return pressChoiceOrder;
}

std::pair<LegendFont, std::optional<std::string>> FontChoice::face() const {
    if (const auto* installed = std::get_if<Installed>(&value)) {
        return {LegendFont::system, installed->family};
    }
    return {std::get<LegendFont>(value), std::nullopt};
}

std::optional<LegendFont> FontChoice::namedFont() const {
    if (const auto* font = std::get_if<LegendFont>(&value)) {
        return *font;
    }
    return std::nullopt;
}

std::size_t FontChoice::hash() const {
    if (const auto* installed = std::get_if<Installed>(&value)) {
        std::size_t seed = installedCaseNumber;
        themehashing::mix(seed, std::hash<std::string>{}(installed->family));
        return seed;
    }
    return static_cast<std::size_t>(std::get<LegendFont>(value));
}

std::size_t ColourOverride::hash() const {
    std::size_t seed = themehashing::optional(cap);
    themehashing::mix(seed, themehashing::optional(legend));
    return seed;
}

bool StudioEdits::setColour(std::optional<ThemeColor>& field, const std::optional<ThemeColor>& value) {
    if (value && !isFiniteColour(*value)) {
        return false;
    }
    field = value;
    return true;
}

bool StudioEdits::setNumber(std::optional<double>& field, std::optional<double> value) {
    if (value && !std::isfinite(*value)) {
        return false;
    }
    field = value;
    return true;
}

}  // namespace orvanta
