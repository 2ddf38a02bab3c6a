#pragma once
#include <QColor>
#include <QImage>
#include <QSize>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "render/symbols/symbol_set.h"

namespace orvanta {

// The catalogue symbols the program draws no artwork of, shown from the desktop's icon theme: the named
// icon's symbolic variant (one colour, so it takes the legend's tint like the program's own symbols),
// else its full-colour icon as a silhouette. Drawn on the main thread only, as Qt reads icon themes
// there; elsewhere these symbols have no picture.
namespace ThemeSymbols {

// Symbol name to icon name, for the symbols it covers.
const std::vector<std::pair<std::string_view, std::string_view>>& table();
std::optional<std::string_view> iconName(std::string_view symbol);

// A square box as high as the program's own symbols; none when the theme has no such icon.
std::optional<SymbolMetrics> metrics(std::string_view symbol, double pointSize);
// The icon fitted into `pixels` in `tint`; a null image when the theme draws nothing for it.
QImage image(std::string_view symbol, QSize pixels, const QColor& tint);

// Without a desktop that names an icon theme, Qt looks only in hicolor, which holds no symbolic icons,
// or (drawing offscreen) nowhere: fall back to the theme GTK programs use then.
void useDesktopFallbackTheme();

}  // namespace ThemeSymbols
}  // namespace orvanta
