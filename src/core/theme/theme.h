#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme_color.h"
#include "core/theme/theme_error.h"

namespace orvanta {

enum class PlateMaterial : std::uint8_t { solid, frosted, none, smoked };
enum class CapProfile : std::uint8_t { flat, oem, sa, low };
enum class LegendFont : std::uint8_t { system, rounded, mono, pixel, handwritten, serif };
enum class LegendPlacement : std::uint8_t { centre, topLeft };
enum class PressEffect : std::uint8_t { sink, glow, flash, inkOnly };
enum class PillStyle : std::uint8_t { light, dark, glass };
enum class BacklightMode : std::uint8_t { off, underglow, wave };

// Raw values are the case names; reading one back is an exact, case-sensitive match.
std::string_view rawValue(PlateMaterial value);
std::string_view rawValue(CapProfile value);
std::string_view rawValue(LegendFont value);
std::string_view rawValue(LegendPlacement value);
std::string_view rawValue(PressEffect value);
std::string_view rawValue(PillStyle value);
std::string_view rawValue(BacklightMode value);
std::optional<PlateMaterial> plateMaterialFromRawValue(std::string_view text);
std::optional<CapProfile> capProfileFromRawValue(std::string_view text);
std::optional<LegendFont> legendFontFromRawValue(std::string_view text);
std::optional<LegendPlacement> legendPlacementFromRawValue(std::string_view text);
std::optional<PressEffect> pressEffectFromRawValue(std::string_view text);
std::optional<PillStyle> pillStyleFromRawValue(std::string_view text);
std::optional<BacklightMode> backlightModeFromRawValue(std::string_view text);
std::span<const PlateMaterial, 4> allPlateMaterials();
std::span<const CapProfile, 4> allCapProfiles();
std::span<const LegendFont, 6> allLegendFonts();
std::span<const LegendPlacement, 2> allLegendPlacements();
std::span<const PressEffect, 4> allPressEffects();
std::span<const PillStyle, 3> allPillStyles();
std::span<const BacklightMode, 3> allBacklightModes();

// The key-sound packs a theme may name, in the order of the presentation settings' packs.
namespace SoundPackID {
inline constexpr std::array<std::string_view, 6> all{"linear", "fennick",    "clicky",
                                                     "thock",  "typewriter", "laptop"};
bool contains(std::string_view id);
}  // namespace SoundPackID

// Every length below is in points for a key Theme::referenceUnit points wide. Every part that is a
// JSON object in the theme file keeps the keys its reader did not take in `extras`, so a theme read
// and written again keeps them.

struct PlateFrame {
    ThemeColor colour;
    double width = 0;
    JSONObject extras;

    // Nothing when the value is not a frame (no "color", or no finite numeric "width").
    static std::expected<std::optional<PlateFrame>, ThemeError> read(const JSONValue& json,
                                                                     std::string_view path);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const PlateFrame&) const = default;
};

struct PlateGrid {
    ThemeColor colour;
    double spacing = 0;
    double lineWidth = 0;
    JSONObject extras;

    // Nothing when the value is not a grid (no "color", or a missing or non-finite number).
    static std::expected<std::optional<PlateGrid>, ThemeError> read(const JSONValue& json,
                                                                    std::string_view path);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const PlateGrid&) const = default;
};

struct CornerRadii {
    double topLeft = 0;
    double topRight = 0;
    double bottomRight = 0;
    double bottomLeft = 0;

    // An array of exactly four finite numbers, each clamped; anything else is nothing.
    static std::optional<CornerRadii> read(const JSONValue& json);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const CornerRadii&) const = default;
};

struct PlateStyle {
    Fill fill;
    PlateMaterial material = PlateMaterial::solid;
    double padding = 0;
    double radius = 0;
    std::optional<Shadow> shadow;
    std::optional<PlateFrame> frame;
    std::optional<PlateGrid> grid;
    // When present, used instead of radius.
    std::optional<CornerRadii> corners;
    JSONObject extras;

    // Reads the members a file gives, taking the others from defaults; values not taken as the file
    // held them are added to unread. Only a colour that cannot be read is refused.
    static std::expected<PlateStyle, ThemeError> read(const std::optional<JSONValue>& json,
                                                      std::string_view path, const PlateStyle& defaults,
                                                      UnreadValues& unread);
    JSONValue json() const;
    bool operator==(const PlateStyle&) const = default;
};

struct CapStyle {
    CapProfile profile = CapProfile::oem;
    double gap = 0;
    double radius = 0;
    double depth = 0;
    Fill alpha;
    Fill modifier;
    Fill accent;
    ThemeColor side;
    std::optional<ThemeColor> ring;
    JSONObject extras;

    static std::expected<CapStyle, ThemeError> read(const std::optional<JSONValue>& json,
                                                    std::string_view path, const CapStyle& defaults,
                                                    UnreadValues& unread);
    JSONValue json() const;
    bool operator==(const CapStyle&) const = default;
};

