#pragma once
#include <QImage>
#include <QSizeF>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/theme/theme_color.h"

namespace orvanta {

// The symbols drawn as legends and face symbols, as tinted bitmaps kept while they are drawn. Every look
// tints them anew, at its own sizes: the images kept are emptied whole when a new one would make them
// more than `imageLimit` (a board's symbols in a few looks, each image a few kilobytes).
// Callable from any thread.
namespace SymbolImages {

inline constexpr std::size_t imageLimit = 512;

// Symbols drawn in their filled variant wherever the set has one.
std::span<const std::string_view, 7> filledInCanvas();

// The symbol tinted with the colour, at `scale` pixels per point (the image's device pixel ratio); none
// when the set has no such symbol. Equal arguments answer the same shared image.
std::optional<QImage> image(std::string_view name, double pointSize, int weight, const ThemeColor& colour,
                            double scale);
// The symbol's size in points; none when the set has no such symbol.
std::optional<QSizeF> size(std::string_view name, double pointSize, int weight);
// The filled variant's name for the names of filledInCanvas that have one; any other name unchanged.
std::string resolvedName(std::string_view name);

// Lets go of every kept image no one else holds.
void dropUnused();
// For checks: how many images are kept.
std::size_t kept();

}  // namespace SymbolImages
}  // namespace orvanta
