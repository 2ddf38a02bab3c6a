#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"

namespace orvanta {

// The forty themes that ship with the program, built in code and always available beside the user's
// own. Every member is made once, on first use from any thread, and never changes; a caller copies
// what it wants to change.
namespace BuiltInThemes {

// The look when no theme is chosen or the chosen one is gone.
inline constexpr std::string_view defaultID = "space-black";

// Catalogue order runs family by family in this order.
inline constexpr std::array<std::string_view, 7> families{"Laptop",  "Mechanical", "Glass", "Neon",
                                                          "Minimal", "Colour",     "Fun"};

// The caps-lock light of light themes and of dark ones.
inline constexpr ThemeColor lockLightOnLight = ThemeColor::rgb(0x34C759);
inline constexpr ThemeColor lockLightOnDark = ThemeColor::rgb(0x30D158);

// The plate shadow shared by most dark themes.
const Shadow& darkPlateShadow();

// The dished cap of the SA-profile themes: a radial blend from `centre` near the top of the cap out to
// `rim`, both 0xRRGGBB.
Fill dish(std::uint32_t centre, std::uint32_t rim);

// All forty, in catalogue order.
const std::vector<Theme>& all();
// The six offered on the first run, in the order they are offered.
const std::vector<Theme>& welcome();
// The theme with exactly this id (case and hyphens matter), or null. Points at a value that lives as
// long as the program.
const Theme* theme(std::string_view id);
// The themes whose family is exactly this name, in catalogue order; empty for a family with none.
std::vector<Theme> themes(std::string_view inFamily);

// The members, family by family in catalogue order.
const Theme& silver();
const Theme& spaceBlack();
const Theme& macBookPro();
const Theme& midnight();

const Theme& ink();
const Theme& arctic();
const Theme& mint();
const Theme& oceanSA();
const Theme& carbon();
const Theme& rose();
const Theme& harbour();
const Theme& inkSA();
const Theme& arcticSA();
const Theme& mintSA();
const Theme& carbonSA();
const Theme& roseSA();

const Theme& frosted();
const Theme& smoked();
const Theme& liquidGlass();
const Theme& clearAcrylic();
const Theme& seaGlass();
const Theme& amethyst();

const Theme& synthwave();
const Theme& cyber();
const Theme& matrix();
const Theme& grid();

const Theme& wireframe();
const Theme& blueprint();
const Theme& monoInk();
const Theme& paperWhite();

const Theme& lavender();
const Theme& aurora();
const Theme& forest();
const Theme& ocean();
const Theme& cottonCandy();
const Theme& dusk();

const Theme& terminal();
const Theme& pixel();
const Theme& handheld();
const Theme& chalkboard();

}  // namespace BuiltInThemes
}  // namespace orvanta