struct LegendStyle {
    LegendFont font = LegendFont::system;
    // An installed font family, at most ThemeLimits::maxFontFamilyLength characters.
    std::optional<std::string> family;
    std::int64_t weight = 500;
    double size = 0;
    double modifierSize = 0;
    ThemeColor alpha;
    ThemeColor modifier;
    ThemeColor accent;
    LegendPlacement placement = LegendPlacement::centre;
    std::optional<Shadow> glow;
    JSONObject extras;

    static std::expected<LegendStyle, ThemeError> read(const std::optional<JSONValue>& json,
                                                       std::string_view path, const LegendStyle& defaults,
                                                       UnreadValues& unread);
    JSONValue json() const;
    bool operator==(const LegendStyle&) const = default;
};

struct PressStyle {
    PressEffect effect = PressEffect::flash;
    Fill fill;
    ThemeColor legend;
    std::optional<Shadow> glow;
    double fadeMs = 0;
    JSONObject extras;

    static std::expected<PressStyle, ThemeError> read(const std::optional<JSONValue>& json,
                                                      std::string_view path, const PressStyle& defaults,
                                                      UnreadValues& unread);
    JSONValue json() const;
    bool operator==(const PressStyle&) const = default;
};

struct CheatsheetStyle {
    ThemeColor label;
    Fill fill;
    JSONObject extras;

    static std::expected<CheatsheetStyle, ThemeError> read(const std::optional<JSONValue>& json,
                                                           std::string_view path,
                                                           const CheatsheetStyle& defaults,
                                                           UnreadValues& unread);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const CheatsheetStyle&) const = default;
};

struct Backlight {
    BacklightMode mode = BacklightMode::off;
    ThemeColor colour;
    JSONObject extras;

    static std::expected<Backlight, ThemeError> read(const std::optional<JSONValue>& json,
                                                     std::string_view path, const Backlight& defaults,
                                                     UnreadValues& unread);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const Backlight&) const = default;
};

// Pointer-effect colours; an absent one leaves the effect's own colour in force.
struct MouseStyle {
    std::optional<ThemeColor> left;
    std::optional<ThemeColor> right;
    std::optional<ThemeColor> middle;
    std::optional<ThemeColor> halo;
    JSONObject extras;

    // Nothing when the value is not an object; any member but a colour text is refused.
    static std::expected<std::optional<MouseStyle>, ThemeError> read(const JSONValue& json,
                                                                     std::string_view path);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const MouseStyle&) const = default;
};

struct KeyOverride {
    std::optional<Fill> cap;
    std::optional<ThemeColor> legend;
    JSONObject extras;

    static std::expected<KeyOverride, ThemeError> read(const JSONValue& json, std::string_view path,
                                                       UnreadValues& unread);
    JSONValue json() const;
    std::size_t hash() const;
    bool operator==(const KeyOverride&) const = default;
};

// One complete look of the overlay.
struct Theme {
    static constexpr std::int64_t currentVersion = 1;
    // The key size, in points, for which every theme length is given.
    static constexpr double referenceUnit = 46.0;

    // The version the theme was read as, written back unchanged.
    std::int64_t version = currentVersion;
    std::string id;
    std::string name;
    std::string family;
    std::optional<std::string> basedOn;
    PlateStyle plate;
    CapStyle caps;
    LegendStyle legends;
    PressStyle press;
    ThemeColor lockLight;
    PillStyle pill = PillStyle::light;
    CheatsheetStyle cheatsheet;
    Backlight backlight;
    // One of SoundPackID::all.
    std::optional<std::string> sound;
    std::optional<MouseStyle> mouse;
    std::map<KeyID, KeyOverride> overrides;
    // Members of "overrides" not read as per-key overrides, written back unchanged.
    JSONObject unknownOverrides;
    JSONObject extras;
    // Values not taken as the file held them, by dotted path, restored on writing while the theme
    // still holds what was used in their place.
    UnreadValues unread;

    // The values a theme file's missing members take: an unnamed light theme, not the catalogue's
    // default theme.
    static const Theme& defaults();

    // Reads a theme file's root object. Refused only for a value that is not an object, a version below
    // 1, a colour that cannot be read or a missing name; the first refusal met is the one answered.
    static std::expected<Theme, ThemeError> fromJSON(const JSONValue& json);
    // The theme file's root object, with the unread values restored.
    JSONValue json() const;

    bool operator==(const Theme&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::PlateFrame> {
    std::size_t operator()(const orvanta::PlateFrame& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::PlateGrid> {
    std::size_t operator()(const orvanta::PlateGrid& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::CornerRadii> {
    std::size_t operator()(const orvanta::CornerRadii& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::CheatsheetStyle> {
    std::size_t operator()(const orvanta::CheatsheetStyle& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::Backlight> {
    std::size_t operator()(const orvanta::Backlight& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::MouseStyle> {
    std::size_t operator()(const orvanta::MouseStyle& value) const { return value.hash(); }
};
template <>
struct std::hash<orvanta::KeyOverride> {
    std::size_t operator()(const orvanta::KeyOverride& value) const { return value.hash(); }
};
