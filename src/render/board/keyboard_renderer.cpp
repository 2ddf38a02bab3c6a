#include "render/board/keyboard_renderer.h"

#include <QPainterPath>
#include <algorithm>

#include "render/board/color_conversion.h"
#include "render/board/plate_decor.h"
#include "render/gfx/animation.h"
#include "render/gfx/transaction.h"
#include "render/legends/face_layout.h"
#include "render/legends/legend_layout.h"
#include "render/legends/legend_metrics.h"
#include "render/legends/legend_typeface.h"

namespace orvanta {
namespace {

constexpr std::string_view faceFadeKey = "faceFade";
constexpr std::string_view waveKey = "wave";

QRectF grown(const QRectF& rect, double by) {
    return rect.adjusted(-by, -by, by, by);
}

}  // namespace

KeyboardRenderer::KeyboardRenderer(KeyboardGeometry geometry, Theme theme, LegendSet legends,
                                   RenderOptions options, RenderThread thread,
                                   std::shared_ptr<gfx::Scene> scene,
                                   std::shared_ptr<const PixelMaskSource> pixelMasks)
    : layer_(std::make_shared<gfx::Layer>()),
      thread_(thread),
      scene_(scene ? std::move(scene) : gfx::Scene::make()),
      pixelMasks_(std::move(pixelMasks)),
      plate_(std::make_shared<FillLayer>()),
      plateShadow_(std::make_shared<gfx::Layer>()),
      plateShadowMask_(std::make_shared<gfx::ShapeLayer>()),
      plateFrame_(std::make_shared<FillLayer>()),
      plateGrid_(std::make_shared<PlateGridLayer>()),
      tag_(scene_),
      callout_(scene_) {
    RenderThread::require(thread_.isCurrent(), [] {
        return std::string("init (KeyboardRenderer made for the main thread on another)");
    });
    // Reported just now as made on the wrong thread; what the making calls is part of that.
    const Entry entry(*this, nullptr);
    currentGeometry_ = std::move(geometry);
    theme_ = std::move(theme);
    legendSet_ = std::move(legends);
    currentOptions_ = options;

    layer_->setScene(scene_);
    layer_->setGeometryFlipped(true);
    layer_->setAnchorPoint({0, 0});
    layer_->setPosition({0, 0});
    plateShadowMask_->setFillRule(gfx::FillRule::evenOdd);
    plateShadow_->setMask(plateShadowMask_);
    // The plate's shadow changes only with the look or size of the board: its cut-out picture is all
    // it needs to keep, not the window-sized drawings of its mask and shadow that went into it.
    plateShadow_->setKeepsOnlyPicture(true);
    layer_->addChild(plateShadow_);
    layer_->addChild(plateFrame_);
    layer_->addChild(plate_);
    layer_->addChild(plateGrid_);
    layer_->addChild(tag_.layer());
    layer_->addChild(callout_.layer());

    buildCaps();
    restyle();
}

namespace {

// How deep the calling thread is inside a board renderer's public members.
thread_local int entryDepth = 0;

}  // namespace

KeyboardRenderer::Entry::Entry(const KeyboardRenderer& renderer, const char* member) {
    if (entryDepth++ == 0 && member) {
        RenderThread::require(renderer.thread_.isCurrent(), [member] {
            return std::string(member) + " (KeyboardRenderer used off its thread)";
        });
    }
}

KeyboardRenderer::Entry::~Entry() {
    --entryDepth;
}

CapLayer* KeyboardRenderer::capLayer(KeyID key) const {
    const auto found = caps_.find(key);
    return found == caps_.end() ? nullptr : found->second.get();
}

const CapLayer* KeyboardRenderer::cap(KeyID key) const {
    return capLayer(key);
}

double KeyboardRenderer::scale() const {
    return BoardMetrics::scale(currentOptions_);
}

CapLayout::Context KeyboardRenderer::context() const {
    // A family the person chose counts only while it is installed.
    const auto& family = theme_.legends.family;
    LegendTypeface face{theme_.legends.font,
                        family && LegendMetrics::isInstalled(*family) ? family : std::nullopt};
    return {theme_,          legendSet_,      currentOptions_,
            characterLayer_, std::move(face), CapLayout::cheatSurface(theme_, currentOptions_),
            pixelMasks_};
}

// Changing the input.

void KeyboardRenderer::apply(const Theme& theme) {
    const Entry entry(*this, "apply(theme:)");
    if (theme == theme_) {
        return;
    }
    theme_ = theme;
    restyle();
}

void KeyboardRenderer::apply(const LegendSet& legends) {
    const Entry entry(*this, "apply(legends:)");
    if (legends == legendSet_) {
        return;
    }
    legendSet_ = legends;
    relegend();
    if (faceLabels_) {
        relayFaces(true);
    }
}

void KeyboardRenderer::apply(const KeyboardGeometry& geometry) {
    const Entry entry(*this, "apply(geometry:)");
    if (geometry == currentGeometry_) {
        return;
    }
    currentGeometry_ = geometry;
    KeySet kept;
    for (const KeyID key : lit_) {
        if (currentGeometry_.cap(key)) {
            kept.insert(key);
        }
    }
    lit_ = kept;
    looks_.clear();
    buildCaps();
    restyle();
    if (faceLabels_) {
        gfx::TransactionScope transaction(*scene_);
        applyLooks(faceLabels_, false);
    }
}

void KeyboardRenderer::apply(const RenderOptions& options) {
    const Entry entry(*this, "apply(options:)");
    if (options == currentOptions_) {
        return;
    }
    currentOptions_ = options;
    restyle();
}

void KeyboardRenderer::buildCaps() {
    for (const auto& [key, cap] : caps_) {
        cap->root()->removeFromParent();
    }
    caps_.clear();
    waveTable_.reset();
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        auto cap = std::make_unique<CapLayer>(scene_);
        layer_->addChild(cap->root());
        caps_[keyCap.id] = std::move(cap);
    }
    applyDimming();
}

