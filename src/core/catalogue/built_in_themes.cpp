#include "core/catalogue/built_in_themes.h"

#include <string_view>
#include <unordered_map>

namespace orvanta::BuiltInThemes {
namespace {

// Every colour is whole bytes over 255, so a built-in theme written to a file reads back equal.
constexpr ThemeColor rgb(std::uint32_t value) {
    return ThemeColor::rgb(value);
}

constexpr ThemeColor rgba(std::uint32_t value) {
    return ThemeColor::rgba(value);
}

Fill solid(ThemeColor color) {
    return Fill::solid(color);
}

Fill twoStop(ThemeColor top, ThemeColor bottom) {
    return Fill::linear(top, bottom);
}

Fill angled(ThemeColor from, ThemeColor to, double degrees) {
    return Fill::make(GradientFill::Linear{degrees}, from, to);
}

Fill radial(ThemeColor from, ThemeColor to, GradientFill::Radial shape) {
    return Fill::make(shape, from, to);
}

Shadow shadow(ThemeColor color, double radius, double x, double y) {
    return Shadow{.color = color, .radius = radius, .x = x, .y = y, .extras = {}};
}

}  // namespace

const Shadow& darkPlateShadow() {
    static const Shadow value = shadow(rgba(0x00000080), 40, 0, 18);
    return value;
}

Fill dish(std::uint32_t centre, std::uint32_t rim) {
    return radial(rgb(centre), rgb(rim), {.centreX = 0.5, .centreY = 0.2, .width = 1.2, .height = 0.9});
}

// The themes below name only what they have: every part they leave out is absent and every map of keys
// not read is empty, which is what a built-in theme must hold.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

const Theme& silver() {
    static const Theme theme{
        .version = 1,
        .id = "silver",
        .name = "Silver",
        .family = "Laptop",
        .plate =
            {
                .fill = twoStop(rgb(0xE9EBEF), rgb(0xCFD3DA)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 2,
                .alpha = solid(rgb(0xFBFBFD)),
                .modifier = solid(rgb(0xF1F2F5)),
                .accent = solid(rgb(0xF1F2F5)),
                .side = rgb(0xB6BBC6),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x2B2F36),
                .modifier = rgb(0x4A505A),
                .accent = rgb(0x2B2F36),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0xDFE6F5)),
                .legend = rgb(0x1B3FA8),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x1F3FAE), .fill = solid(rgb(0xEEF2FD))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& spaceBlack() {
    static const Theme theme{
        .version = 1,
        .id = "space-black",
        .name = "Space Black",
        .family = "Laptop",
        .plate =
            {
                .fill = twoStop(rgb(0x2B2C30), rgb(0x18191B)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000080), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 2,
                .alpha = solid(rgb(0x2C2D31)),
                .modifier = solid(rgb(0x26272B)),
                .accent = solid(rgb(0x26272B)),
                .side = rgb(0x0B0B0D),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xECECEF),
                .modifier = rgb(0xB9BAC0),
                .accent = rgb(0xECECEF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgb(0x3D4351)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x78A0FF73), 10, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xA9BDFF), .fill = solid(rgb(0x2F3548))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& macBookPro() {
    static const Theme theme{
        .version = 1,
        .id = "macbook-pro",
        .name = "Aluminium",
        .family = "Laptop",
        .plate =
            {
                .fill = twoStop(rgb(0xCFD2D8), rgb(0xB3B7BE)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 5,
                .depth = 1,
                .alpha = solid(rgb(0x1B1B1D)),
                .modifier = solid(rgb(0x1B1B1D)),
                .accent = solid(rgb(0x1B1B1D)),
                .side = rgb(0x000000),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xF3F3F5),
                .modifier = rgb(0xD6D6DA),
                .accent = rgb(0xF3F3F5),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0x3A3D45)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xB9C9FF), .fill = solid(rgb(0x252A38))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& midnight() {
    static const Theme theme{
        .version = 1,
        .id = "midnight",
        .name = "Midnight",
        .family = "Laptop",
        .plate =
            {
                .fill = twoStop(rgb(0x202A3C), rgb(0x131926)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 2,
                .alpha = solid(rgb(0x283247)),
                .modifier = solid(rgb(0x232C3F)),
                .accent = solid(rgb(0x232C3F)),
                .side = rgb(0x0D121B),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xD2DBEE),
                .modifier = rgb(0xA7B2C9),
                .accent = rgb(0xD2DBEE),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgb(0x36569A)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x6E96FF8C), 12, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xA9C0FF), .fill = solid(rgb(0x2C3A5A))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& ink() {
    static const Theme theme{
        .version = 1,
        .id = "ink",
        .name = "Ink",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x1E222A)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000080), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0xF1F3F7), rgb(0xE2E6EC)),
                .modifier = twoStop(rgb(0x363E4D), rgb(0x2B323F)),
                .accent = twoStop(rgb(0x4A6CF0), rgb(0x3656D6)),
                .side = rgb(0x0F1218),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0x2C3340),
                .modifier = rgb(0xE9ECF1),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x4A6CF047)),
                .legend = rgb(0x1B2A6B),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x2747C8), .fill = solid(rgb(0xDFE6FF))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& arctic() {
    static const Theme theme{
        .version = 1,
        .id = "arctic",
        .name = "Arctic",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xE3EAF3)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0xFFFFFF), rgb(0xF1F5FA)),
                .modifier = twoStop(rgb(0xD6E7F7), rgb(0xC3D9EF)),
                .accent = twoStop(rgb(0x8BBDE9), rgb(0x6FA6DB)),
                .side = rgb(0x9FB4CC),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0x2A4A6B),
                .modifier = rgb(0x2A4A6B),
                .accent = rgb(0x16324F),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x6FA6DB59)),
                .legend = rgb(0x16324F),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x1D4F86), .fill = solid(rgb(0xDCECFB))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& mint() {
    static const Theme theme{
        .version = 1,
        .id = "mint",
        .name = "Mint",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xCFE9DE)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0xF2FBF7), rgb(0xE2F4EC)),
                .modifier = twoStop(rgb(0xA8DDC6), rgb(0x92CFB4)),
                .accent = twoStop(rgb(0x46B38C), rgb(0x36A07B)),
                .side = rgb(0x7FB9A0),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0x1F4D3D),
                .modifier = rgb(0x1F4D3D),
                .accent = rgb(0x0F3528),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x36A07B4D)),
                .legend = rgb(0x0F3528),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x17694C), .fill = solid(rgb(0xD3F1E4))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& oceanSA() {
    static const Theme theme{
        .version = 1,
        .id = "ocean-sa",
        .name = "Ocean SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x13274A)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0xE3EEFC, 0xC7DBF5),
                .modifier = dish(0x2A4B80, 0x1D3A68),
                .accent = dish(0x4F8CF0, 0x2F6FE0),
                .side = rgb(0x0B1A33),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x1D3A68),
                .modifier = rgb(0xDBE8FB),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x2F6FE052)),
                .legend = rgb(0x0D2550),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x1A4FAE), .fill = solid(rgb(0xD5E5FB))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& carbon() {
    static const Theme theme{
        .version = 1,
        .id = "carbon",
        .name = "Carbon",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x1C1D20)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0x43464C), rgb(0x383B40)),
                .modifier = twoStop(rgb(0x2F3135), rgb(0x26282B)),
                .accent = twoStop(rgb(0x2CC6DC), rgb(0x1AA9BD)),
                .side = rgb(0x111214),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0xE7E9EC),
                .modifier = rgb(0xC9CCD1),
                .accent = rgb(0x05282E),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0x2CC6DC4D)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x2CC6DC73), 8, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x7FE6F3), .fill = solid(rgb(0x2A3B40))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& rose() {
    static const Theme theme{
        .version = 1,
        .id = "rose",
        .name = "Rose",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xF3D3DF)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0xFFF2F6), rgb(0xFBE3EB)),
                .modifier = twoStop(rgb(0xF5BFD1), rgb(0xEDA9C0)),
                .accent = twoStop(rgb(0xE6608F), rgb(0xD24B7B)),
                .side = rgb(0xC98AA1),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0x5A2338),
                .modifier = rgb(0x5A2338),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xD24B7B40)),
                .legend = rgb(0x3D1022),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0xA3264F), .fill = solid(rgb(0xFDE1EA))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& harbour() {
    static const Theme theme{
        .version = 1,
        .id = "harbour",
        .name = "Harbour",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x13274A)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 5,
                .alpha = twoStop(rgb(0xE5EFFC), rgb(0xDAE4F2)),
                .modifier = twoStop(rgb(0x3B598A), rgb(0x28487B)),
                .accent = twoStop(rgb(0x5D95F1), rgb(0x4C86E6)),
                .side = rgb(0x13223A),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 14,
                .modifierSize = 9.5,
                .alpha = rgb(0x1D3A68),
                .modifier = rgb(0xDBE8FB),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::topLeft,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x2F6FE052)),
                .legend = rgb(0x0D2550),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x1A4FAE), .fill = solid(rgb(0xD5E5FB))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& inkSA() {
    static const Theme theme{
        .version = 1,
        .id = "ink-sa",
        .name = "Ink SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x1E222A)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0xF3F4F8, 0xE2E6EC),
                .modifier = dish(0x4E5562, 0x2B323F),
                .accent = dish(0x607EF2, 0x3656D6),
                .side = rgb(0x181C23),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x2C3340),
                .modifier = rgb(0xE9ECF1),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x4A6CF047)),
                .legend = rgb(0x1B2A6B),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x2747C8), .fill = solid(rgb(0xDFE6FF))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& arcticSA() {
    static const Theme theme{
        .version = 1,
        .id = "arctic-sa",
        .name = "Arctic SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xE3EAF3)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0xFFFFFF, 0xF1F5FA),
                .modifier = dish(0xDBEAF8, 0xC3D9EF),
                .accent = dish(0x99C5EC, 0x6FA6DB),
                .side = rgb(0x60686F),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x2A4A6B),
                .modifier = rgb(0x2A4A6B),
                .accent = rgb(0x16324F),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x6FA6DB59)),
                .legend = rgb(0x16324F),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x1D4F86), .fill = solid(rgb(0xDCECFB))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& mintSA() {
    static const Theme theme{
        .version = 1,
        .id = "mint-sa",
        .name = "Mint SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xCFE9DE)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0xF4FBF8, 0xE2F4EC),
                .modifier = dish(0xB2E1CD, 0x92CFB4),
                .accent = dish(0x5CBC9A, 0x36A07B),
                .side = rgb(0x4C6359),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x1F4D3D),
                .modifier = rgb(0x1F4D3D),
                .accent = rgb(0x0F3528),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x36A07B4D)),
                .legend = rgb(0x0F3528),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x17694C), .fill = solid(rgb(0xD3F1E4))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& carbonSA() {
    static const Theme theme{
        .version = 1,
        .id = "carbon-sa",
        .name = "Carbon SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0x1C1D20)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0x5A5C61, 0x383B40),
                .modifier = dish(0x484A4D, 0x26282B),
                .accent = dish(0x45CDE0, 0x1AA9BD),
                .side = rgb(0x151618),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xE7E9EC),
                .modifier = rgb(0xC9CCD1),
                .accent = rgb(0x05282E),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0x2CC6DC4D)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x2CC6DC73), 8, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x7FE6F3), .fill = solid(rgb(0x2A3B40))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& roseSA() {
    static const Theme theme{
        .version = 1,
        .id = "rose-sa",
        .name = "Rose SA",
        .family = "Mechanical",
        .plate =
            {
                .fill = solid(rgb(0xF3D3DF)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::sa,
                .gap = 5,
                .radius = 10,
                .depth = 6,
                .alpha = dish(0xFFF4F7, 0xFBE3EB),
                .modifier = dish(0xF6C7D7, 0xEDA9C0),
                .accent = dish(0xE6608F, 0xD24B7B),
                .side = rgb(0x6E565E),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x5A2338),
                .modifier = rgb(0x5A2338),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xD24B7B40)),
                .legend = rgb(0x3D1022),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0xA3264F), .fill = solid(rgb(0xFDE1EA))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& frosted() {
    static const Theme theme{
        .version = 1,
        .id = "frosted",
        .name = "Frosted",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0xFFFFFF33)),
                .material = PlateMaterial::frosted,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000040), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 1,
                .alpha = solid(rgba(0xFFFFFF99)),
                .modifier = solid(rgba(0xFFFFFF73)),
                .accent = solid(rgba(0xFFFFFF73)),
                .side = rgba(0xFFFFFF40),
                .ring = rgba(0xFFFFFF80),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x18202E),
                .modifier = rgb(0x2A3343),
                .accent = rgb(0x18202E),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFFF2)),
                .legend = rgb(0x0B3BD6),
                .glow = shadow(rgba(0xFFFFFFCC), 12, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::glass,
        .cheatsheet = {.label = rgb(0x0B3BD6), .fill = solid(rgba(0xFFFFFFD9))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& smoked() {
    static const Theme theme{
        .version = 1,
        .id = "smoked",
        .name = "Smoked",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0x12141A61)),
                .material = PlateMaterial::smoked,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000059), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 1,
                .alpha = solid(rgba(0x22252D99)),
                .modifier = solid(rgba(0x1A1C2399)),
                .accent = solid(rgba(0x1A1C2399)),
                .side = rgba(0x00000066),
                .ring = rgba(0xFFFFFF1F),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xEEF1F6),
                .modifier = rgb(0xC3C9D4),
                .accent = rgb(0xEEF1F6),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0x7891C899)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x96AFFF80), 12, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xB8C8FF), .fill = solid(rgba(0x3C465FBF))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& liquidGlass() {
    static const Theme theme{
        .version = 1,
        .id = "liquid-glass",
        .name = "Liquid Glass",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0xFFFFFF14)),
                .material = PlateMaterial::smoked,
                .padding = 14,
                .radius = 26,
                .shadow = shadow(rgba(0x00000040), 50, 0, 20),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 11,
                .depth = 0,
                .alpha = angled(rgba(0xFFFFFF61), rgba(0xFFFFFF14), 160),
                .modifier = angled(rgba(0xFFFFFF4D), rgba(0xFFFFFF0F), 160),
                .accent = angled(rgba(0xFFFFFF4D), rgba(0xFFFFFF0F), 160),
                .side = rgba(0x00000000),
                .ring = rgba(0xFFFFFF73),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xFFFFFF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
                .glow = shadow(rgba(0x00000059), 2, 0, 1),
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFF80)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0xC8E1FFD9), 16, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::glass,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = solid(rgba(0xFFFFFF14))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& clearAcrylic() {
    static const Theme theme{
        .version = 1,
        .id = "clear-acrylic",
        .name = "Clear Acrylic",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0xFFFFFF0F)),
                .material = PlateMaterial::smoked,
                .padding = 14,
                .radius = 18,
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 3,
                .alpha = solid(rgba(0xFFFFFF1F)),
                .modifier = solid(rgba(0xFFFFFF14)),
                .accent = solid(rgba(0xFFFFFF14)),
                .side = rgba(0xFFFFFF33),
                .ring = rgba(0xFFFFFF4D),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xE6ECFF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xFFFFFF59)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::glass,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = solid(rgba(0xFFFFFF14))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& seaGlass() {
    static const Theme theme{
        .version = 1,
        .id = "sea-glass",
        .name = "Sea Glass",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0xD2F5EE38)),
                .material = PlateMaterial::frosted,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000040), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 1,
                .alpha = solid(rgba(0xE2FAF594)),
                .modifier = solid(rgba(0xD6F4EE75)),
                .accent = solid(rgba(0xD6F4EE75)),
                .side = rgba(0xFFFFFF40),
                .ring = rgba(0xFFFFFF80),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x0F3B36),
                .modifier = rgb(0x1D4A44),
                .accent = rgb(0x0F3B36),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFFF2)),
                .legend = rgb(0x0A6A5C),
                .glow = shadow(rgba(0xB4FFEECC), 12, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::glass,
        .cheatsheet = {.label = rgb(0x0A6A5C), .fill = solid(rgba(0xFFFFFFD9))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& amethyst() {
    static const Theme theme{
        .version = 1,
        .id = "amethyst",
        .name = "Amethyst",
        .family = "Glass",
        .plate =
            {
                .fill = solid(rgba(0x2816486B)),
                .material = PlateMaterial::smoked,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000059), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 1,
                .alpha = solid(rgba(0x4A2C7694)),
                .modifier = solid(rgba(0x38205E99)),
                .accent = solid(rgba(0x9664E69E)),
                .side = rgba(0x00000066),
                .ring = rgba(0xDCC8FF2E),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xF1E9FF),
                .modifier = rgb(0xD9CCF5),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xBE96FF8C)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0xB48CFF99), 14, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xE6D9FF), .fill = solid(rgba(0x5C3E8CC7))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& synthwave() {
    static const Theme theme{
        .version = 1,
        .id = "synthwave",
        .name = "Synthwave",
        .family = "Neon",
        .plate =
            {
                .fill = twoStop(rgb(0x2A0F45), rgb(0x140724)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x0000008C), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 3,
                .alpha = solid(rgb(0x2B1048)),
                .modifier = solid(rgb(0x220C3A)),
                .accent = solid(rgb(0xFF2FA8)),
                .side = rgb(0x0B0316),
            },
        .legends =
            {
                .font = LegendFont::mono,
                .weight = 500,
                .size = 14,
                .modifierSize = 9,
                .alpha = rgb(0xFF6FD8),
                .modifier = rgb(0x5CE1FF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
                .glow = shadow(rgba(0xFF6FD8B3), 6, 0, 0),
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgb(0xFF2FA8)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0xFF2FA8CC), 18, 0, 0),
                .fadeMs = 520,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x5CE1FF), .fill = solid(rgb(0x3A1460))},
        .backlight = {.mode = BacklightMode::underglow, .colour = rgba(0xFF2FA8CC)},
    };
    return theme;
}

