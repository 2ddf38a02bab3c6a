#include "render/legends/legend_typeface.h"

#include "render/legends/legend_metrics.h"

namespace orvanta {

bool LegendTypeface::isPixel() const {
    return font == LegendFont::pixel && (!family || !LegendMetrics::isInstalled(*family));
}

LegendTypeface typeface(const LegendStyle& style) {
    return {style.font, style.family};
}

}  // namespace orvanta