void KeyboardRenderer::restyle() {
    buildWaveTableIfNeeded();
    {
        gfx::TransactionScope transaction(*scene_);
        const QSizeF size = boardSize();
        layer_->setBounds({0, 0, size.width(), size.height()});
        layOutPlate();
        const CapLayout::Context ctx = context();
        for (const KeyCap& keyCap : currentGeometry_.caps) {
            if (CapLayer* cap = capLayer(keyCap.id)) {
                CapModel model = CapLayout::model(keyCap, ctx);
                // A model that comes without its legends gets them here; a cap that prints nothing
                // answers no items either way.
                if (model.items.empty()) {
                    model.items = CapLayout::legendItems(keyCap, model.content, ctx);
                }
                cap->apply(model, lit_.contains(keyCap.id), capsLockOn_, currentOptions_.reduceMotion);
            }
        }
    }
    tag_.setOpaqueOver(currentOptions_.reduceTransparency ? std::optional(currentOptions_.backdrop)
                                                          : std::nullopt);
    callout_.setOpaqueOver(currentOptions_.reduceTransparency
                               ? std::optional(CapLayout::plateColour(theme_, currentOptions_))
                               : std::nullopt);
    relayFaces(false);
}

void KeyboardRenderer::relegend() {
    gfx::TransactionScope transaction(*scene_);
    const CapLayout::Context ctx = context();
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        if (!CapLayout::followsLayout(keyCap)) {
            continue;
        }
        CapLayer* cap = capLayer(keyCap.id);
        if (!cap || !cap->model()) {
            continue;
        }
        CapModel model = *cap->model();
        model.items = CapLayout::legendItems(keyCap, model.content, ctx);
        cap->setModel(model);
        cap->layoutLegends(model);
        cap->showLegends(cap->isLit());
    }
}

