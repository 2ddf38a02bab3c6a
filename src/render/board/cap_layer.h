#pragma once
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/theme/fill.h"
#include "core/theme/shadow.h"
#include "core/theme/theme.h"
#include "core/theme/theme_color.h"
#include "render/board/cap_model.h"
#include "render/board/cap_text_layer.h"
#include "render/board/fill_layer.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/legends/face_model.h"
#include "render/legends/legend_item.h"

namespace orvanta {

// The layers of one key cap on the board. Every look arrives resolved in a CapModel; the cap keeps a
// rest and a lit look ready and switches between them by opacities, shadow opacities, colours, prepared
// images and one position only, so that fast typing never makes a layer or repaints a fill.
//
// root: light, glow, side, face; face: fill, cheatFill (once made), pressOverlay, faceItems, then the
// legend layers and the LED in the order they were first attached.
//
// All calls come from the board's render thread. apply and show change layers inside the caller's
// transaction; setLED, press and release open their own.
class CapLayer final {
public:
    // What the face's own fill last painted, so that an unchanged face repaints nothing.
    struct CheatFillDrawn {
        QPainterPath path;
        Fill fill;
        std::optional<ThemeColor> ring;
        bool highlight = false;
        double scale = 1;
        double contentsScale = 1;

        bool operator==(const CheatFillDrawn&) const = default;
    };

    // The cap's layers are timed and grouped by the board's scene, even before they join its tree.
    explicit CapLayer(std::shared_ptr<gfx::Scene> scene);
    ~CapLayer();
    CapLayer(const CapLayer&) = delete;
    CapLayer& operator=(const CapLayer&) = delete;

    const std::shared_ptr<gfx::Layer>& root() const { return root_; }
    // Casts the backlight as its shadow.
    const std::shared_ptr<gfx::Layer>& light() const { return light_; }
    // Casts the press glow as its shadow.
    const std::shared_ptr<gfx::Layer>& glow() const { return glow_; }
    const std::shared_ptr<FillLayer>& side() const { return side_; }
    // Everything on the cap's top; it moves down when the cap sinks.
    const std::shared_ptr<gfx::Layer>& face() const { return face_; }
    const std::shared_ptr<FillLayer>& fill() const { return fill_; }
    const std::shared_ptr<FillLayer>& pressOverlay() const { return pressOverlay_; }
    const std::shared_ptr<gfx::Layer>& led() const { return led_; }
    const std::vector<std::shared_ptr<CapTextLayer>>& textLayers() const { return textLayers_; }
    const std::vector<std::shared_ptr<gfx::Layer>>& symbolLayers() const { return symbolLayers_; }
    const std::vector<std::shared_ptr<gfx::Layer>>& pixelLayers() const { return pixelLayers_; }
    const std::shared_ptr<FillLayer>& cheatFill() const { return cheatFill_; }
    const std::optional<CheatFillDrawn>& cheatFillDrawn() const { return cheatFillDrawn_; }
    const std::shared_ptr<gfx::Layer>& faceItems() const { return faceItems_; }
    const std::vector<std::shared_ptr<CapTextLayer>>& faceTextLayers() const { return faceTextLayers_; }
    // One per face symbol, then the icon's when the face has one.
    const std::vector<std::shared_ptr<gfx::Layer>>& faceImageLayers() const { return faceImageLayers_; }
    const std::optional<FaceModel>& faceModel() const { return faceModel_; }
    const std::vector<std::optional<QImage>>& faceRestImages() const { return faceRestImages_; }
    const std::vector<std::optional<QImage>>& facePressedImages() const { return facePressedImages_; }
    const std::vector<std::optional<QImage>>& restImages() const { return restImages_; }
    const std::vector<std::optional<QImage>>& pressedImages() const { return pressedImages_; }
    const std::vector<std::optional<QImage>>& restPixelImages() const { return restPixelImages_; }
    const std::vector<std::optional<QImage>>& pressedPixelImages() const { return pressedPixelImages_; }

