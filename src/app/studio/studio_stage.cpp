#include "app/studio/studio_stage.h"

#include <cmath>

#include "app/overlay/coordinator.h"
#include "app/studio/studio_backgrounds.h"
#include "core/geometry/cap_lighting.h"
#include "core/keys/live_key_state.h"
#include "render/board/backdrops.h"
#include "render/gfx/transaction.h"

namespace orvanta {
namespace {

// The system's answer to "is this key down", for the key state's sweep.
class StageLiveKeys final : public LiveKeyState {
public:
    explicit StageLiveKeys(const std::function<bool(KeyID)>& isDown) : isDown_(isDown) {}
    bool isDown(KeyID key) const override { return isDown_ && isDown_(key); }

private:
    const std::function<bool(KeyID)>& isDown_;
};

double snapToPixels(double value, double contentsScale) {
    const double k = std::max(contentsScale, 1.0);
    return std::round(value * k) / k;
}

std::vector<KeyCapText> sampleCaps(std::initializer_list<const char*> labels) {
    std::vector<KeyCapText> caps;
    for (const char* label : labels)
        caps.push_back(KeyCapText::text(label));
    return caps;
}

}  // namespace

StudioStage::StudioStage(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                         Services services, double contentsScale, std::shared_ptr<gfx::Scene> scene)
    : scene_(std::move(scene)),
      services_(std::move(services)),
      theme_(theme),
      geometry_(geometry),
      keyState_(Coordinator::holdDelay, Coordinator::sweepAfter),
      contentsScale_(contentsScale > 0 ? contentsScale : 1),
      self_(std::make_shared<StudioStage*>(this)) {
    if (services_.accessibility)
        accessibility_ = services_.accessibility();
    RenderOptions options;
    options.unit = referenceUnit;
    options.reduceMotion = accessibility_.reduceMotion;
    options.increaseContrast = accessibility_.increaseContrast;
    options.reduceTransparency = accessibility_.reduceTransparency;
    options.contentsScale = contentsScale_;
    options.backdrop = Backdrops::desktop;
    renderer_ = std::make_unique<KeyboardRenderer>(geometry, theme_, legends, options,
                                                   RenderThread::current(), scene_);
    // The stage pill never moves, whatever the system's setting: it only shows a fixed sample.
    pill_ = std::make_unique<PillRenderer>(theme_.pill, 1.0, contentsScale_, true, scene_);
    pill_->apply(Coordinator::pillTextFace(theme_));
    pill_->update(sample());
}

StudioStage::~StudioStage() {
    if (services_.scheduler)
        services_.scheduler->cancel();
}

const std::vector<PillItem>& StudioStage::sample() {
    static const std::vector<PillItem> items = [] {
        PillModel model(PillSettings(PillFilter::everything, 4, 2.5, 1.0));
        // This desktop's shortcut for the same command.
        model.apply(PillInput::shortcut(sampleCaps({"Ctrl", "K"}), "Insert Link", false), 0);
        model.apply(PillInput::typed("Q4 plans"), 0);
        return model.items();
    }();
    return items;
}

void StudioStage::apply(const Theme& theme) {
    if (theme == theme_)
        return;
    theme_ = theme;
    renderer_->apply(theme_);
    pill_->apply(theme_.pill, scale_, true);
    pill_->apply(Coordinator::pillTextFace(theme_));
}

void StudioStage::apply(const KeyboardGeometry& geometry, const LegendSet& legends) {
    geometry_ = geometry;
    renderer_->apply(geometry);
    renderer_->apply(legends);
}

void StudioStage::apply(StudioBackground background) {
    if (background == background_)
        return;
    background_ = background;
    pushOptions();
}

void StudioStage::applyContentsScale(double contentsScale) {
    if (!(contentsScale > 0) || contentsScale == contentsScale_)
        return;
    contentsScale_ = contentsScale;
    pushOptions();
    pill_->applyContentsScale(contentsScale);
}

void StudioStage::accessibilityOptionsChanged() {
    if (services_.accessibility)
        accessibility_ = services_.accessibility();
    pushOptions();
}

void StudioStage::pushOptions() {
    ++optionsApplied_;
    RenderOptions options;
    options.unit = referenceUnit * scale_;
    options.reduceMotion = accessibility_.reduceMotion;
    options.increaseContrast = accessibility_.increaseContrast;
    options.reduceTransparency = accessibility_.reduceTransparency;
    options.contentsScale = contentsScale_;
    options.backdrop = StudioBackgrounds::backdrop(background_);
    renderer_->apply(options);
}

void StudioStage::rescale(double scale) {
    if (scale == scale_)
        return;
    scale_ = scale;
    pushOptions();
    pill_->apply(theme_.pill, scale_, true);
}

QSizeF StudioStage::compositeSize(double scale) const {
    double width = 0;
    double height = 0;
    if (showsBoard()) {
        const QSizeF board = renderer_->boardSize();
        width = std::max(0.0, board.width());
        height = board.height();
    }
    if (showsPill()) {
        width = std::max(width, pill_->size().width());
        height += pill_->size().height();
    }
    if (showsBoard() && showsPill())
        height += gap * scale;
    return {width, height};
}

const StudioStage::Layout& StudioStage::layout(const QSizeF& size) {
    const QRectF area(0, topInset, size.width(), std::max(0.0, size.height() - topInset - bottomInset));
    double width = 0;
    double height = 0;
    if (showsBoard()) {
        const double unit = renderer_->options().unit;
        const QSizeF board = renderer_->boardSize();
        if (unit > 0) {
            width = std::max(0.0, board.width() * referenceUnit / unit);
            height = board.height() * referenceUnit / unit;
        }
    }
    if (showsPill() && pill_->scale() > 0) {
        width = std::max(width, pill_->size().width() / pill_->scale());
        height += pill_->size().height() / pill_->scale();
    }
    if (showsBoard() && showsPill())
        height += gap;
    if (width <= 0 || height <= 0 || area.width() <= 0 || area.height() <= 0) {
        layout_ = Layout{std::nullopt, std::nullopt, scale_};
        return layout_;
    }
    double scale = std::min(area.width() * widthShare / width, area.height() * heightShare / height);
    rescale(scale);
    // The renderers round their parts at the new unit, so the measured picture can miss the target a
    // little: correct once. A picture that measures nothing (every cap hidden) has nothing to correct.
    const QSizeF measured = compositeSize(scale);
    if (measured.width() > 0 && measured.height() > 0) {
        const double correction = std::min(area.width() * widthShare / measured.width(),
                                           area.height() * heightShare / measured.height());
        if (std::fabs(correction - 1) > 0.001) {
            scale *= correction;
            rescale(scale);
        }
    }
    const QSizeF board = renderer_->boardSize();
    const QSizeF pill = pill_->size();
    const double compositeHeight = compositeSize(scale).height();
    const double top = area.center().y() - compositeHeight / 2;
    Layout next{std::nullopt, std::nullopt, scale};
    if (showsPill())
        next.pill = QRectF(snapToPixels((size.width() - pill.width()) / 2, contentsScale_),
                           snapToPixels(top, contentsScale_), pill.width(), pill.height());
    if (showsBoard())
        next.board = QRectF(snapToPixels((size.width() - board.width()) / 2, contentsScale_),
                            snapToPixels(top + compositeHeight - board.height(), contentsScale_),
                            board.width(), board.height());
    layout_ = next;
    return layout_;
}

void StudioStage::handle(const KeyEvent& event) {
    const double now = services_.clock ? services_.clock() : 0;
    if (lightsCap(geometry_, event) && keyState_.apply(event, now))
        render();
    arm();
}

void StudioStage::render() {
    const KeyStateSnapshot& snapshot = keyState_.snapshot();
    gfx::TransactionScope transaction(*scene_);
    renderer_->update(services_.keysShown ? services_.keysShown(snapshot) : snapshot);
}

void StudioStage::arm() {
    if (!services_.scheduler)
        return;
    const std::optional<double> deadline = keyState_.nextDeadline();
    if (!deadline) {
        services_.scheduler->cancel();
        return;
    }
    const double now = services_.clock ? services_.clock() : 0;
    services_.scheduler->schedule(std::max(0.0, *deadline - now),
                                  [weak = std::weak_ptr<StudioStage*>(self_)] {
                                      if (auto self = weak.lock())
                                          (*self)->tick();
                                  });
}

void StudioStage::tick() {
    const double now = services_.clock ? services_.clock() : 0;
    const StageLiveKeys live(services_.isKeyDown);
    if (keyState_.tick(now, live))
        render();
    arm();
}

void StudioStage::resetKeys() {
    keyState_.reset(services_.capsLockOn && services_.capsLockOn());
    if (services_.scheduler)
        services_.scheduler->cancel();
    render();
}

void StudioStage::pause() {
    if (services_.scheduler)
        services_.scheduler->cancel();
}

void StudioStage::keysShownChanged() {
    render();
}

std::optional<QPainterPath> StudioStage::ringPath(const std::vector<KeyID>& keys) const {
    const double unit = renderer_->options().unit;
    const double radius = theme_.caps.radius * unit / referenceUnit + ringOffset + ringWidth / 2;
    QPainterPath path;
    bool any = false;
    for (KeyID key : keys) {
        const std::optional<QRectF> frame = renderer_->capFrame(key);
        if (!frame)
            continue;
        const double grow = ringOffset + ringWidth / 2;
        const QRectF grown = frame->adjusted(-grow, -grow, grow, grow);
        const double corner = std::max(0.0, std::min({grown.width() / 2, radius, grown.height() / 2}));
        path.addRoundedRect(grown, corner, corner);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return path;
}

std::optional<ThemeColor> StudioStage::standIn(const Theme& theme, const RenderOptions& options) {
    const PlateMaterial material = theme.plate.material;
    if ((material != PlateMaterial::frosted && material != PlateMaterial::smoked) ||
        options.reduceTransparency)
        return std::nullopt;
    return Backdrops::under(material, options.backdrop);
}

QPainterPath StudioStage::plateShape(const QRectF& rect, const CornerRadii& corners) {
    QPainterPath path;
    const double l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    auto corner = [](double radius) { return std::max(0.0, radius); };
    const double tl = corner(corners.topLeft), tr = corner(corners.topRight);
    const double br = corner(corners.bottomRight), bl = corner(corners.bottomLeft);
    path.moveTo(l + tl, t);
    path.lineTo(r - tr, t);
    path.arcTo(QRectF(r - 2 * tr, t, 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r, b - br);
    path.arcTo(QRectF(r - 2 * br, b - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(l + bl, b);
    path.arcTo(QRectF(l, b - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(l, t + tl);
    path.arcTo(QRectF(l, t, 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace orvanta
