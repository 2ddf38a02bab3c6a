#include "render/board/cap_layer.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "core/brand.h"
#include "render/board/color_conversion.h"
#include "render/board/pixel_glyphs.h"
#include "render/gfx/animation.h"
#include "render/gfx/end_changes.h"
#include "render/gfx/transaction.h"
#include "render/legends/symbol_images.h"

namespace orvanta {

namespace {

// The cap rises faster than its colours fade, so a released key looks up at once.
constexpr double riseLimit = 0.09;

const ThemeColor& highlightColour() {
    static const ThemeColor colour{1, 1, 1, 89.0 / 255};
    return colour;
}

const ThemeColor& transparent() {
    static const ThemeColor colour{0, 0, 0, 0};
    return colour;
}

QString qString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void showImage(gfx::Layer& layer, const std::optional<QImage>& image) {
    layer.setContents(image ? *image : QImage());
}

// Shows each layer's image of the state (at rest or pressed) drawn for it.
void showImages(const std::vector<std::shared_ptr<gfx::Layer>>& layers,
                const std::vector<std::optional<QImage>>& images) {
    for (std::size_t i = 0; i < layers.size() && i < images.size(); ++i) {
        showImage(*layers[i], images[i]);
    }
}

void colourText(const std::vector<std::shared_ptr<CapTextLayer>>& layers, const QColor& colour) {
    for (const auto& layer : layers) {
        layer->setForegroundColor(colour);
    }
}

// Trims a list of layers to `count` from the end, detaching the surplus, and makes the missing ones on
// top of `parent`.
template <typename L>
void resize(std::vector<std::shared_ptr<L>>& layers, std::size_t count, gfx::Layer& parent, bool hidden,
            const auto& configure) {
    while (layers.size() > count) {
        layers.back()->removeFromParent();
        layers.pop_back();
    }
    while (layers.size() < count) {
        auto layer = std::make_shared<L>();
        layer->setHidden(hidden);
        configure(*layer);
        parent.addChild(layer);
        layers.push_back(std::move(layer));
    }
}

void configureText(CapTextLayer& layer, const LegendItem::Text& item, const std::optional<Shadow>& glow,
                   double scale, double contentsScale) {
    layer.setString(qString(item.string));
    layer.setFont(item.font);
    layer.setContentsScale(contentsScale);
    layer.setFrame(item.frame);
    ColorConversion::applyShadow(glow, layer, scale);
}

void configureImage(gfx::Layer& layer, const QRectF& frame, const std::optional<Shadow>& glow, double scale,
                    double contentsScale) {
    layer.setFrame(frame);
    layer.setContentsGravity(gfx::ContentsGravity::resizeAspect);
    layer.setContentsScale(contentsScale);
    ColorConversion::applyShadow(glow, layer, scale);
}

std::vector<std::optional<QImage>> symbolImages(const std::vector<LegendItem::Symbol>& symbols,
                                                const ThemeColor& colour, double contentsScale) {
    std::vector<std::optional<QImage>> images;
    images.reserve(symbols.size());
    for (const auto& symbol : symbols) {
        images.push_back(
            SymbolImages::image(symbol.name, symbol.pointSize, symbol.weight, colour, contentsScale));
    }
    return images;
}

// The value a property holds on the layer itself, not as the screen shows it.
std::optional<gfx::Value> modelValue(const gfx::Layer& layer, gfx::Property property) {
    switch (property) {
        case gfx::Property::opacity:
            return layer.opacity();
        case gfx::Property::shadowOpacity:
            return layer.shadowOpacity();
        case gfx::Property::position:
            return layer.position();
        case gfx::Property::contents:
            if (layer.contents().isNull()) {
                return std::nullopt;
            }
            return layer.contents();
        case gfx::Property::foregroundColor:
            if (const auto* text = dynamic_cast<const CapTextLayer*>(&layer)) {
                return text->foregroundColor();
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<gfx::Value> shownValue(const gfx::Layer& layer, gfx::Property property) {
    const auto shown = layer.presentation();
    if (!shown) {
        return modelValue(layer, property);
    }
    gfx::Value value = shown->state.get(property);
    if (const auto* image = std::get_if<QImage>(&value); image && image->isNull()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

CapLayer::CapLayer(std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)),
      root_(std::make_shared<gfx::Layer>()),
      light_(std::make_shared<gfx::Layer>()),
      glow_(std::make_shared<gfx::Layer>()),
      side_(std::make_shared<FillLayer>()),
      face_(std::make_shared<gfx::Layer>()),
      fill_(std::make_shared<FillLayer>()),
      pressOverlay_(std::make_shared<FillLayer>()),
      led_(std::make_shared<gfx::Layer>()),
      faceItems_(std::make_shared<gfx::Layer>()),
      alive_(std::make_shared<Alive>(Alive{this})) {
    root_->setScene(scene_);
    // Every letter cap draws these alike: they hold one picture between them.
    for (gfx::Layer* part :
         {root_.get(), light_.get(), glow_.get(), static_cast<gfx::Layer*>(side_.get()), face_.get(),
          static_cast<gfx::Layer*>(fill_.get()), static_cast<gfx::Layer*>(pressOverlay_.get())}) {
        part->setSharesPictures(true);
    }
    // Every part of a released cap eases back over the same time once it has risen: a live board draws
    // those steps as a blend of the cap lit and at rest.
    root_->setFadesAsBlend(true);
    light_->setHidden(true);
    faceItems_->setHidden(true);
    root_->addChild(light_);
    root_->addChild(glow_);
    root_->addChild(side_);
    root_->addChild(face_);
    face_->addChild(fill_);
    face_->addChild(pressOverlay_);
    face_->addChild(faceItems_);
}

CapLayer::~CapLayer() {
    alive_->cap = nullptr;
}

template <typename F>
void CapLayer::forEachLayer(F&& visit) const {
    for (gfx::Layer* layer : {root_.get(), light_.get(), glow_.get(), static_cast<gfx::Layer*>(side_.get()),
                              face_.get(), static_cast<gfx::Layer*>(fill_.get()),
                              static_cast<gfx::Layer*>(pressOverlay_.get()), led_.get(), faceItems_.get()}) {
        visit(*layer);
    }
    for (const auto& layer : textLayers_) {
        visit(*layer);
    }
    for (const auto* list : {&symbolLayers_, &pixelLayers_}) {
        for (const auto& layer : *list) {
            visit(*layer);
        }
    }
    for (const auto& layer : faceTextLayers_) {
        visit(*layer);
    }
    for (const auto& layer : faceImageLayers_) {
        visit(*layer);
    }
    if (cheatFill_) {
        visit(*cheatFill_);
    }
}

std::vector<std::shared_ptr<gfx::Layer>> CapLayer::allLayers() const {
    std::vector<std::shared_ptr<gfx::Layer>> layers{root_, light_,        glow_, side_,     face_,
                                                    fill_, pressOverlay_, led_,  faceItems_};
    layers.insert(layers.end(), textLayers_.begin(), textLayers_.end());
    layers.insert(layers.end(), symbolLayers_.begin(), symbolLayers_.end());
    layers.insert(layers.end(), pixelLayers_.begin(), pixelLayers_.end());
    layers.insert(layers.end(), faceTextLayers_.begin(), faceTextLayers_.end());
    layers.insert(layers.end(), faceImageLayers_.begin(), faceImageLayers_.end());
    if (cheatFill_) {
        layers.push_back(cheatFill_);
    }
    return layers;
}

void CapLayer::apply(const CapModel& model, bool lit, bool capsLockOn, bool reduceMotion) {
    model_ = model;
    for (const auto& layer : allLayers()) {
        layer->removeAllAnimations();
    }
    const QRectF bounds(0, 0, model.frame.width(), model.frame.height());
    root_->setFrame(model.frame);

    light_->setFrame(bounds);
    light_->setShadowPath(model.path);
    light_->setHidden(!model.backlight);
    ColorConversion::applyShadow(model.backlight ? std::optional(lightShape(*model.backlight)) : std::nullopt,
                                 *light_, model.scale);

    glow_->setFrame(bounds);
    glow_->setShadowPath(model.path);
    ColorConversion::applyShadow(model.glow, *glow_, model.scale);

    side_->setFrame(bounds.translated(0, model.depth));
    side_->setContentsScale(model.contentsScale);
    side_->setShape(model.path);
    side_->setFill(Fill::solid(model.side));
    // Where the face sits at rest, in the side's own space: the side shows only below it.
    side_->setCutout(model.path.translated(0, -model.depth));
    side_->setRing(std::nullopt);
    side_->setRingWidth(1);
    side_->setHighlight(std::nullopt);
    side_->setHighlightWidth(1);
    side_->display();
    side_->setShadowPath(model.path);
    ColorConversion::applyShadow(
        model.opaque ? std::optional(Shadow{{0, 0, 0, 46.0 / 255}, 2, 0, 1, {}}) : std::nullopt, *side_,
        model.scale);

    face_->setFrame(bounds);
    restPosition_ = face_->position();

    fill_->setFrame(bounds);
    fill_->setContentsScale(model.contentsScale);
    fill_->setShape(model.path);
    fill_->setFill(model.fill);
    fill_->setCutout(std::nullopt);
    fill_->setRing(model.ring);
    fill_->setRingWidth(model.scale);
    fill_->setHighlight(model.highlight ? std::optional(highlightColour()) : std::nullopt);
    fill_->setHighlightWidth(model.scale);
    fill_->display();

    pressOverlay_->setFrame(bounds);
    pressOverlay_->setContentsScale(model.contentsScale);
    pressOverlay_->setShape(model.path);
    pressOverlay_->setFill(model.pressFill.value_or(Fill::solid(transparent())));
    pressOverlay_->setCutout(std::nullopt);
    pressOverlay_->setRing(std::nullopt);
    pressOverlay_->setRingWidth(1);
    pressOverlay_->setHighlight(std::nullopt);
    pressOverlay_->setHighlightWidth(1);
    pressOverlay_->display();

    faceItems_->setFrame(bounds);

    layoutLegends(model);

    if (!model.led) {
        led_->removeFromParent();
    } else {
        if (!led_->parent()) {
            face_->addChild(led_);
        }
        led_->setFrame(*model.led);
        led_->setCornerRadius(model.led->width() / 2);
    }
    setLED(capsLockOn);

    isLit_ = lit;
    root_->setZPosition(lit ? 1 : 0);
    show(lit, reduceMotion);
}

void CapLayer::setLED(bool on) {
    if (!model_ || !model_->led) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    led_->setBackgroundColor(ColorConversion::qColor(on ? model_->ledOn : model_->ledOff));
    ColorConversion::applyShadow(on ? std::optional(Shadow{model_->ledOn, 6, 0, 0, {}}) : std::nullopt, *led_,
                                 model_->scale);
}

void CapLayer::show(bool lit, bool reduceMotion) {
    if (!model_) {
        return;
    }
    const CapModel& model = *model_;
    const bool sunk = lit && model.sinks && !reduceMotion;
    pressOverlay_->setOpacity(lit && model.pressFill ? 1 : 0);
    glow_->setShadowOpacity(lit && model.glow ? model.glow->color.a : 0);

    double backlight = 0;
    if (model.backlight) {
        switch (model.backlight->mode) {
            case BacklightMode::off:
                break;
            case BacklightMode::underglow:
                backlight = lit ? 0 : model.backlight->colour.a;
                break;
            case BacklightMode::wave:
                backlight = lit && reduceMotion ? model.backlight->colour.a : 0;
                break;
        }
    }
    light_->setShadowOpacity(backlight);

    showLegends(lit);
    face_->setPosition(sunk ? restPosition_ + QPointF(0, model.depth) : restPosition_);
    side_->setOpacity(sunk ? 0 : 1);
}

Shadow CapLayer::lightShape(const Backlight& backlight) {
    if (backlight.mode == BacklightMode::underglow) {
        return {backlight.colour, 12, 0, 3, {}};
    }
    return {backlight.colour, 16, 0, 0, {}};
}

void CapLayer::setLegendsVisible(bool visible) {
    for (const auto& layer : textLayers_) {
        layer->setHidden(!visible);
    }
    for (const auto& layer : symbolLayers_) {
        layer->setHidden(!visible);
    }
    for (const auto& layer : pixelLayers_) {
        layer->setHidden(!visible);
    }
}

void CapLayer::layoutLegends(const CapModel& model) {
    std::vector<const LegendItem::Text*> texts;
    std::vector<LegendItem::Symbol> symbols;
    std::vector<LegendItem::Pixel> pixels;
    for (const auto& item : model.items) {
        if (const auto* text = std::get_if<LegendItem::Text>(&item.value)) {
            texts.push_back(text);
        } else if (const auto* symbol = std::get_if<LegendItem::Symbol>(&item.value)) {
            symbols.push_back(*symbol);
        } else {
            pixels.push_back(std::get<LegendItem::Pixel>(item.value));
        }
    }
    const bool hidden = !legendsShown_;
    resize(textLayers_, texts.size(), *face_, hidden, [](auto&) {});
    resize(symbolLayers_, symbols.size(), *face_, hidden, [](auto&) {});
    for (std::size_t i = 0; i < texts.size(); ++i) {
        configureText(*textLayers_[i], *texts[i], model.legendGlow, model.scale, model.contentsScale);
    }
    restImages_ = symbolImages(symbols, model.colours.legend, model.contentsScale);
    pressedImages_ = symbolImages(symbols, model.colours.pressedLegend, model.contentsScale);
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        configureImage(*symbolLayers_[i], symbols[i].frame, model.legendGlow, model.scale,
                       model.contentsScale);
    }
    layoutPixels(pixels, model);
}

void CapLayer::layoutPixels(const std::vector<LegendItem::Pixel>& items, const CapModel& model) {
    resize(pixelLayers_, items.size(), *face_, !legendsShown_, [](gfx::Layer& layer) {
        // Each cell of the glyph bitmap stays a sharp square however far it is enlarged.
        layer.setMagnificationFilter(gfx::ContentsFilter::nearest);
        layer.setContentsGravity(gfx::ContentsGravity::resize);
    });
    restPixelImages_.clear();
    pressedPixelImages_.clear();
    for (const auto& item : items) {
        const auto rest = PixelGlyphs::image(item.string, item.size, item.weight, model.colours.legend);
        const auto pressed =
            PixelGlyphs::image(item.string, item.size, item.weight, model.colours.pressedLegend);
        restPixelImages_.push_back(rest ? std::optional(rest->image) : std::nullopt);
        pressedPixelImages_.push_back(pressed ? std::optional(pressed->image) : std::nullopt);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        gfx::Layer& layer = *pixelLayers_[i];
        layer.setFrame(items[i].frame);
        layer.setContentsScale(model.contentsScale);
        ColorConversion::applyShadow(model.legendGlow, layer, model.scale);
    }
}

void CapLayer::showLegends(bool lit) {
    if (!model_) {
        return;
    }
    colourText(textLayers_,
               ColorConversion::qColor(lit ? model_->colours.pressedLegend : model_->colours.legend));
    showImages(symbolLayers_, lit ? pressedImages_ : restImages_);
    showImages(pixelLayers_, lit ? pressedPixelImages_ : restPixelImages_);
    showFace(lit);
}

const std::string& CapLayer::pressMarkKey() {
    static const std::string key = std::string(Brand::slug) + "Press";
    return key;
}

void CapLayer::press(bool reduceMotion) {
    isLit_ = true;
    ++pressCount_;
    gfx::TransactionScope transaction(*scene_);
    // Without a list of shared pointers made and let go for it: a press after a sleep finds none of
    // their counts in the caches.
    forEachLayer([](gfx::Layer& layer) { layer.removeAllAnimations(); });
    root_->setValue(pressMarkKey(), static_cast<std::int64_t>(pressCount_));
    root_->setZPosition(1);
    show(true, reduceMotion);
}

void CapLayer::release(double fade, bool reduceMotion) {
    isLit_ = false;
    gfx::TransactionScope transaction(*scene_);
    if (reduceMotion || !(fade > 0)) {
        root_->setZPosition(0);
        show(false, reduceMotion);
        return;
    }
    // The fades start where the press left the cap: nothing changes on screen before their first step.
    // A tap shorter than a frame has never been shown pressed; it fades from the pressed values the
    // layers still hold rather than from a rest look the screen still shows.
    bool reached = false;
    if (const auto shown = root_->presentation()) {
        if (const auto* mark = shown->value(pressMarkKey())) {
            const auto* count = std::get_if<std::int64_t>(mark);
            reached = count && *count == pressCount_;
        }
    }

    struct Fade {
        std::shared_ptr<gfx::Layer> layer;
        gfx::Property property;
        double duration;
        std::optional<gfx::Value> from;
    };
    const double rise = std::min(fade, riseLimit);
    std::vector<Fade> fades;
    auto track = [&](const std::shared_ptr<gfx::Layer>& layer, gfx::Property property, double duration) {
        fades.push_back({layer, property, duration,
                         reached ? shownValue(*layer, property) : modelValue(*layer, property)});
    };
    track(pressOverlay_, gfx::Property::opacity, fade);
    track(glow_, gfx::Property::shadowOpacity, fade);
    for (const auto& layer : textLayers_) {
        track(layer, gfx::Property::foregroundColor, fade);
    }
    for (const auto& layer : symbolLayers_) {
        track(layer, gfx::Property::contents, fade);
    }
    for (const auto& layer : pixelLayers_) {
        track(layer, gfx::Property::contents, fade);
    }
    for (const auto& layer : faceTextLayers_) {
        track(layer, gfx::Property::foregroundColor, fade);
    }
    // The icon looks the same lit and at rest.
    const std::size_t faceSymbols = std::min(faceImageLayers_.size(), faceRestImages_.size());
    for (std::size_t i = 0; i < faceSymbols; ++i) {
        track(faceImageLayers_[i], gfx::Property::contents, fade);
    }
    if (model_ && model_->backlight && model_->backlight->mode == BacklightMode::underglow) {
        track(light_, gfx::Property::shadowOpacity, fade);
    }
    track(face_, gfx::Property::position, rise);
    track(side_, gfx::Property::opacity, rise);

    // Only this fade's end drops the cap: one cut by a later press ends at once, while the fade of that
    // press's release may still run. The drop is in the frame that shows the cap at rest.
    gfx::setEndChange(scene_->transactions(), [alive = std::weak_ptr<Alive>(alive_), presses = pressCount_] {
        const auto token = alive.lock();
        if (!token || !token->cap || token->cap->isLit_ || token->cap->pressCount_ != presses) {
            return;
        }
        gfx::TransactionScope transaction(*token->cap->scene_);
        token->cap->root_->setZPosition(0);
    });

    show(false, false);
    // Every part begins at one time, so that the fades run as one and a live board can draw them as a
    // blend of the cap lit and at rest.
    const double begin = scene_->now();
    for (auto& entry : fades) {
        gfx::Animation animation =
            gfx::Animation::basic(entry.property, entry.from, std::nullopt, entry.duration);
        animation.timing = gfx::TimingFunction::easeOut();
        animation.beginTime = begin;
        entry.layer->addAnimation(std::move(animation), gfx::keyPath(entry.property));
    }
}

void CapLayer::applyFace(std::optional<FaceModel> face, bool legendsShown) {
    faceModel_ = std::move(face);
    legendsShown_ = legendsShown;
    setLegendsVisible(legendsShown);
    if (!model_ || !faceModel_) {
        faceItems_->setHidden(true);
        if (cheatFill_) {
            cheatFill_->setHidden(true);
        }
        fill_->setHidden(false);
        if (model_) {
            showPressFill(model_->pressFill, *model_);
        }
        return;
    }
    const CapModel& model = *model_;
    const FaceModel& shown = *faceModel_;
    faceItems_->setHidden(false);

    if (shown.fill) {
        showCheatFill(*shown.fill, model);
    } else {
        if (cheatFill_) {
            cheatFill_->setHidden(true);
        }
        fill_->setHidden(false);
        showPressFill(model.pressFill, model);
    }

    resize(faceTextLayers_, shown.texts.size(), *faceItems_, false, [](auto&) {});
    for (std::size_t i = 0; i < shown.texts.size(); ++i) {
        CapTextLayer& layer = *faceTextLayers_[i];
        configureText(layer, shown.texts[i].item, shown.glow, model.scale, model.contentsScale);
        layer.setOpacity(shown.texts[i].opacity);
    }

    const std::size_t images = shown.symbols.size() + (shown.icon ? 1 : 0);
    resize(faceImageLayers_, images, *faceItems_, false, [](auto&) {});
    faceRestImages_ = symbolImages(shown.symbols, shown.colours.label, model.contentsScale);
    facePressedImages_ = symbolImages(shown.symbols, shown.colours.pressedLabel, model.contentsScale);
    for (std::size_t i = 0; i < shown.symbols.size(); ++i) {
        configureImage(*faceImageLayers_[i], shown.symbols[i].frame, shown.glow, model.scale,
                       model.contentsScale);
    }
    if (shown.icon) {
        gfx::Layer& icon = *faceImageLayers_.back();
        configureImage(icon, shown.icon->frame, std::nullopt, model.scale, model.contentsScale);
        icon.setContents(shown.icon->image);
    }
    showFace(isLit_);
}

void CapLayer::showFace(bool lit) {
    if (!faceModel_) {
        return;
    }
    colourText(faceTextLayers_,
               ColorConversion::qColor(lit ? faceModel_->colours.pressedLabel : faceModel_->colours.label));
    showImages(faceImageLayers_, lit ? facePressedImages_ : faceRestImages_);
}

void CapLayer::showCheatFill(const Fill& fill, const CapModel& capModel) {
    if (!cheatFill_) {
        cheatFill_ = std::make_shared<FillLayer>();
        face_->insertChildAbove(cheatFill_, *fill_);
    }
    CheatFillDrawn wanted{capModel.path,      fill,           capModel.cheatRing,
                          capModel.highlight, capModel.scale, capModel.contentsScale};
    if (cheatFillDrawn_ != wanted) {
        cheatFill_->setFrame({0, 0, capModel.frame.width(), capModel.frame.height()});
        cheatFill_->setContentsScale(capModel.contentsScale);
        cheatFill_->setShape(capModel.path);
        cheatFill_->setFill(fill);
        cheatFill_->setCutout(std::nullopt);
        cheatFill_->setRing(capModel.cheatRing);
        cheatFill_->setRingWidth(capModel.scale);
        cheatFill_->setHighlight(capModel.highlight ? std::optional(highlightColour()) : std::nullopt);
        cheatFill_->setHighlightWidth(capModel.scale);
        cheatFill_->display();
        cheatFillDrawn_ = std::move(wanted);
    }
    cheatFill_->setHidden(false);
    fill_->setHidden(true);
    showPressFill(capModel.cheatPressFill, capModel);
}

void CapLayer::showPressFill(const std::optional<Fill>& fill, const CapModel& capModel) {
    const Fill wanted = fill.value_or(Fill::solid(transparent()));
    if (pressOverlay_->fill() == wanted) {
        return;
    }
    pressOverlay_->setShape(capModel.path);
    pressOverlay_->setFill(wanted);
    pressOverlay_->setCutout(std::nullopt);
    pressOverlay_->setRing(std::nullopt);
    pressOverlay_->setRingWidth(1);
    pressOverlay_->setHighlight(std::nullopt);
    pressOverlay_->setHighlightWidth(1);
    pressOverlay_->display();
}

}  // namespace orvanta
