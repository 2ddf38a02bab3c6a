#pragma once
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <span>
#include <string_view>

class QPainter;

namespace orvanta {

// How heavy a symbol's strokes are, in the nine steps of the legend weights.
enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The step of a weight on the 100–900 scale: the same bands the legend fonts use, so that a symbol
// beside a text of that weight looks as heavy as the text.
SymbolWeight symbolWeight(int weight);

// A symbol's box at a point size, in points. The baseline is measured down from the box's top; a
// symbol set on a text line sits with it on that line's baseline.
struct SymbolMetrics {
    QSizeF size;
    double baseline = 0;
    bool operator==(const SymbolMetrics&) const = default;
};

// The program's own symbol images, under the names the legends, chips and notices ask for
// ("speaker.wave.3", "lock.fill", "globe"...). Each symbol is vector artwork on a design grid
// `designHeight` units high (its width is the symbol's own), drawn from centre lines whose stroke
// grows with the weight. A name the set lacks draws nothing and has no metrics.
class SymbolSet final {
public:
    // Design units per point of point size: a symbol at 10 points has a box 12 points high.
    static constexpr double unitsPerPoint = 20;
    static constexpr double designHeight = 24;
    static constexpr double designBaseline = 19;

    static bool has(std::string_view name);
    static std::span<const std::string_view> names();

    static std::optional<SymbolMetrics> metrics(std::string_view name, double pointSize);

    // The outline in design units, inside (0, 0, width, designHeight); empty for an unknown name.
    static QPainterPath path(std::string_view name, SymbolWeight weight);
    static std::optional<QSizeF> designSize(std::string_view name);

    // Fills the symbol in `tint`, scaled to fit `box` with its proportions kept and centred in it.
    static void draw(QPainter& painter, std::string_view name, const QRectF& box, const QColor& tint,
                     SymbolWeight weight);

    // The symbol fitted into a transparent premultiplied image of `pixels`; a null image for an unknown
    // name or an empty size.
    static QImage image(std::string_view name, QSize pixels, const QColor& tint, SymbolWeight weight);

    SymbolSet() = delete;
};

}  // namespace orvanta