void KeyboardRenderer::layOutPlate() {
    const PlateLayout plate = BoardMetrics::plateLayout(currentGeometry_, theme_, currentOptions_);
    const QRectF bounds = plate.bounds;
    const PlateDecor::Radii radii = plate.radii;
    const QPainterPath outline = PlateDecor::path(bounds, radii);
    const double contentsScale = currentOptions_.contentsScale;

    plate_->setFrame(bounds);
    plate_->setContentsScale(contentsScale);
    plate_->setHidden(plate.hidden);
    plate_->setShape(outline);
    plate_->setFill(plate.fill);
    plate_->setCutout(std::nullopt);
    plate_->setRing(std::nullopt);
    plate_->setRingWidth(1);
    plate_->setHighlight(std::nullopt);
    plate_->setHighlightWidth(1);
    plate_->display();

    if (plate.frame && !plate.hidden) {
        const double fw = plate.frame->width;
        plateFrame_->setHidden(false);
        plateFrame_->setFrame(grown(bounds, fw));
        plateFrame_->setContentsScale(contentsScale);
        plateFrame_->setShape(PlateDecor::frameOutline(bounds, radii, fw).translated(fw, fw));
        plateFrame_->setFill(Fill::solid(plate.frame->colour));
        plateFrame_->setCutout(plate.frame->cutout ? std::optional(outline.translated(fw, fw))
                                                   : std::nullopt);
        plateFrame_->setRing(std::nullopt);
        plateFrame_->setRingWidth(1);
        plateFrame_->setHighlight(std::nullopt);
        plateFrame_->setHighlightWidth(1);
        plateFrame_->display();
    } else {
        plateFrame_->setHidden(true);
    }

    if (plate.grid && !plate.hidden) {
        plateGrid_->setHidden(false);
        plateGrid_->setFrame(bounds);
        plateGrid_->setContentsScale(contentsScale);
        plateGrid_->clip = outline;
        plateGrid_->spacing = plate.grid->spacing;
        plateGrid_->lineWidth = plate.grid->lineWidth;
        plateGrid_->colour = plate.grid->colour;
        plateGrid_->setNeedsDisplay();
    } else {
        plateGrid_->setHidden(true);
    }

    plateShadow_->setFrame(bounds);
    plateShadow_->setHidden(plateShadowHidden());
    plateShadow_->setShadowPath(outline);
    ColorConversion::applyShadow(theme_.plate.shadow, *plateShadow_, scale());

    const double m = plate.shadowMaskMargin;
    plateShadowMask_->setFrame({-m, -m, bounds.width() + 2 * m, bounds.height() + 2 * m});
    QPainterPath mask;
    mask.addRect(0, 0, bounds.width() + 2 * m, bounds.height() + 2 * m);
    mask.addPath(outline.translated(m, m));
    plateShadowMask_->setPath(mask);
}

void KeyboardRenderer::setCastsShadow(bool casts) {
    const Entry entry(*this, "setCastsShadow");
    if (casts == castsShadow_) {
        return;
    }
    castsShadow_ = casts;
    gfx::TransactionScope transaction(*scene_);
    plateShadow_->setHidden(plateShadowHidden());
}

bool KeyboardRenderer::plateShadowHidden() const {
    return theme_.plate.material == PlateMaterial::none ||
           !(castsShadow_ || BoardMetrics::plateShadowShowsUncomposited(theme_, currentOptions_));
}

bool KeyboardRenderer::castsShadow() const {
    const Entry entry(*this, "castsShadow");
    return castsShadow_;
}

// Key state.

void KeyboardRenderer::update(const KeyStateSnapshot& snapshot) {
    const Entry entry(*this, "update");
    if (snapshot.layer != characterLayer_) {
        characterLayer_ = snapshot.layer;
        relegend();
    }
    if (snapshot.capsLockOn != capsLockOn_) {
        capsLockOn_ = snapshot.capsLockOn;
        if (CapLayer* cap = capLayer(KeyID::capsLock)) {
            cap->setLED(capsLockOn_);
        }
    }
    KeySet newlyLit;
    for (const KeyID key : snapshot.pressed) {
        if (lit_.contains(key)) {
            continue;
        }
        CapLayer* cap = capLayer(key);
        if (!cap) {
            continue;
        }
        lit_.insert(key);
        ++litTransitions_;
        cap->press(currentOptions_.reduceMotion);
        newlyLit.insert(key);
    }
    const KeySet released = lit_ - snapshot.pressed;
    for (const KeyID key : released) {
        lit_.erase(key);
        if (CapLayer* cap = capLayer(key)) {
            cap->release(theme_.press.fadeMs / 1000, currentOptions_.reduceMotion);
        }
    }
    if (!newlyLit.empty() && theme_.backlight.mode == BacklightMode::wave && !currentOptions_.reduceMotion) {
        wave(newlyLit);
    }
}