const Theme& cyber() {
    static const Theme theme{
        .version = 1,
        .id = "cyber",
        .name = "Cyber",
        .family = "Neon",
        .plate =
            {
                .fill = solid(rgb(0x0A0E13)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000099), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 3,
                .depth = 2,
                .alpha = solid(rgb(0x0F161E)),
                .modifier = solid(rgb(0x0C1218)),
                .accent = solid(rgb(0x0C1218)),
                .side = rgb(0x020406),
                .ring = rgba(0x00F0FF59),
            },
        .legends =
            {
                .font = LegendFont::mono,
                .weight = 500,
                .size = 14,
                .modifierSize = 8.5,
                .alpha = rgb(0x00F0FF),
                .modifier = rgb(0x00B8C4),
                .accent = rgb(0xFF2BD6),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgb(0x00F0FF)),
                .legend = rgb(0x00161A),
                .glow = shadow(rgba(0x00F0FFBF), 16, 0, 0),
                .fadeMs = 420,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xFF6BE4), .fill = solid(rgb(0x16222C))},
        .backlight = {.mode = BacklightMode::wave, .colour = rgba(0x00F0FFBF)},
    };
    return theme;
}

const Theme& matrix() {
    static const Theme theme{
        .version = 1,
        .id = "matrix",
        .name = "Matrix",
        .family = "Neon",
        .plate =
            {
                .fill = solid(rgb(0x020604)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000099), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 4,
                .depth = 1,
                .alpha = solid(rgb(0x06120A)),
                .modifier = solid(rgb(0x050F08)),
                .accent = solid(rgb(0x050F08)),
                .side = rgb(0x000000),
                .ring = rgba(0x39FF6A33),
            },
        .legends =
            {
                .font = LegendFont::mono,
                .weight = 500,
                .size = 14,
                .modifierSize = 8.5,
                .alpha = rgb(0x39FF6A),
                .modifier = rgb(0x2BC552),
                .accent = rgb(0x39FF6A),
                .placement = LegendPlacement::centre,
                .glow = shadow(rgba(0x39FF6A99), 5, 0, 0),
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgb(0x0F3A1C)),
                .legend = rgb(0xC9FFD8),
                .glow = shadow(rgba(0x39FF6A99), 14, 0, 0),
                .fadeMs = 900,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xA6FFBD), .fill = solid(rgb(0x0C2414))},
        .backlight = {.mode = BacklightMode::wave, .colour = rgba(0x39FF6A99)},
    };
    return theme;
}

