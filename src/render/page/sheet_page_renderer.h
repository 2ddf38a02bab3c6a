#pragma once
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/faces/board_face.h"
#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_id.h"
#include "core/legends/legend_set.h"
#include "core/theme/theme.h"
#include "render/board/keyboard_renderer.h"
#include "render/gfx/layer.h"

namespace orvanta {

// One cheatsheet page for export: a title line, the board wearing the cheatsheet face, and under it the
// full names of shortcuts whose text was shortened on their caps. Lengths are in points, y downwards
// from the page's top-left corner.
namespace SheetPageRenderer {

inline constexpr double scale = 3.0;
inline constexpr double margin = 36;
inline constexpr double titleSize = 18;
inline constexpr double iconSize = 24;
inline constexpr double footnoteSize = 9;
inline constexpr double headHeight = 76;
inline constexpr QColor paper = QColor(255, 255, 255);
inline constexpr QColor ink = QColor(29, 31, 36);
inline constexpr QColor secondaryInk = QColor(92, 99, 112);
inline constexpr const char* fullNamesHeading = "Full names";
// A landscape Letter sheet, the paper of a PDF export.
inline constexpr QSizeF landscapePaper{792, 612};

// The rendered board, with room around the plate for its shadow.
struct Board {
    QImage image;  // at `scale` pixels per point
    QSizeF size;   // the image's size in points
    QRectF plate;  // the plate inside the image, in points from its top-left corner
    // The keys whose face text was shortened on the cap, with their full names, in cap order.
    std::vector<std::pair<KeyID, std::string>> truncated;
};

struct Footnote {
    std::string keys;  // the shortcut's key combination as keycap text
    std::string name;  // its full name

    bool operator==(const Footnote&) const = default;
};

// "App", "App · fn shortcuts" or "App · Ctrl+Shift shortcuts", by the kind of face.
std::string title(const std::string& app, const BoardFace& face);

// The printable text of a keycap: its characters, or for a symbol the glyph that stands for it.
std::string printable(const KeyCapText& keycap);

// The board wearing `face`; `plateWidth` asks for a plate that wide in points (none: 46 points per key
// unit). Main thread only: the renderer made for it is bound to the calling thread. Pixel-look legends
// take their masks from `pixelMasks`, or are drawn as text without one.
Board board(const FaceLabels& face, const Theme& theme, const KeyboardGeometry& geometry,
            const LegendSet& legends, std::optional<double> plateWidth,
            const KeyboardRenderer::IconSource& icon = {},
            std::shared_ptr<const PixelMaskSource> pixelMasks = nullptr);

std::vector<Footnote> footnotes(const std::vector<std::pair<KeyID, std::string>>& truncated,
                                const BoardFace& face, const LegendSet& legends);

// 0 without footnotes; else two columns of 12-point rows under a 16-point gap and a 16-point heading.
double footnotesHeight(int count);

// The widest plate that fits a page of `page` points with that many footnotes; `aspect` is the plate's
// height over its width.
double fittedPlateWidth(const QSizeF& page, double aspect, int footnotes);

// The page that holds the board's plate at its own width with that many footnotes.
QSizeF pageSize(const Board& board, int footnotes);

// Draws a page of `page` points; the painter's units are points, y downwards from the top-left.
void draw(QPainter& painter, const QSizeF& page, const Board& board, double plateWidth,
          const std::string& title, const QImage& titleIcon, const std::vector<Footnote>& footnotes);

// The page as a layer tree of `page` points, for a PDF page or an off-screen image.
std::shared_ptr<gfx::Layer> pageLayer(const QSizeF& page, const Board& board, double plateWidth,
                                      const std::string& title, const QImage& titleIcon,
                                      const std::vector<Footnote>& footnotes);

// The whole page at `scale` pixels per point, the plate at its own width; a null image when none
// could be made.
QImage page(const Board& board, const std::vector<Footnote>& footnotes, const std::string& title,
            const QImage& titleIcon);

}  // namespace SheetPageRenderer
}  // namespace orvanta
