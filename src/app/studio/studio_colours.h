#pragma once
#include <QColor>
#include <QPalette>
#include <array>

#include "core/theme/theme_color.h"

namespace orvanta {

// The Theme Studio's own chrome: one fixed dark palette, whatever theme is being edited and whatever the
// desktop's style, so every Studio view takes its colours from here. Only the accent follows the desktop.
namespace StudioColours {

inline constexpr ThemeColor background = ThemeColor::rgba(0x1A1B1FFF);
inline constexpr ThemeColor panel = ThemeColor::rgba(0x222328FF);
inline constexpr ThemeColor raise = ThemeColor::rgba(0x2C2D33FF);
inline constexpr ThemeColor raise2 = ThemeColor::rgba(0x35363DFF);
inline constexpr ThemeColor well = ThemeColor::rgba(0x141518FF);
inline constexpr ThemeColor line = ThemeColor::rgba(0xFFFFFF14);
inline constexpr ThemeColor ink = ThemeColor::rgba(0xF2F3F5FF);
inline constexpr ThemeColor sub = ThemeColor::rgba(0x9B9DA6FF);
inline constexpr ThemeColor highlight = ThemeColor::rgba(0x5B5D68FF);
inline constexpr ThemeColor hoverRing = ThemeColor::rgba(0xFFFFFF40);
inline constexpr ThemeColor stageText = ThemeColor::rgba(0xFFFFFFE0);
inline constexpr ThemeColor previewOnText = ThemeColor::rgba(0xFFFFFFD9);
inline constexpr ThemeColor lightAppText = ThemeColor::rgba(0x3A3F48FF);
inline constexpr ThemeColor textShadow = ThemeColor::rgba(0x00000066);
inline constexpr ThemeColor swatchRing = ThemeColor::rgba(0xFFFFFF66);
inline constexpr ThemeColor zoneTitle = ThemeColor::rgba(0xFFFFFFBF);
inline constexpr ThemeColor zoneTitleOnLight = ThemeColor::rgba(0x4A4F58FF);
inline constexpr ThemeColor chip = ThemeColor::rgba(0x0F10148C);
inline constexpr ThemeColor chipHover = ThemeColor::rgba(0x0F1014BF);
inline constexpr ThemeColor popover = ThemeColor::rgba(0x24252BF7);
inline constexpr ThemeColor popoverEdge = ThemeColor::rgba(0xFFFFFF24);
inline constexpr ThemeColor popoverShadow = ThemeColor::rgba(0x00000080);
inline constexpr ThemeColor wellRing = ThemeColor::rgba(0xFFFFFF33);

// Every colour above, in that order.
inline constexpr std::array<ThemeColor, 23> all = {
    background,       panel,     raise,     raise2,        well,         line,          ink,        sub,
    highlight,        hoverRing, stageText, previewOnText, lightAppText, textShadow,    swatchRing, zoneTitle,
    zoneTitleOnLight, chip,      chipHover, popover,       popoverEdge,  popoverShadow, wellRing};

// The desktop's accent (the application palette's highlight), read anew on every call so that a change of
// style reaches the next paint.
QColor accent();

// A chrome colour as a drawing colour, sRGB with its own opacity.
QColor qColor(const ThemeColor& colour);

// The chrome as a widget palette, for the window and for every menu, question, file panel and colour
// dialog it opens: those are windows of their own, which take the desktop's light colours otherwise.
QPalette palette();

}  // namespace StudioColours

}  // namespace orvanta
