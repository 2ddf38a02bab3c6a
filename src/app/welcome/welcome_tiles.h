#pragma once
#include <QImage>
#include <QSizeF>
#include <map>
#include <string>
#include <vector>

#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"

namespace orvanta {

// The preview pictures of the looks offered on the first run: the overlay's keyboard drawn by its
// own renderer in the theme, on the theme's plate colour, with a band along the bottom for its name.
namespace WelcomeTiles {

inline constexpr QSizeF tileSize{156, 104};
inline constexpr double scale = 2;
// The band along the bottom edge kept free for the theme's name.
inline constexpr double nameBand = 20;

// One tile of `size` points at `ratio` device pixels to the point (the screen's, so that the preview is as
// sharp as the screen; at least the default scale). Made on the calling thread; nothing of the render
// outlives it.
QImage image(const Theme& theme, const LegendSet& legends, QSizeF size, const KeyboardGeometry& board,
             double ratio = scale);
// One tile per theme, by id; of two themes with one id the later one's tile stays.
std::map<std::string, QImage> images(const std::vector<Theme>& themes, const LegendSet& legends, QSizeF size,
                                     const KeyboardGeometry& board);
// The one colour standing for the theme's plate over the desktop.
ThemeColor plateColour(const Theme& theme);
// A legend colour that reads on the plate, else white or a dark grey, whichever reads better.
ThemeColor nameColour(const Theme& theme);

}  // namespace WelcomeTiles
}  // namespace orvanta