    const std::optional<CapModel>& model() const { return model_; }
    // The board stores the model made for new legends before it lays them out again.
    void setModel(CapModel model) { model_ = std::move(model); }
    bool legendsShown() const { return legendsShown_; }
    bool isLit() const { return isLit_; }
    const QPointF& restPosition() const { return restPosition_; }
    int pressCount() const { return pressCount_; }

    // root, light, glow, side, face, fill, pressOverlay, led, faceItems, the text, symbol and pixel
    // legends, the face texts and images, and last the face's own fill when it exists.
    std::vector<std::shared_ptr<gfx::Layer>> allLayers() const;

    // Stores the model, lays out every layer for it and shows the lit or rest look.
    void apply(const CapModel& model, bool lit, bool capsLockOn, bool reduceMotion);
    void setLED(bool on);
    void show(bool lit, bool reduceMotion);
    // The shadow with which the cap casts a backlight; the board reserves room for it too.
    static Shadow lightShape(const Backlight& backlight);

    // Legends: makes the legend layers match the model's items, reusing them by position.
    void layoutLegends(const CapModel& model);
    void layoutPixels(const std::vector<LegendItem::Pixel>& items, const CapModel& model);
    void showLegends(bool lit);

    // The key under which the root carries the number of the last press.
    static const std::string& pressMarkKey();
    // Shown at once.
    void press(bool reduceMotion);
    // Fades back to rest over `fade` seconds from what the screen shows; the cap rises within 0.09 s.
    void release(double fade, bool reduceMotion);

    // A face over the legends, or none; legendsShown hides or shows the cap's own legends.
    void applyFace(std::optional<FaceModel> face, bool legendsShown);
    void showFace(bool lit);
    void showCheatFill(const Fill& fill, const CapModel& capModel);
    void showPressFill(const std::optional<Fill>& fill, const CapModel& capModel);

private:
    std::shared_ptr<gfx::Scene> scene_;
    // Lets a release's completion find out whether its cap still exists without keeping it alive.
    struct Alive {
        CapLayer* cap = nullptr;
    };

    void setLegendsVisible(bool visible);
    // Calls `visit` with each layer allLayers() lists, in its order, without making the list.
    template <typename F>
    void forEachLayer(F&& visit) const;

    std::shared_ptr<gfx::Layer> root_;
    std::shared_ptr<gfx::Layer> light_;
    std::shared_ptr<gfx::Layer> glow_;
    std::shared_ptr<FillLayer> side_;
    std::shared_ptr<gfx::Layer> face_;
    std::shared_ptr<FillLayer> fill_;
    std::shared_ptr<FillLayer> pressOverlay_;
    std::shared_ptr<gfx::Layer> led_;
    std::vector<std::shared_ptr<CapTextLayer>> textLayers_;
    std::vector<std::shared_ptr<gfx::Layer>> symbolLayers_;
    std::vector<std::shared_ptr<gfx::Layer>> pixelLayers_;
    std::optional<CapModel> model_;
    std::shared_ptr<FillLayer> cheatFill_;
    std::optional<CheatFillDrawn> cheatFillDrawn_;
    std::shared_ptr<gfx::Layer> faceItems_;
    std::vector<std::shared_ptr<CapTextLayer>> faceTextLayers_;
    std::vector<std::shared_ptr<gfx::Layer>> faceImageLayers_;
    std::optional<FaceModel> faceModel_;
    std::vector<std::optional<QImage>> faceRestImages_;
    std::vector<std::optional<QImage>> facePressedImages_;
    bool legendsShown_ = true;
    bool isLit_ = false;
    std::vector<std::optional<QImage>> restImages_;
    std::vector<std::optional<QImage>> pressedImages_;
    std::vector<std::optional<QImage>> restPixelImages_;
    std::vector<std::optional<QImage>> pressedPixelImages_;
    QPointF restPosition_;
    int pressCount_ = 0;
    std::shared_ptr<Alive> alive_;
};

}  // namespace orvanta