KeyboardGeometry KeyboardRenderer::geometry() const {
    const Entry entry(*this, "geometry");
    return currentGeometry_;
}

RenderOptions KeyboardRenderer::options() const {
    const Entry entry(*this, "options");
    return currentOptions_;
}

int KeyboardRenderer::litTransitionCount() const {
    const Entry entry(*this, "litTransitionCount");
    return litTransitions_;
}

// Measures.

QSizeF KeyboardRenderer::boardSize() const {
    const Entry entry(*this, "boardSize");
    return BoardMetrics::boardSize(currentGeometry_, theme_, currentOptions_);
}

ShadowRoom KeyboardRenderer::shadowRoom() const {
    const Entry entry(*this, "shadowRoom");
    return BoardMetrics::shadowRoom(theme_, currentOptions_);
}

CornerRadii KeyboardRenderer::plateCorners() const {
    const Entry entry(*this, "plateCorners");
    return BoardMetrics::plateCorners(currentGeometry_, theme_, currentOptions_);
}

double KeyboardRenderer::plateFrameWidth() const {
    const Entry entry(*this, "plateFrameWidth");
    return BoardMetrics::plateFrameWidth(theme_, currentOptions_);
}

PlateMaterial KeyboardRenderer::plateMaterial() const {
    const Entry entry(*this, "plateMaterial");
    return theme_.plate.material;
}

Fill KeyboardRenderer::opaque(const Fill& fill, const ThemeColor& over) {
    return BoardMetrics::opaque(fill, over);
}

// Backlight wave.

void KeyboardRenderer::buildWaveTableIfNeeded() {
    if (waveTable_ || theme_.backlight.mode != BacklightMode::wave) {
        return;
    }
    ++waveTableBuilds_;
    WaveTable table;
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        table[keyCap.id] = BacklightWave::neighbours(keyCap.id, currentGeometry_);
    }
    waveTable_ = std::move(table);
}

void KeyboardRenderer::wave(const KeySet& origins) {
    buildWaveTableIfNeeded();
    if (!waveTable_) {
        return;
    }
    const double now = scene_->now();
    gfx::TransactionScope transaction(*scene_);
    for (const KeyID origin : origins) {
        const auto found = waveTable_->find(origin);
        if (found == waveTable_->end()) {
            continue;
        }
        for (const auto& [neighbour, delay] : found->second) {
            if (lit_.contains(neighbour)) {
                continue;
            }
            CapLayer* cap = capLayer(neighbour);
            if (!cap || !cap->model() || !cap->model()->backlight ||
                cap->model()->backlight->mode != BacklightMode::wave) {
                continue;
            }
            const double a = static_cast<float>(cap->model()->backlight->colour.a);
            gfx::Animation animation =
                gfx::Animation::keyframes(gfx::Property::shadowOpacity, {a, a, 0.0}, {0, 2.0 / 3.0, 1},
                                          BacklightWave::hold + BacklightWave::fadeOut);
            animation.beginTime = now + delay;
            cap->light()->addAnimation(std::move(animation), waveKey);
        }
    }
}

// Faces, notice and dimming.

KeyboardRenderer::CapLook KeyboardRenderer::wantedLook(const std::optional<FaceLabels>& face,
                                                       KeyID key) const {
    if (!face || face->held.contains(key)) {
        return CapLook::plain();
    }
    if (const auto entry = face->caps.find(key); entry != face->caps.end()) {
        return CapLook::entry(entry->second);
    }
    switch (face->fill) {
        case FillMode::visible:
            return CapLook::plain();
        case FillMode::dimmed:
            return CapLook::dimmed();
        case FillMode::blank:
            return CapLook::blank();
    }
    return CapLook::plain();
}

