#include "core/catalogue/built_in_themes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/theme/theme_codec.h"
#include "core/theme/theme_limits.h"

namespace orvanta {

inline void PrintTo(const ThemeColor& color, std::ostream* os) {
    *os << color.hex();
}
inline void PrintTo(const Fill& fill, std::ostream* os) {
    *os << fill.json().compactText();
}
inline void PrintTo(const Shadow& shadow, std::ostream* os) {
    *os << shadow.json().compactText();
}
inline void PrintTo(const Theme& theme, std::ostream* os) {
    *os << theme.json().compactText();
}

namespace {

constexpr ThemeColor rgb(std::uint32_t value) {
    return ThemeColor::rgb(value);
}
constexpr ThemeColor rgba(std::uint32_t value) {
    return ThemeColor::rgba(value);
}

const Theme& builtIn(std::string_view id) {
    const Theme* found = BuiltInThemes::theme(id);
    if (found != nullptr)
        return *found;
    ADD_FAILURE() << "no built-in theme " << id;
    static const Theme missing;
    return missing;
}

std::vector<std::string> idsOf(const std::vector<Theme>& themes) {
    std::vector<std::string> ids;
    for (const Theme& theme : themes)
        ids.push_back(theme.id);
    return ids;
}

const std::vector<std::string> catalogueOrder{
    "silver",    "space-black", "macbook-pro", "midnight", "ink",          "arctic",        "mint",
    "ocean-sa",  "carbon",      "rose",        "harbour",  "ink-sa",       "arctic-sa",     "mint-sa",
    "carbon-sa", "rose-sa",     "frosted",     "smoked",   "liquid-glass", "clear-acrylic", "sea-glass",
    "amethyst",  "synthwave",   "cyber",       "matrix",   "grid",         "wireframe",     "blueprint",
    "mono-ink",  "paper-white", "lavender",    "aurora",   "forest",       "ocean",         "cotton-candy",
    "dusk",      "terminal",    "pixel",       "handheld", "chalkboard",
};

TEST(BuiltInThemes, AllInCatalogueOrderEachFoundByItsID) {
    const auto& all = BuiltInThemes::all();
    EXPECT_EQ(idsOf(all), catalogueOrder);
    std::set<std::string> seen;
    for (const Theme& theme : all) {
        EXPECT_TRUE(seen.insert(theme.id).second) << theme.id;
        EXPECT_TRUE(ThemeLimits::isValidID(theme.id)) << theme.id;
        EXPECT_FALSE(ThemeLimits::isMineID(theme.id)) << theme.id;
        const Theme* found = BuiltInThemes::theme(theme.id);
        ASSERT_NE(found, nullptr) << theme.id;
        EXPECT_EQ(*found, theme);
    }
}

TEST(BuiltInThemes, LookupIsExact) {
    for (std::string_view id : {"Space-Black", " space-black", "space-black ", "spaceblack", "",
                                "mine-1a2b3c4d", "Apple", "untitled"})
        EXPECT_EQ(BuiltInThemes::theme(id), nullptr) << "'" << id << "'";
    ASSERT_NE(BuiltInThemes::theme(BuiltInThemes::defaultID), nullptr);
    EXPECT_EQ(*BuiltInThemes::theme(BuiltInThemes::defaultID), BuiltInThemes::spaceBlack());
    EXPECT_EQ(BuiltInThemes::defaultID, "space-black");
}

TEST(BuiltInThemes, FamiliesPartitionTheCatalogue) {
    const std::vector<std::size_t> sizes{4, 12, 6, 4, 4, 6, 4};
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < BuiltInThemes::families.size(); ++i) {
        const auto family = BuiltInThemes::themes(BuiltInThemes::families[i]);
        EXPECT_EQ(family.size(), sizes[i]) << BuiltInThemes::families[i];
        for (const Theme& theme : family)
            joined.push_back(theme.id);
    }
    EXPECT_EQ(joined, catalogueOrder);

