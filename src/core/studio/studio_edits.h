#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// The case around the keys that the Studio's tray offers; StudioPalettes::plate gives its plate.
enum class CaseChoice : std::uint8_t { aluminium, darkPlate, frostedGlass, noCase };
// The press effects of the same names.
enum class PressChoice : std::uint8_t { sink, glow, flash, inkOnly };

// Raw values are the case names, read back by exact, case-sensitive match.
std::string_view rawValue(CaseChoice value);
std::string_view rawValue(PressChoice value);
std::optional<CaseChoice> caseChoiceFromRawValue(std::string_view text);
std::optional<PressChoice> pressChoiceFromRawValue(std::string_view text);
std::span<const CaseChoice, 4> allCaseChoices();
std::span<const PressChoice, 4> allPressChoices();

// The legend typeface: one of the six named faces, or an installed font by its exact family name.
struct FontChoice {
    struct Installed {
        std::string family;
        bool operator==(const Installed&) const = default;
    };
    std::variant<LegendFont, Installed> value = LegendFont::system;

    static FontChoice named(LegendFont font) { return {font}; }
    static FontChoice installed(std::string family) { return {Installed{std::move(family)}}; }

    // What the draft writes into the theme: a named face with no family, or an installed font as the
    // system face with that family.
    std::pair<LegendFont, std::optional<std::string>> face() const;
    // The named face, or none for an installed font.
    std::optional<LegendFont> namedFont() const;

    std::size_t hash() const;
    bool operator==(const FontChoice&) const = default;
};

// One key's painted colours; an absent one leaves what the theme and the picks give the key.
struct ColourOverride {
    std::optional<ThemeColor> cap;
    std::optional<ThemeColor> legend;

    std::size_t hash() const;
    bool operator==(const ColourOverride&) const = default;
};

// Every whole-theme choice made in the Studio's tray, each optional: an absent choice keeps the base
// theme's value. Lengths are points for a 46-point key, as in Theme. Numbers and colours are taken as
// given, except that a value that is not finite is refused (its setter answers false and the choice
// keeps what it held): such a value has no byte and could not be written to a theme file.
class StudioEdits {
public:
    // The two levels of the sound choice: absent keeps the base's sound; present but empty names no
    // sound pack; present with a text names that pack.
    using SoundChoice = std::optional<std::optional<std::string>>;

    const std::optional<CapProfile>& profile() const { return profile_; }
    const std::optional<ThemeColor>& letters() const { return letters_; }
    const std::optional<ThemeColor>& modifiers() const { return modifiers_; }
    const std::optional<ThemeColor>& accent() const { return accent_; }
    const std::optional<ThemeColor>& legend() const { return legend_; }
    const std::optional<double>& corners() const { return corners_; }
    const std::optional<double>& depth() const { return depth_; }
    const std::optional<double>& legendSize() const { return legendSize_; }
    const std::optional<double>& fadeMs() const { return fadeMs_; }
    const std::optional<double>& caseCorners() const { return caseCorners_; }
    const std::optional<FontChoice>& font() const { return font_; }
    const std::optional<LegendPlacement>& placement() const { return placement_; }
    const std::optional<PressChoice>& press() const { return press_; }
    const std::optional<CaseChoice>& caseChoice() const { return caseChoice_; }
    const std::optional<BacklightMode>& light() const { return light_; }
    const std::optional<ThemeColor>& lightColour() const { return lightColour_; }
    const std::optional<PillStyle>& pill() const { return pill_; }
    const SoundChoice& sound() const { return sound_; }

    void setProfile(std::optional<CapProfile> value) { profile_ = value; }
    bool setLetters(std::optional<ThemeColor> value) { return setColour(letters_, value); }
    bool setModifiers(std::optional<ThemeColor> value) { return setColour(modifiers_, value); }
    bool setAccent(std::optional<ThemeColor> value) { return setColour(accent_, value); }
    bool setLegend(std::optional<ThemeColor> value) { return setColour(legend_, value); }
    bool setCorners(std::optional<double> value) { return setNumber(corners_, value); }
    bool setDepth(std::optional<double> value) { return setNumber(depth_, value); }
    bool setLegendSize(std::optional<double> value) { return setNumber(legendSize_, value); }
    bool setFadeMs(std::optional<double> value) { return setNumber(fadeMs_, value); }
    bool setCaseCorners(std::optional<double> value) { return setNumber(caseCorners_, value); }
    void setFont(std::optional<FontChoice> value) { font_ = std::move(value); }
    void setPlacement(std::optional<LegendPlacement> value) { placement_ = value; }
    void setPress(std::optional<PressChoice> value) { press_ = value; }
    void setCaseChoice(std::optional<CaseChoice> value) { caseChoice_ = value; }
    void setLight(std::optional<BacklightMode> value) { light_ = value; }
    bool setLightColour(std::optional<ThemeColor> value) { return setColour(lightColour_, value); }
    void setPill(std::optional<PillStyle> value) { pill_ = value; }
    void setSound(SoundChoice value) { sound_ = std::move(value); }

    // No choice at all has been made.
    bool isEmpty() const { return *this == StudioEdits{}; }

    bool operator==(const StudioEdits&) const = default;

private:
    static bool setColour(std::optional<ThemeColor>& field, const std::optional<ThemeColor>& value);
    static bool setNumber(std::optional<double>& field, std::optional<double> value);

    std::optional<CapProfile> profile_;
    std::optional<ThemeColor> letters_;
    std::optional<ThemeColor> modifiers_;
    std::optional<ThemeColor> accent_;
    std::optional<ThemeColor> legend_;
    std::optional<double> corners_;
    std::optional<double> depth_;
    std::optional<double> legendSize_;
    std::optional<double> fadeMs_;
    std::optional<double> caseCorners_;
    std::optional<FontChoice> font_;
    std::optional<LegendPlacement> placement_;
    std::optional<PressChoice> press_;
    std::optional<CaseChoice> caseChoice_;
    std::optional<BacklightMode> light_;
    std::optional<ThemeColor> lightColour_;
    std::optional<PillStyle> pill_;
    SoundChoice sound_;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::FontChoice> {
    std::size_t operator()(const orvanta::FontChoice& value) const { return value.hash(); }
};

template <>
struct std::hash<orvanta::ColourOverride> {
    std::size_t operator()(const orvanta::ColourOverride& value) const { return value.hash(); }
};
