#pragma once
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/theme/theme_color.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/text_layer.h"

namespace orvanta {

// Where the layer tag sits: above the board, `clearance` points clear of its top, or just below it.
struct TagPlacement {
    struct Above {
        double clearance = 0;
        bool operator==(const Above&) const = default;
    };
    struct Below {
        bool operator==(const Below&) const = default;
    };

    std::variant<Below, Above> value;

    static TagPlacement above(double clearance) { return {Above{clearance}}; }
    static TagPlacement below() { return {Below{}}; }

    bool operator==(const TagPlacement&) const = default;
};

// The pill-shaped label centred above or below the board that names what the board shows. It fades in,
// cross-fades when its text changes and fades out.
class LayerTag final {
public:
    static constexpr ThemeColor background{10 / 255.0, 12 / 255.0, 18 / 255.0, 184 / 255.0};
    static constexpr ThemeColor ink{1, 1, 1, 1};
    static constexpr double height = 22;

    explicit LayerTag(std::shared_ptr<gfx::Scene> scene);
    LayerTag(const LayerTag&) = delete;
    LayerTag& operator=(const LayerTag&) = delete;

    const std::shared_ptr<gfx::Layer>& layer() const { return layer_; }
    const std::shared_ptr<gfx::TextLayer>& text() const { return text_; }
    // The text last shown; none while hidden.
    const std::optional<std::string>& string() const { return string_; }
    void clearString() { string_.reset(); }

    const TagPlacement& placement() const { return placement_; }
    void setPlacement(const TagPlacement& placement) { placement_ = placement; }

    // The colour under the tag when it must be opaque; none for the translucent pill.
    const std::optional<ThemeColor>& opaqueOver() const { return opaqueOver_; }
    void setOpaqueOver(const std::optional<ThemeColor>& colour);

    // Shows, changes or hides (no text or an empty one) the tag on a board of that size.
    void show(const std::optional<std::string>& text, const QSizeF& board, double contentsScale, bool fade,
              double duration);

    // The text, or its longest prefix followed by "…", that fits the width; empty when not even "…" does.
    static std::string cut(std::string_view text, const gfx::Font& font, double width);
    static std::string cut(std::string_view text, double width,
                           const std::function<double(const std::string&)>& measure);

private:
    std::shared_ptr<gfx::Scene> scene_;
    static void fadeOpacity(gfx::Layer& layer, double from, double duration);

    std::shared_ptr<gfx::Layer> layer_;
    std::shared_ptr<gfx::TextLayer> text_;
    std::optional<std::string> string_;
    TagPlacement placement_ = TagPlacement::below();
    std::optional<ThemeColor> opaqueOver_;
};

// The colour of `colour` laid over `under`, opaque; none keeps `colour` as it is.
QColor backgroundOver(const ThemeColor& colour, const std::optional<ThemeColor>& under);
QColor qColor(const ThemeColor& colour);
// Halves away from zero.
double roundPoint(double value);

}  // namespace orvanta