    EXPECT_EQ(idsOf(BuiltInThemes::themes("Colour")),
              (std::vector<std::string>{"lavender", "aurora", "forest", "ocean", "cotton-candy", "dusk"}));
    for (std::string_view other : {"Color", "colour", "Custom", "", "Apple "})
        EXPECT_TRUE(BuiltInThemes::themes(other).empty()) << "'" << other << "'";
}

TEST(BuiltInThemes, WelcomeOffersSixInOrder) {
    const auto& welcome = BuiltInThemes::welcome();
    EXPECT_EQ(idsOf(welcome), (std::vector<std::string>{"space-black", "silver", "ink", "frosted",
                                                        "synthwave", "paper-white"}));
    const Theme* members[] = {&BuiltInThemes::spaceBlack(), &BuiltInThemes::silver(),
                              &BuiltInThemes::ink(),        &BuiltInThemes::frosted(),
                              &BuiltInThemes::synthwave(),  &BuiltInThemes::paperWhite()};
    ASSERT_EQ(welcome.size(), std::size(members));
    for (std::size_t i = 0; i < welcome.size(); ++i) {
        EXPECT_EQ(welcome[i], *members[i]);
        EXPECT_EQ(welcome[i], builtIn(welcome[i].id));
    }
}

// Written out whole from the default theme's description, independently of the catalogue's helpers.
TEST(BuiltInThemes, SpaceBlackInFull) {
    Theme expected;
    expected.version = 1;
    expected.id = "space-black";
    expected.name = "Space Black";
    expected.family = "Laptop";
    expected.plate.fill = Fill::linear(rgb(0x2B2C30), rgb(0x18191B));
    expected.plate.material = PlateMaterial::solid;
    expected.plate.padding = 14;
    expected.plate.radius = 18;
    expected.plate.shadow = Shadow{rgba(0x00000080), 40, 0, 18, {}};
    expected.caps.profile = CapProfile::oem;
    expected.caps.gap = 5;
    expected.caps.radius = 6;
    expected.caps.depth = 2;
    expected.caps.alpha = Fill::solid(rgb(0x2C2D31));
    expected.caps.modifier = Fill::solid(rgb(0x26272B));
    expected.caps.accent = Fill::solid(rgb(0x26272B));
    expected.caps.side = rgb(0x0B0B0D);
    expected.legends.font = LegendFont::system;
    expected.legends.weight = 500;
    expected.legends.size = 15;
    expected.legends.modifierSize = 9.5;
    expected.legends.alpha = rgb(0xECECEF);
    expected.legends.modifier = rgb(0xB9BAC0);
    expected.legends.accent = rgb(0xECECEF);
    expected.legends.placement = LegendPlacement::centre;
    expected.press.effect = PressEffect::glow;
    expected.press.fill = Fill::solid(rgb(0x3D4351));
    expected.press.legend = rgb(0xFFFFFF);
    expected.press.glow = Shadow{rgba(0x78A0FF73), 10, 0, 0, {}};
    expected.press.fadeMs = 260;
    expected.lockLight = rgb(0x30D158);
    expected.pill = PillStyle::dark;
    expected.cheatsheet.label = rgb(0xA9BDFF);
    expected.cheatsheet.fill = Fill::solid(rgb(0x2F3548));
    expected.backlight.mode = BacklightMode::off;
    expected.backlight.colour = rgba(0x78A0FF8C);

    EXPECT_EQ(BuiltInThemes::spaceBlack(), expected);
    EXPECT_EQ(BuiltInThemes::spaceBlack().plate.shadow, BuiltInThemes::darkPlateShadow());
    EXPECT_EQ(BuiltInThemes::spaceBlack().lockLight, BuiltInThemes::lockLightOnDark);
}

// A sample across families and parts, each value copied from the catalogue's tables.
TEST(BuiltInThemes, SampleColours) {
    const struct {
        std::string_view id, field;
        ThemeColor (*get)(const Theme&);
        ThemeColor expected;
    } cases[] = {
        {"midnight", "caps.side", [](const Theme& t) { return t.caps.side; }, rgb(0x0D121B)},
        {"frosted", "caps.side", [](const Theme& t) { return t.caps.side; }, rgba(0xFFFFFF40)},
        {"cyber", "caps.ring", [](const Theme& t) { return t.caps.ring.value_or(ThemeColor{}); },
         rgba(0x00F0FF59)},
        {"grid", "caps.ring", [](const Theme& t) { return t.caps.ring.value_or(ThemeColor{}); },
         rgb(0x3FB6FF)},
        {"ink", "legends.modifier", [](const Theme& t) { return t.legends.modifier; }, rgb(0xE9ECF1)},
        {"carbon", "legends.accent", [](const Theme& t) { return t.legends.accent; }, rgb(0x05282E)},
        {"handheld", "legends.accent", [](const Theme& t) { return t.legends.accent; }, rgb(0xC7E07A)},
        {"ocean", "legends.modifier", [](const Theme& t) { return t.legends.modifier; }, rgb(0xDCEBFA)},
        {"frosted", "press.legend", [](const Theme& t) { return t.press.legend; }, rgb(0x0B3BD6)},
        {"paper-white", "press.legend", [](const Theme& t) { return t.press.legend; }, rgb(0x2C5BFF)},
        {"silver", "lockLight", [](const Theme& t) { return t.lockLight; }, rgb(0x34C759)},
        {"handheld", "lockLight", [](const Theme& t) { return t.lockLight; }, rgb(0x34C759)},
        {"pixel", "lockLight", [](const Theme& t) { return t.lockLight; }, rgb(0x30D158)},
        {"rose-sa", "cheatsheet.label", [](const Theme& t) { return t.cheatsheet.label; }, rgb(0xA3264F)},
        {"cotton-candy", "cheatsheet.label", [](const Theme& t) { return t.cheatsheet.label; },
         rgb(0x8E2A6A)},
        {"synthwave", "backlight.colour", [](const Theme& t) { return t.backlight.colour; },
         rgba(0xFF2FA8CC)},
        {"matrix", "backlight.colour", [](const Theme& t) { return t.backlight.colour; }, rgba(0x39FF6A99)},
        {"dusk", "backlight.colour", [](const Theme& t) { return t.backlight.colour; }, rgba(0x78A0FF8C)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.get(builtIn(c.id)), c.expected) << c.id << " " << c.field;
}

TEST(BuiltInThemes, SampleFills) {
    const auto angled = [](ThemeColor from, ThemeColor to, double degrees) {
        return Fill::gradient(GradientFill{GradientFill::Linear{degrees}, from, to, {}});
    };
    const auto radial = [](ThemeColor from, ThemeColor to, GradientFill::Radial shape) {
        return Fill::gradient(GradientFill{shape, from, to, {}});
    };
    const GradientFill::Radial dished{0.5, 0.2, 1.2, 0.9};
    const struct {
        std::string_view id, field;
        Fill (*get)(const Theme&);
        Fill expected;
    } cases[] = {
        {"macbook-pro", "plate.fill", [](const Theme& t) { return t.plate.fill; },
         Fill::linear(rgb(0xCFD2D8), rgb(0xB3B7BE))},
        {"smoked", "plate.fill", [](const Theme& t) { return t.plate.fill; }, Fill::solid(rgba(0x12141A61))},
        {"aurora", "plate.fill", [](const Theme& t) { return t.plate.fill; },
         angled(rgb(0x1B2A4A), rgb(0x122036), 135)},
        {"chalkboard", "plate.fill", [](const Theme& t) { return t.plate.fill; },
         radial(rgb(0x2A3A31), rgb(0x18221D), {0.3, 0.2, 1.2, 1.2})},
        {"ink", "caps.accent", [](const Theme& t) { return t.caps.accent; },
         Fill::linear(rgb(0x4A6CF0), rgb(0x3656D6))},
        {"carbon-sa", "caps.alpha", [](const Theme& t) { return t.caps.alpha; },
         radial(rgb(0x5A5C61), rgb(0x383B40), dished)},
        {"ocean-sa", "caps.modifier", [](const Theme& t) { return t.caps.modifier; },
         radial(rgb(0x2A4B80), rgb(0x1D3A68), dished)},
        {"liquid-glass", "caps.alpha", [](const Theme& t) { return t.caps.alpha; },
         angled(rgba(0xFFFFFF61), rgba(0xFFFFFF14), 160)},
        {"dusk", "caps.accent", [](const Theme& t) { return t.caps.accent; },
         angled(rgb(0xD158B4), rgb(0x9E4FD6), 135)},
        {"amethyst", "caps.accent", [](const Theme& t) { return t.caps.accent; },
         Fill::solid(rgba(0x9664E69E))},
        {"blueprint", "caps.alpha", [](const Theme& t) { return t.caps.alpha; },
         Fill::solid(rgba(0x00000000))},
        {"handheld", "caps.modifier", [](const Theme& t) { return t.caps.modifier; },
         Fill::solid(rgb(0x8BAC0F))},
        {"rose", "press.fill", [](const Theme& t) { return t.press.fill; }, Fill::solid(rgba(0xD24B7B40))},
        {"matrix", "press.fill", [](const Theme& t) { return t.press.fill; }, Fill::solid(rgb(0x0F3A1C))},
        {"aurora", "cheatsheet.fill", [](const Theme& t) { return t.cheatsheet.fill; },
         angled(rgb(0x2F8798), rgb(0x2F4FAE), 135)},
        {"smoked", "cheatsheet.fill", [](const Theme& t) { return t.cheatsheet.fill; },
         Fill::solid(rgba(0x3C465FBF))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.get(builtIn(c.id)), c.expected) << c.id << " " << c.field;
    EXPECT_EQ(BuiltInThemes::dish(0xE3EEFC, 0xC7DBF5), radial(rgb(0xE3EEFC), rgb(0xC7DBF5), dished));
}

TEST(BuiltInThemes, SampleLengthsAndChoices) {
    const struct {
        std::string_view id, field;
        double (*get)(const Theme&);
        double expected;
    } numbers[] = {
        {"wireframe", "plate.padding", [](const Theme& t) { return t.plate.padding; }, 6},
        {"liquid-glass", "plate.radius", [](const Theme& t) { return t.plate.radius; }, 26},
        {"pixel", "plate.radius", [](const Theme& t) { return t.plate.radius; }, 0},
        {"liquid-glass", "caps.radius", [](const Theme& t) { return t.caps.radius; }, 11},
        {"macbook-pro", "caps.depth", [](const Theme& t) { return t.caps.depth; }, 1},
        {"lavender", "caps.depth", [](const Theme& t) { return t.caps.depth; }, 4},
        {"mono-ink", "legends.weight", [](const Theme& t) { return double(t.legends.weight); }, 700},
        {"grid", "legends.weight", [](const Theme& t) { return double(t.legends.weight); }, 400},
        {"chalkboard", "legends.size", [](const Theme& t) { return t.legends.size; }, 21},
        {"blueprint", "legends.modifierSize", [](const Theme& t) { return t.legends.modifierSize; }, 8.5},
        {"pixel", "legends.modifierSize", [](const Theme& t) { return t.legends.modifierSize; }, 7},
        {"matrix", "press.fadeMs", [](const Theme& t) { return t.press.fadeMs; }, 900},
        {"synthwave", "press.fadeMs", [](const Theme& t) { return t.press.fadeMs; }, 520},
        {"mono-ink", "press.fadeMs", [](const Theme& t) { return t.press.fadeMs; }, 120},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(c.get(builtIn(c.id)), c.expected) << c.id << " " << c.field;

    const struct {
        std::string_view id, field;
        std::string_view (*get)(const Theme&);
        std::string_view expected;
    } choices[] = {
        {"sea-glass", "plate.material", [](const Theme& t) { return rawValue(t.plate.material); }, "frosted"},
        {"clear-acrylic", "plate.material", [](const Theme& t) { return rawValue(t.plate.material); },
         "smoked"},
        {"ink-sa", "caps.profile", [](const Theme& t) { return rawValue(t.caps.profile); }, "sa"},
        {"chalkboard", "legends.font", [](const Theme& t) { return rawValue(t.legends.font); },
         "handwritten"},
        {"handheld", "legends.font", [](const Theme& t) { return rawValue(t.legends.font); }, "pixel"},
        {"cyber", "legends.font", [](const Theme& t) { return rawValue(t.legends.font); }, "mono"},
        {"mint", "legends.placement", [](const Theme& t) { return rawValue(t.legends.placement); },
         "topLeft"},
        {"harbour", "legends.placement", [](const Theme& t) { return rawValue(t.legends.placement); },
         "topLeft"},
        {"carbon", "press.effect", [](const Theme& t) { return rawValue(t.press.effect); }, "glow"},
        {"arctic", "press.effect", [](const Theme& t) { return rawValue(t.press.effect); }, "flash"},
        {"liquid-glass", "pill", [](const Theme& t) { return rawValue(t.pill); }, "glass"},
        {"handheld", "pill", [](const Theme& t) { return rawValue(t.pill); }, "dark"},
        {"cyber", "backlight.mode", [](const Theme& t) { return rawValue(t.backlight.mode); }, "wave"},
        {"synthwave", "backlight.mode", [](const Theme& t) { return rawValue(t.backlight.mode); },
         "underglow"},
    };
    for (const auto& c : choices)
        EXPECT_EQ(c.get(builtIn(c.id)), c.expected) << c.id << " " << c.field;
}

TEST(BuiltInThemes, SampleOptionalParts) {
    const auto shadow = [](ThemeColor color, double radius, double x, double y) {
        return std::optional<Shadow>(Shadow{color, radius, x, y, {}});
    };
    EXPECT_EQ(builtIn("pixel").plate.shadow, shadow(rgba(0x00000073), 0, 8, 8));
    EXPECT_EQ(builtIn("liquid-glass").plate.shadow, shadow(rgba(0x00000040), 50, 0, 20));
    EXPECT_EQ(builtIn("paper-white").plate.shadow, shadow(rgba(0x050A1E40), 40, 0, 18));
    EXPECT_EQ(builtIn("clear-acrylic").plate.shadow, std::nullopt);
    EXPECT_EQ(builtIn("liquid-glass").legends.glow, shadow(rgba(0x00000059), 2, 0, 1));
    EXPECT_EQ(builtIn("matrix").legends.glow, shadow(rgba(0x39FF6A99), 5, 0, 0));
    EXPECT_EQ(builtIn("carbon-sa").press.glow, shadow(rgba(0x2CC6DC73), 8, 0, 0));
    EXPECT_EQ(builtIn("aurora").press.glow, shadow(rgba(0x5FE0D099), 14, 0, 0));
    EXPECT_EQ(builtIn("silver").press.glow, std::nullopt);
    EXPECT_EQ(builtIn("handheld").plate.corners, (CornerRadii{14, 14, 36, 14}));
    EXPECT_EQ(builtIn("blueprint").plate.grid, (PlateGrid{rgba(0xFFFFFF12), 12, 1, {}}));
    EXPECT_EQ(builtIn("mono-ink").plate.frame, (PlateFrame{rgb(0x111111), 2, {}}));
    EXPECT_EQ(builtIn("chalkboard").plate.frame, (PlateFrame{rgb(0x3A3F45), 6, {}}));
}

// Rules that hold across the whole catalogue; a slip in one theme's entry breaks one of them.
TEST(BuiltInThemes, CatalogueWideRules) {
    const std::set<std::string> sa{"ocean-sa", "ink-sa", "arctic-sa", "mint-sa", "carbon-sa", "rose-sa"};
    const std::set<std::string> darkShadow{"midnight", "aurora",     "forest",   "ocean",
                                           "dusk",     "chalkboard", "ocean-sa", "carbon",
                                           "harbour",  "ink-sa",     "carbon-sa"};
    const auto isDish = [](const Fill& fill) {
        const auto* gradient = std::get_if<GradientFill>(&fill.value);
        return gradient != nullptr &&
               gradient->shape == GradientFill::Shape{GradientFill::Radial{0.5, 0.2, 1.2, 0.9}};
    };
    std::set<std::string> noPlate, withCorners, withGrid, withFrame, lit, noFade;
    int onLight = 0;
    for (const Theme& t : BuiltInThemes::all()) {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(t.version, 1);
        EXPECT_NE(std::ranges::find(BuiltInThemes::families, t.family), BuiltInThemes::families.end());
        EXPECT_EQ(t.basedOn, std::nullopt);
        EXPECT_EQ(t.sound, std::nullopt);
        EXPECT_EQ(t.mouse, std::nullopt);
        EXPECT_TRUE(t.overrides.empty() && t.unknownOverrides.empty() && t.extras.empty() &&
                    t.unread.empty());
        EXPECT_TRUE(t.plate.extras.empty() && t.caps.extras.empty() && t.legends.extras.empty() &&
                    t.press.extras.empty() && t.cheatsheet.extras.empty() && t.backlight.extras.empty());
        EXPECT_EQ(t.caps.gap, 5);
        EXPECT_EQ(t.legends.family, std::nullopt);

        const bool isSA = sa.contains(t.id);
        EXPECT_EQ(t.caps.profile == CapProfile::sa, isSA);
        EXPECT_EQ(isDish(t.caps.alpha) && isDish(t.caps.modifier) && isDish(t.caps.accent), isSA);
        if (isSA) {
            EXPECT_EQ(t.caps.radius, 10);
            EXPECT_EQ(t.caps.depth, 6);
            EXPECT_EQ(t.legends.font, LegendFont::rounded);
            EXPECT_EQ(t.legends.weight, 600);
            EXPECT_EQ(t.legends.size, 15);
            EXPECT_EQ(t.legends.placement, LegendPlacement::centre);
        }
        if (darkShadow.contains(t.id)) {
            EXPECT_EQ(t.plate.shadow, BuiltInThemes::darkPlateShadow());
        }
        if (t.backlight.mode == BacklightMode::off) {
            EXPECT_EQ(t.backlight.colour, rgba(0x78A0FF8C));
        }
        EXPECT_TRUE(t.lockLight == BuiltInThemes::lockLightOnLight ||
                    t.lockLight == BuiltInThemes::lockLightOnDark);
        onLight += t.lockLight == BuiltInThemes::lockLightOnLight;

        if (t.plate.material == PlateMaterial::none)
            noPlate.insert(t.id);
        if (t.plate.corners)
            withCorners.insert(t.id);
        if (t.plate.grid)
            withGrid.insert(t.id);
        if (t.plate.frame)
            withFrame.insert(t.id);
        if (t.backlight.mode != BacklightMode::off)
            lit.insert(t.id);
        if (t.press.fadeMs == 0)
            noFade.insert(t.id);
    }
    EXPECT_EQ(onLight, 14);
    EXPECT_EQ(noPlate, std::set<std::string>{"wireframe"});
    EXPECT_EQ(withCorners, std::set<std::string>{"handheld"});
    EXPECT_EQ(withGrid, std::set<std::string>{"blueprint"});
    EXPECT_EQ(withFrame, (std::set<std::string>{"mono-ink", "chalkboard"}));
    EXPECT_EQ(lit, (std::set<std::string>{"synthwave", "cyber", "matrix"}));
    EXPECT_EQ(noFade, (std::set<std::string>{"terminal", "pixel"}));
}

// Every built-in theme survives a theme file unchanged: its colours are whole bytes and its numbers lie
// inside the ranges the reader clamps into, so nothing is rounded, clamped or recorded as unread.
TEST(BuiltInThemes, ThemeFileRoundTrip) {
    for (const Theme& theme : BuiltInThemes::all()) {
        auto data = ThemeCodec::encode(theme);
        ASSERT_TRUE(data) << theme.id;
        auto decoded = ThemeCodec::decode(*data);
        ASSERT_TRUE(decoded) << theme.id << "\n" << *data;
        EXPECT_EQ(*decoded, theme) << *data;
        EXPECT_TRUE(decoded->unread.empty()) << theme.id;
    }
}

}  // namespace
}  // namespace orvanta