float KeyboardRenderer::capOpacity(KeyID key) const {
    const float byCaller = dimmed_.contains(key) ? 0.35f : 1.0f;
    const auto look = looks_.find(key);
    const float byLook = look != looks_.end() && look->second.kind == CapLook::Kind::dimmed ? 0.42f : 1.0f;
    return std::min(byCaller, byLook);
}

void KeyboardRenderer::showLook(KeyID key, CapLayer& cap, const CapLook& look) {
    switch (look.kind) {
        case CapLook::Kind::plain:
        case CapLook::Kind::dimmed:
            cap.applyFace(std::nullopt, true);
            return;
        case CapLook::Kind::blank:
            cap.applyFace(std::nullopt, false);
            return;
        case CapLook::Kind::entry:
            break;
    }
    if (!cap.model() || !look.face) {
        return;
    }
    const CapModel& model = *cap.model();
    const KeyCap* keyCap = currentGeometry_.cap(key);
    const CapLayout::Context ctx = context();
    FaceModel face = std::visit(
        [&](const auto& value) -> FaceModel {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, CapFace::Label>) {
                return keyCap ? FaceLayout::label(value.text, *keyCap, model, ctx)
                              : FaceLayout::centredText(value.text, model, ctx);
            } else if constexpr (std::is_same_v<V, CapFace::Text>) {
                return FaceLayout::centredText(value.text, model, ctx);
            } else if constexpr (std::is_same_v<V, CapFace::Symbol>) {
                return FaceLayout::centredSymbol(value.name, std::nullopt, model, ctx);
            } else if constexpr (std::is_same_v<V, CapFace::SymbolCaption>) {
                return FaceLayout::centredSymbol(value.symbol, std::string_view(value.caption), model, ctx);
            } else {
                const auto icon = faceIcons_.find(value.bundleID);
                return FaceLayout::appIcon(icon == faceIcons_.end() ? QImage() : icon->second, model);
            }
        },
        look.face->value);
    cap.applyFace(std::move(face), false);
}

KeySet KeyboardRenderer::applyLooks(const std::optional<FaceLabels>& face, bool fade) {
    KeySet touched;
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        CapLayer* cap = capLayer(keyCap.id);
        if (!cap) {
            continue;
        }
        const CapLook wanted = wantedLook(face, keyCap.id);
        const auto stored = looks_.find(keyCap.id);
        const CapLook old = stored == looks_.end() ? CapLook::plain() : stored->second;
        if (wanted == old) {
            // An icon the source could not give before may have arrived since.
            const auto* icon = wanted.face ? std::get_if<CapFace::AppIcon>(&wanted.face->value) : nullptr;
            if (!icon) {
                continue;
            }
            const auto known = faceIcons_.find(icon->bundleID);
            const qint64 wantedKey = known == faceIcons_.end() ? 0 : known->second.cacheKey();
            const auto& shown = cap->faceModel();
            const qint64 shownKey =
                shown && shown->icon && !shown->icon->image.isNull() ? shown->icon->image.cacheKey() : 0;
            if (wantedKey == shownKey) {
                continue;
            }
        }
        touched.insert(keyCap.id);
        const double before = cap->root()->opacity();
        if (wanted.kind == CapLook::Kind::plain) {
            looks_.erase(keyCap.id);
        } else {
            looks_[keyCap.id] = wanted;
        }
        showLook(keyCap.id, *cap, wanted);
        cap->root()->setOpacity(capOpacity(keyCap.id));
        if (fade) {
            cap->face()->addAnimation(gfx::Animation::fade(faceFadeDuration), faceFadeKey);
            if (cap->root()->opacity() != before) {
                cap->root()->addAnimation(gfx::Animation::basic(gfx::Property::opacity, before,
                                                                cap->root()->opacity(), faceFadeDuration),
                                          faceFadeKey);
            }
        }
    }
    return touched;
}

std::optional<std::string> KeyboardRenderer::tagText() const {
    if (notice_) {
        return notice_;
    }
    if (faceLabels_) {
        return faceLabels_->tag;
    }
    return std::nullopt;
}

