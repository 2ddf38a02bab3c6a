#pragma once
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>

#include "core/theme/theme_color.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/text_layer.h"
#include "render/pill/pill_palette.h"

namespace orvanta {

// The dark bubble over a cap that spells out the full name of a shortcut the face had to shorten. It
// sits just above the cap, or just below it when there is no room above, and stays on the board.
class Callout final {
public:
    // The dark pill's colours: the bubble takes its translucent background and its text colour.
    static const PillPalette& palette() { return PillPalette::dark(); }
    static constexpr double widest = 360;

    explicit Callout(std::shared_ptr<gfx::Scene> scene);
    Callout(const Callout&) = delete;
    Callout& operator=(const Callout&) = delete;

    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }
    const std::shared_ptr<gfx::TextLayer>& text() const { return text_; }
    // The full text last shown.
    const std::optional<std::string>& string() const { return string_; }
    // Hides the bubble and forgets its text.
    void hide();

    const std::optional<ThemeColor>& opaqueOver() const { return opaqueOver_; }
    void setOpaqueOver(const std::optional<ThemeColor>& colour);

    // Lays the bubble out for the text over the cap's frame on a board of that size and shows it.
    void show(const std::string& text, const QRectF& cap, const QSizeF& board, double contentsScale);

private:
    std::shared_ptr<gfx::Scene> scene_;
    std::shared_ptr<gfx::Layer> layer_;
    std::shared_ptr<gfx::TextLayer> text_;
    std::optional<std::string> string_;
    std::optional<ThemeColor> opaqueOver_;
};

}  // namespace orvanta