const Theme& grid() {
    static const Theme theme{
        .version = 1,
        .id = "grid",
        .name = "Grid",
        .family = "Neon",
        .plate =
            {
                .fill = solid(rgb(0x05070D)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x00000099), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 4,
                .depth = 0,
                .alpha = solid(rgba(0x3FB6FF0A)),
                .modifier = solid(rgba(0x3FB6FF0A)),
                .accent = solid(rgba(0x3FB6FF0A)),
                .side = rgba(0x00000000),
                .ring = rgb(0x3FB6FF),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 400,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xBFE6FF),
                .modifier = rgb(0x8FD0FF),
                .accent = rgb(0xBFE6FF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0x3FB6FF59)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x3FB6FFE6), 14, 0, 0),
                .fadeMs = 600,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xBFE6FF), .fill = solid(rgba(0x3FB6FF29))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& wireframe() {
    static const Theme theme{
        .version = 1,
        .id = "wireframe",
        .name = "Wireframe",
        .family = "Minimal",
        .plate =
            {
                .fill = solid(rgba(0x00000000)),
                .material = PlateMaterial::none,
                .padding = 6,
                .radius = 18,
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 6,
                .depth = 0,
                .alpha = solid(rgba(0x0C0E128C)),
                .modifier = solid(rgba(0x0C0E128C)),
                .accent = solid(rgba(0x0C0E128C)),
                .side = rgba(0x00000000),
                .ring = rgba(0xFFFFFFCC),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 400,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xFFFFFF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xFFFFFF47)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::glass,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = solid(rgba(0x0C0E12B8))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& blueprint() {
    static const Theme theme{
        .version = 1,
        .id = "blueprint",
        .name = "Blueprint",
        .family = "Minimal",
        .plate =
            {
                .fill = solid(rgb(0x1D4F9C)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 6,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
                .grid = PlateGrid{rgba(0xFFFFFF12), 12, 1, {}},
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 3,
                .depth = 0,
                .alpha = solid(rgba(0x00000000)),
                .modifier = solid(rgba(0x00000000)),
                .accent = solid(rgba(0x00000000)),
                .side = rgba(0x00000000),
                .ring = rgba(0xFFFFFFB3),
            },
        .legends =
            {
                .font = LegendFont::mono,
                .weight = 400,
                .size = 13,
                .modifierSize = 8.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xDCE8FF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xFFFFFF3D)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = solid(rgba(0xFFFFFF24))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& monoInk() {
    static const Theme theme{
        .version = 1,
        .id = "mono-ink",
        .name = "Mono Ink",
        .family = "Minimal",
        .plate =
            {
                .fill = solid(rgb(0xFFFFFF)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 10,
                .frame = PlateFrame{rgb(0x111111), 2, {}},
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 4,
                .depth = 0,
                .alpha = solid(rgb(0xFFFFFF)),
                .modifier = solid(rgb(0xFFFFFF)),
                .accent = solid(rgb(0xFFFFFF)),
                .side = rgba(0x00000000),
                .ring = rgb(0x111111),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 700,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x111111),
                .modifier = rgb(0x111111),
                .accent = rgb(0x111111),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0x111111)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 120,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x111111), .fill = solid(rgb(0xECECEC))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& paperWhite() {
    static const Theme theme{
        .version = 1,
        .id = "paper-white",
        .name = "Paper White",
        .family = "Minimal",
        .plate =
            {
                .fill = solid(rgb(0xF6F7F9)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E40), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 9,
                .depth = 3,
                .alpha = solid(rgb(0xFFFFFF)),
                .modifier = solid(rgb(0xFFFFFF)),
                .accent = solid(rgb(0xFFFFFF)),
                .side = rgb(0xD6DAE2),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 400,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x3A404B),
                .modifier = rgb(0x6A717E),
                .accent = rgb(0x3A404B),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0xEEF1F6)),
                .legend = rgb(0x2C5BFF),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x2C5BFF), .fill = solid(rgb(0xEEF2FF))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& lavender() {
    static const Theme theme{
        .version = 1,
        .id = "lavender",
        .name = "Lavender",
        .family = "Colour",
        .plate =
            {
                .fill = solid(rgb(0xE4DCF8)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 4,
                .alpha = twoStop(rgb(0xF7F3FF), rgb(0xECE5FD)),
                .modifier = twoStop(rgb(0xDDD1F8), rgb(0xCFC0F3)),
                .accent = twoStop(rgb(0x9B7CF0), rgb(0x8462E2)),
                .side = rgb(0xAB9AD6),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x3F2F6E),
                .modifier = rgb(0x3F2F6E),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0x8462E24D)),
                .legend = rgb(0x24164F),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x5A3FC0), .fill = solid(rgb(0xECE4FF))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& aurora() {
    static const Theme theme{
        .version = 1,
        .id = "aurora",
        .name = "Aurora",
        .family = "Colour",
        .plate =
            {
                .fill = angled(rgb(0x1B2A4A), rgb(0x122036), 135),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 3,
                .alpha = angled(rgb(0x1F9E90), rgb(0x3A64D8), 135),
                .modifier = angled(rgb(0x3FA6B8), rgb(0x3F63C8), 135),
                .accent = angled(rgb(0xFFFFFF), rgb(0xD9E6FF), 135),
                .side = rgb(0x0D1830),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xEAF2FF),
                .accent = rgb(0x1B2A4A),
                .placement = LegendPlacement::centre,
                .glow = shadow(rgba(0x00000040), 2, 0, 1),
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFF73)),
                .legend = rgb(0x0D1830),
                .glow = shadow(rgba(0x5FE0D099), 14, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = angled(rgb(0x2F8798), rgb(0x2F4FAE), 135)},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& forest() {
    static const Theme theme{
        .version = 1,
        .id = "forest",
        .name = "Forest",
        .family = "Colour",
        .plate =
            {
                .fill = solid(rgb(0x18261E)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 7,
                .depth = 4,
                .alpha = twoStop(rgb(0x34513F), rgb(0x2C4636)),
                .modifier = twoStop(rgb(0x26392D), rgb(0x203027)),
                .accent = twoStop(rgb(0x86C697), rgb(0x72B585)),
                .side = rgb(0x0C140F),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 500,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xDCE9DF),
                .modifier = rgb(0xB5CBBB),
                .accent = rgb(0x12261A),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0x86C69759)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x86C69773), 10, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xBFE6C9), .fill = solid(rgb(0x2A4434))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& ocean() {
    static const Theme theme{
        .version = 1,
        .id = "ocean",
        .name = "Ocean",
        .family = "Colour",
        .plate =
            {
                .fill = twoStop(rgb(0x0E3A5C), rgb(0x082841)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 3,
                .alpha = twoStop(rgb(0x2D7FC1), rgb(0x1F6AA8)),
                .modifier = twoStop(rgb(0x1A5486), rgb(0x144670)),
                .accent = twoStop(rgb(0x36C2D9), rgb(0x22A8C0)),
                .side = rgb(0x06223A),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xDCEBFA),
                .accent = rgb(0x06303A),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFF59)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0x36C2D98C), 12, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xBFE9F5), .fill = solid(rgb(0x164E7A))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& cottonCandy() {
    static const Theme theme{
        .version = 1,
        .id = "cotton-candy",
        .name = "Cotton Candy",
        .family = "Colour",
        .plate =
            {
                .fill = solid(rgb(0xF4E8F7)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x050A1E40), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 9,
                .depth = 4,
                .alpha = twoStop(rgb(0xFFF5FB), rgb(0xFCE8F3)),
                .modifier = twoStop(rgb(0xDCEBFF), rgb(0xC9DDFB)),
                .accent = twoStop(rgb(0xF7A8D0), rgb(0xEE8FC0)),
                .side = rgb(0xD2B3CC),
            },
        .legends =
            {
                .font = LegendFont::rounded,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0x5B2A4E),
                .modifier = rgb(0x24406B),
                .accent = rgb(0x4A1036),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xEE8FC04D)),
                .legend = rgb(0x3A0E2C),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::light,
        .cheatsheet = {.label = rgb(0x8E2A6A), .fill = solid(rgb(0xFBE3F1))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& dusk() {
    static const Theme theme{
        .version = 1,
        .id = "dusk",
        .name = "Dusk",
        .family = "Colour",
        .plate =
            {
                .fill = angled(rgb(0x2A1B4A), rgb(0x1A1433), 135),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = darkPlateShadow(),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 3,
                .alpha = angled(rgb(0x6E4BD8), rgb(0x3E5BD9), 135),
                .modifier = angled(rgb(0x4A3596), rgb(0x2E3F96), 135),
                .accent = angled(rgb(0xD158B4), rgb(0x9E4FD6), 135),
                .side = rgb(0x120C26),
            },
        .legends =
            {
                .font = LegendFont::system,
                .weight = 600,
                .size = 15,
                .modifierSize = 9.5,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xE6E2FF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::glow,
                .fill = solid(rgba(0xFFFFFF4D)),
                .legend = rgb(0xFFFFFF),
                .glow = shadow(rgba(0xD158B48C), 14, 0, 0),
                .fadeMs = 260,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xF0D9FF), .fill = solid(rgb(0x3B2A70))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& terminal() {
    static const Theme theme{
        .version = 1,
        .id = "terminal",
        .name = "Terminal",
        .family = "Fun",
        .plate =
            {
                .fill = solid(rgb(0x111316)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 18,
                .shadow = shadow(rgba(0x0000008C), 40, 0, 18),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 4,
                .depth = 2,
                .alpha = solid(rgb(0x1B1E22)),
                .modifier = solid(rgb(0x17191C)),
                .accent = solid(rgb(0x17191C)),
                .side = rgb(0x060708),
            },
        .legends =
            {
                .font = LegendFont::mono,
                .weight = 400,
                .size = 14,
                .modifierSize = 8.5,
                .alpha = rgb(0xD6DBE1),
                .modifier = rgb(0x8B939E),
                .accent = rgb(0xD6DBE1),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0xD6DBE1)),
                .legend = rgb(0x111316),
                .fadeMs = 0,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xD6DBE1), .fill = solid(rgb(0x2A2E34))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& pixel() {
    static const Theme theme{
        .version = 1,
        .id = "pixel",
        .name = "Pixel",
        .family = "Fun",
        .plate =
            {
                .fill = solid(rgb(0x141A45)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 0,
                .shadow = shadow(rgba(0x00000073), 0, 8, 8),
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 0,
                .depth = 4,
                .alpha = solid(rgb(0x3B4CCA)),
                .modifier = solid(rgb(0x2A368F)),
                .accent = solid(rgb(0xE85D9C)),
                .side = rgb(0x11174A),
            },
        .legends =
            {
                .font = LegendFont::pixel,
                .weight = 400,
                .size = 12,
                .modifierSize = 7,
                .alpha = rgb(0xFFFFFF),
                .modifier = rgb(0xDFE4FF),
                .accent = rgb(0xFFFFFF),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0x7CF0FF)),
                .legend = rgb(0x11174A),
                .fadeMs = 0,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x7CF0FF), .fill = solid(rgb(0x24308A))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& handheld() {
    static const Theme theme{
        .version = 1,
        .id = "handheld",
        .name = "Handheld",
        .family = "Fun",
        .plate =
            {
                .fill = solid(rgb(0x2E4A2E)),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 14,
                .shadow = shadow(rgba(0x050A1E59), 40, 0, 18),
                .corners = CornerRadii{14, 14, 36, 14},
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 5,
                .depth = 3,
                .alpha = solid(rgb(0x9BBC0F)),
                .modifier = solid(rgb(0x8BAC0F)),
                .accent = solid(rgb(0x306230)),
                .side = rgb(0x1E3A1E),
            },
        .legends =
            {
                .font = LegendFont::pixel,
                .weight = 400,
                .size = 12,
                .modifierSize = 7,
                .alpha = rgb(0x0F380F),
                .modifier = rgb(0x0F380F),
                .accent = rgb(0xC7E07A),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgb(0x306230)),
                .legend = rgb(0xC7E07A),
                .fadeMs = 120,
            },
        .lockLight = lockLightOnLight,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0x0F380F), .fill = solid(rgb(0xB4D23A))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

const Theme& chalkboard() {
    static const Theme theme{
        .version = 1,
        .id = "chalkboard",
        .name = "Chalkboard",
        .family = "Fun",
        .plate =
            {
                .fill = radial(rgb(0x2A3A31), rgb(0x18221D), {0.3, 0.2, 1.2, 1.2}),
                .material = PlateMaterial::solid,
                .padding = 14,
                .radius = 6,
                .shadow = darkPlateShadow(),
                .frame = PlateFrame{rgb(0x3A3F45), 6, {}},
            },
        .caps =
            {
                .profile = CapProfile::oem,
                .gap = 5,
                .radius = 8,
                .depth = 0,
                .alpha = solid(rgba(0xFFFFFF08)),
                .modifier = solid(rgba(0xFFFFFF08)),
                .accent = solid(rgba(0xFFFFFF08)),
                .side = rgba(0x00000000),
                .ring = rgba(0xFFFFFF80),
            },
        .legends =
            {
                .font = LegendFont::handwritten,
                .weight = 600,
                .size = 21,
                .modifierSize = 13,
                .alpha = rgb(0xF2F5F0),
                .modifier = rgb(0xDFE5DC),
                .accent = rgb(0xF2F5F0),
                .placement = LegendPlacement::centre,
            },
        .press =
            {
                .effect = PressEffect::flash,
                .fill = solid(rgba(0xFFFFFF33)),
                .legend = rgb(0xFFFFFF),
                .fadeMs = 500,
            },
        .lockLight = lockLightOnDark,
        .pill = PillStyle::dark,
        .cheatsheet = {.label = rgb(0xFFFFFF), .fill = solid(rgba(0xFFFFFF1F))},
        .backlight = {.mode = BacklightMode::off, .colour = rgba(0x78A0FF8C)},
    };
    return theme;
}

#pragma GCC diagnostic pop

const std::vector<Theme>& all() {
    static const std::vector<Theme> themes{
        silver(),   spaceBlack(), macBookPro(), midnight(), ink(),         arctic(),       mint(),
        oceanSA(),  carbon(),     rose(),       harbour(),  inkSA(),       arcticSA(),     mintSA(),
        carbonSA(), roseSA(),     frosted(),    smoked(),   liquidGlass(), clearAcrylic(), seaGlass(),
        amethyst(), synthwave(),  cyber(),      matrix(),   grid(),        wireframe(),    blueprint(),
        monoInk(),  paperWhite(), lavender(),   aurora(),   forest(),      ocean(),        cottonCandy(),
        dusk(),     terminal(),   pixel(),      handheld(), chalkboard(),
    };
    return themes;
}

const std::vector<Theme>& welcome() {
    static const std::vector<Theme> themes{spaceBlack(), silver(),    ink(),
                                           frosted(),    synthwave(), paperWhite()};
    return themes;
}

const Theme* theme(std::string_view id) {
    // Keys view the ids inside all(), which lives as long as the program.
    static const std::unordered_map<std::string_view, const Theme*> byID = [] {
        std::unordered_map<std::string_view, const Theme*> map;
        for (const Theme& entry : all())
            map.try_emplace(entry.id, &entry);  // the first theme with an id keeps it
        return map;
    }();
    auto found = byID.find(id);
    return found == byID.end() ? nullptr : found->second;
}

std::vector<Theme> themes(std::string_view inFamily) {
    std::vector<Theme> result;
    for (const Theme& entry : all()) {
        if (entry.family == inFamily)
            result.push_back(entry);
    }
    return result;
}

}  // namespace orvanta::BuiltInThemes