void KeyboardRenderer::apply(const std::optional<FaceLabels>& face, const IconSource& icon) {
    const Entry entry(*this, "apply(face:icon:)");
    std::map<std::string, QImage> icons;
    if (face) {
        for (const auto& [key, capFace] : face->caps) {
            const auto* app = std::get_if<CapFace::AppIcon>(&capFace.value);
            if (!app || icons.contains(app->bundleID)) {
                continue;
            }
            QImage image;
            if (const auto known = faceIcons_.find(app->bundleID); known != faceIcons_.end()) {
                image = known->second;
            } else if (icon) {
                image = icon(app->bundleID);
            }
            if (!image.isNull()) {
                icons.emplace(app->bundleID, std::move(image));
            }
        }
    }
    faceIcons_ = std::move(icons);

    gfx::TransactionScope transaction(*scene_);
    const bool fade = !currentOptions_.reduceMotion;
    lastFaceTouches_ = applyLooks(face, fade);
    faceLabels_ = face;
    tag_.show(tagText(), boardSize(), currentOptions_.contentsScale, fade, faceFadeDuration);
    refreshCallout();
}

void KeyboardRenderer::showNotice(const std::optional<std::string>& text) {
    const Entry entry(*this, "showNotice");
    if (text == notice_) {
        return;
    }
    notice_ = text;
    gfx::TransactionScope transaction(*scene_);
    tag_.show(tagText(), boardSize(), currentOptions_.contentsScale, !currentOptions_.reduceMotion,
              faceFadeDuration);
}

void KeyboardRenderer::relayFaces(bool layoutCapsOnly) {
    if (!faceLabels_ && looks_.empty() && !notice_) {
        return;
    }
    gfx::TransactionScope transaction(*scene_);
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        if (layoutCapsOnly && !CapLayout::followsLayout(keyCap)) {
            continue;
        }
        const auto look = looks_.find(keyCap.id);
        CapLayer* cap = capLayer(keyCap.id);
        if (look != looks_.end() && cap) {
            showLook(keyCap.id, *cap, look->second);
        }
    }
    if (const auto shown = tag_.string()) {
        const std::string text = *shown;
        tag_.clearString();
        tag_.show(text, boardSize(), currentOptions_.contentsScale, false, 0);
    }
    refreshCallout();
}

void KeyboardRenderer::setDimmed(const KeySet& keys) {
    const Entry entry(*this, "setDimmed");
    if (keys == dimmed_) {
        return;
    }
    dimmed_ = keys;
    applyDimming();
}

void KeyboardRenderer::applyDimming() {
    gfx::TransactionScope transaction(*scene_);
    for (const auto& [key, cap] : caps_) {
        cap->root()->setOpacity(capOpacity(key));
    }
}

bool KeyboardRenderer::isDimmed(KeyID key) const {
    const Entry entry(*this, "isDimmed");
    return dimmed_.contains(key) && capLayer(key);
}

// Callout and tag.

void KeyboardRenderer::refreshCallout() {
    const CapLayer* cap = calloutKey_ ? capLayer(*calloutKey_) : nullptr;
    if (!cap || !cap->faceModel() || !cap->faceModel()->fullName || !cap->model()) {
        callout_.hide();
        return;
    }
    callout_.show(*cap->faceModel()->fullName, cap->model()->frame, boardSize(),
                  currentOptions_.contentsScale);
}

void KeyboardRenderer::showCallout(std::optional<KeyID> key) {
    const Entry entry(*this, "showCallout");
    calloutKey_ = key;
    gfx::TransactionScope transaction(*scene_);
    refreshCallout();
}

void KeyboardRenderer::place(const TagPlacement& placement) {
    const Entry entry(*this, "place(tag:)");
    if (placement == tag_.placement()) {
        return;
    }
    tag_.setPlacement(placement);
    gfx::TransactionScope transaction(*scene_);
    if (const auto shown = tag_.string()) {
        const std::string text = *shown;
        tag_.clearString();
        tag_.show(text, boardSize(), currentOptions_.contentsScale, false, 0);
    }
}

