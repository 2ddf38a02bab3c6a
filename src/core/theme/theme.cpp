#include "core/theme/theme.h"

#include <algorithm>

#include "core/theme/theme_hashing.h"

namespace orvanta {

namespace {

template <class E, std::size_t N>
std::string_view nameOf(E value, const std::array<std::string_view, N>& names) {
    return names[static_cast<std::size_t>(value)];
}

template <class E, std::size_t N>
std::optional<E> caseNamed(std::string_view text, const std::array<std::string_view, N>& names) {
    for (std::size_t index = 0; index < N; ++index) {
        if (names[index] == text) {
            return static_cast<E>(index);
        }
    }
    return std::nullopt;
}

template <class E, std::size_t N>
std::span<const E, N> casesOf() {
    static const std::array<E, N> cases = [] {
        std::array<E, N> all{};
        for (std::size_t index = 0; index < N; ++index) {
            all[index] = static_cast<E>(index);
        }
        return all;
    }();
    return cases;
}

constexpr std::array<std::string_view, 4> plateMaterialNames{"solid", "frosted", "none", "smoked"};
constexpr std::array<std::string_view, 4> capProfileNames{"flat", "oem", "sa", "low"};
constexpr std::array<std::string_view, 6> legendFontNames{"system", "rounded",     "mono",
                                                          "pixel",  "handwritten", "serif"};
constexpr std::array<std::string_view, 2> legendPlacementNames{"centre", "topLeft"};
constexpr std::array<std::string_view, 4> pressEffectNames{"sink", "glow", "flash", "inkOnly"};
constexpr std::array<std::string_view, 3> pillStyleNames{"light", "dark", "glass"};
constexpr std::array<std::string_view, 3> backlightModeNames{"off", "underglow", "wave"};

}  // namespace

std::string_view rawValue(PlateMaterial value) {
    return nameOf(value, plateMaterialNames);
}
std::string_view rawValue(CapProfile value) {
    return nameOf(value, capProfileNames);
}
std::string_view rawValue(LegendFont value) {
    return nameOf(value, legendFontNames);
}
std::string_view rawValue(LegendPlacement value) {
    return nameOf(value, legendPlacementNames);
}
std::string_view rawValue(PressEffect value) {
    return nameOf(value, pressEffectNames);
}
std::string_view rawValue(PillStyle value) {
    return nameOf(value, pillStyleNames);
}
std::string_view rawValue(BacklightMode value) {
    return nameOf(value, backlightModeNames);
}

std::optional<PlateMaterial> plateMaterialFromRawValue(std::string_view text) {
    return caseNamed<PlateMaterial>(text, plateMaterialNames);
}
std::optional<CapProfile> capProfileFromRawValue(std::string_view text) {
    return caseNamed<CapProfile>(text, capProfileNames);
}
std::optional<LegendFont> legendFontFromRawValue(std::string_view text) {
    return caseNamed<LegendFont>(text, legendFontNames);
}
std::optional<LegendPlacement> legendPlacementFromRawValue(std::string_view text) {
    return caseNamed<LegendPlacement>(text, legendPlacementNames);
}
std::optional<PressEffect> pressEffectFromRawValue(std::string_view text) {
    return caseNamed<PressEffect>(text, pressEffectNames);
}
std::optional<PillStyle> pillStyleFromRawValue(std::string_view text) {
    return caseNamed<PillStyle>(text, pillStyleNames);
}
std::optional<BacklightMode> backlightModeFromRawValue(std::string_view text) {
    return caseNamed<BacklightMode>(text, backlightModeNames);
}

std::span<const PlateMaterial, 4> allPlateMaterials() {
    return casesOf<PlateMaterial, 4>();
}
std::span<const CapProfile, 4> allCapProfiles() {
    return casesOf<CapProfile, 4>();
}
std::span<const LegendFont, 6> allLegendFonts() {
    return casesOf<LegendFont, 6>();
}
std::span<const LegendPlacement, 2> allLegendPlacements() {
    return casesOf<LegendPlacement, 2>();
}
std::span<const PressEffect, 4> allPressEffects() {
    return casesOf<PressEffect, 4>();
}
std::span<const PillStyle, 3> allPillStyles() {
    return casesOf<PillStyle, 3>();
}
std::span<const BacklightMode, 3> allBacklightModes() {
    return casesOf<BacklightMode, 3>();
}

bool SoundPackID::contains(std::string_view id) {
    return std::find(all.begin(), all.end(), id) != all.end();
}

const Theme& Theme::defaults() {
    static const Theme theme{
        .version = currentVersion,
        .id = "untitled",
        .name = "Untitled",
        .family = "Custom",
        .basedOn = std::nullopt,
        .plate = {.fill = Fill::linear(ThemeColor::rgb(0xE9EBEF), ThemeColor::rgb(0xCFD3DA)),
                  .material = PlateMaterial::solid,
                  .padding = 14,
                  .radius = 18,
                  .shadow = Shadow{ThemeColor::rgba(0x050A1E59), 40, 0, 18, {}},
                  .frame = std::nullopt,
                  .grid = std::nullopt,
                  .corners = std::nullopt,
                  .extras = {}},
        .caps = {.profile = CapProfile::oem,
                 .gap = 5,
                 .radius = 6,
                 .depth = 2,
                 .alpha = Fill::solid(ThemeColor::rgb(0xFBFBFD)),
                 .modifier = Fill::solid(ThemeColor::rgb(0xF1F2F5)),
                 .accent = Fill::solid(ThemeColor::rgb(0xF1F2F5)),
                 .side = ThemeColor::rgb(0xB6BBC6),
                 .ring = std::nullopt,
                 .extras = {}},
        .legends = {.font = LegendFont::system,
                    .family = std::nullopt,
                    .weight = 500,
                    .size = 15,
                    .modifierSize = 9.5,
                    .alpha = ThemeColor::rgb(0x2B2F36),
                    .modifier = ThemeColor::rgb(0x4A505A),
                    .accent = ThemeColor::rgb(0x2B2F36),
                    .placement = LegendPlacement::centre,
                    .glow = std::nullopt,
                    .extras = {}},
        .press = {.effect = PressEffect::flash,
                  .fill = Fill::solid(ThemeColor::rgb(0xDFE6F5)),
                  .legend = ThemeColor::rgb(0x1B3FA8),
                  .glow = std::nullopt,
                  .fadeMs = 260,
                  .extras = {}},
        .lockLight = ThemeColor::rgb(0x34C759),
        .pill = PillStyle::light,
        .cheatsheet = {.label = ThemeColor::rgb(0x1F3FAE),
                       .fill = Fill::solid(ThemeColor::rgb(0xEEF2FD)),
                       .extras = {}},
        .backlight = {.mode = BacklightMode::off, .colour = ThemeColor::rgba(0x78A0FF8C), .extras = {}},
        .sound = std::nullopt,
        .mouse = std::nullopt,
        .overrides = {},
        .unknownOverrides = {},
        .extras = {},
        .unread = {},
    };
    return theme;
}

std::size_t PlateFrame::hash() const {
    std::size_t seed = colour.hash();
    themehashing::mix(seed, themehashing::number(width));
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t PlateGrid::hash() const {
    std::size_t seed = colour.hash();
    themehashing::mix(seed, themehashing::number(spacing));
    themehashing::mix(seed, themehashing::number(lineWidth));
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t CornerRadii::hash() const {
    std::size_t seed = 0;
    for (double radius : {topLeft, topRight, bottomRight, bottomLeft}) {
        themehashing::mix(seed, themehashing::number(radius));
    }
    return seed;
}

std::size_t CheatsheetStyle::hash() const {
    std::size_t seed = label.hash();
    themehashing::mix(seed, fill.hash());
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t Backlight::hash() const {
    std::size_t seed = static_cast<std::size_t>(mode);
    themehashing::mix(seed, colour.hash());
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t MouseStyle::hash() const {
    std::size_t seed = 0;
    for (const auto* color : {&left, &right, &middle, &halo}) {
        themehashing::mix(seed, themehashing::optional(*color));
    }
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

std::size_t KeyOverride::hash() const {
    std::size_t seed = themehashing::optional(cap);
    themehashing::mix(seed, themehashing::optional(legend));
    themehashing::mix(seed, themehashing::object(extras));
    return seed;
}

}  // namespace orvanta