TagPlacement KeyboardRenderer::tagPlacement() const {
    const Entry entry(*this, "tagPlacement");
    return tag_.placement();
}

std::optional<QRectF> KeyboardRenderer::tagFrame() const {
    const Entry entry(*this, "tagFrame");
    if (!tag_.string()) {
        return std::nullopt;
    }
    return tag_.layer()->frame();
}

// Queries.

std::optional<QRectF> KeyboardRenderer::capFrame(KeyID key) const {
    const Entry entry(*this, "capFrame");
    const CapLayer* cap = capLayer(key);
    if (!cap || !cap->model()) {
        return std::nullopt;
    }
    return cap->model()->frame;
}

std::vector<QRectF> KeyboardRenderer::legendFrames(KeyID key) const {
    const Entry entry(*this, "legendFrames");
    std::vector<QRectF> frames;
    const CapLayer* cap = capLayer(key);
    if (!cap || !cap->model()) {
        return frames;
    }
    const QPointF origin = cap->model()->frame.topLeft();
    for (const LegendItem& item : cap->model()->items) {
        const QRectF frame = std::visit(
            [](const auto& value) -> QRectF {
                if constexpr (std::is_same_v<std::decay_t<decltype(value)>, LegendItem::Text>) {
                    return value.ink;
                } else {
                    return value.frame;
                }
            },
            item.value);
        frames.push_back(frame.translated(origin));
    }
    return frames;
}

std::optional<KeyColours> KeyboardRenderer::colours(KeyID key) const {
    const Entry entry(*this, "colours");
    const CapLayer* cap = capLayer(key);
    if (!cap || !cap->model()) {
        return std::nullopt;
    }
    return cap->model()->colours;
}

bool KeyboardRenderer::isLit(KeyID key) const {
    const Entry entry(*this, "isLit");
    return lit_.contains(key);
}

std::optional<KeyID> KeyboardRenderer::key(const QPointF& point) const {
    const Entry entry(*this, "key(at:)");
    std::vector<const CapModel*> models;
    models.reserve(caps_.size());
    for (const KeyCap& keyCap : currentGeometry_.caps) {
        if (const CapLayer* cap = capLayer(keyCap.id); cap && cap->model()) {
            models.push_back(&*cap->model());
        }
    }
    const auto holds = [](const CapModel& model, const QPointF& local) {
        QPainterPath outline = model.path;
        outline.setFillRule(Qt::WindingFill);
        return outline.contains(local);
    };
    for (const CapModel* model : models) {
        if (model->frame.contains(point) && holds(*model, point - model->frame.topLeft())) {
            return model->id;
        }
    }
    // A point on a cap's side, below its top by at most the cap's depth, belongs to that cap.
    for (const CapModel* model : models) {
        const QPointF local(point.x() - model->frame.left(), point.y() - model->frame.top() - model->depth);
        if (holds(*model, local)) {
            return model->id;
        }
    }
    return std::nullopt;
}

std::vector<QRectF> KeyboardRenderer::faceFrames(KeyID key) const {
    const Entry entry(*this, "faceFrames");
    std::vector<QRectF> frames;
    const CapLayer* cap = capLayer(key);
    if (!looks_.contains(key) || !cap || !cap->model() || !cap->faceModel()) {
        return frames;
    }
    const QPointF origin = cap->model()->frame.topLeft();
    for (const QRectF& frame : cap->faceModel()->drawnFrames()) {
        frames.push_back(frame.translated(origin));
    }
    return frames;
}

std::optional<std::string> KeyboardRenderer::fullName(KeyID key) const {
    const Entry entry(*this, "fullName");
    const CapLayer* cap = capLayer(key);
    if (!looks_.contains(key) || !cap || !cap->faceModel()) {
        return std::nullopt;
    }
    return cap->faceModel()->fullName;
}

std::optional<FaceColours> KeyboardRenderer::faceColours(KeyID key) const {
    const Entry entry(*this, "faceColours");
    const CapLayer* cap = capLayer(key);
    if (!looks_.contains(key) || !cap || !cap->faceModel()) {
        return std::nullopt;
    }
    return cap->faceModel()->colours;
}

}  // namespace orvanta
