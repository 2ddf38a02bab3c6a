#include "app/overlay/pill_panel.h"

#include <QPropertyAnimation>

#include "core/brand.h"
#include "render/gfx/transaction.h"

namespace orvanta {

namespace {

QString title() {
    return QString::fromUtf8(Brand::name.data(), static_cast<int>(Brand::name.size())) + " Pill";
}

std::shared_ptr<gfx::Layer> plainLayer() {
    auto layer = std::make_shared<gfx::Layer>();
    layer->setAnchorPoint({0, 0});
    layer->setPosition({0, 0});
    return layer;
}

}  // namespace

const QColor& PillPanel::glassBacking() {
    static const QColor colour(22, 23, 27, 96);
    return colour;
}

PillPanel::PillPanel(std::shared_ptr<gfx::Scene> scene)
    : window_(title(), true),
      root_(plainLayer()),
      layerHost_(plainLayer()),
      host_(window_, std::move(scene), root_, QSizeF(1, 1), 1) {
    // The pill moves as one subtree: a still picture under it would only copy the window once more.
    host_.compositor().setKeepsStill(false);
    root_->addChild(layerHost_);
}

PillPanel::~PillPanel() = default;

void PillPanel::setFrame(const ScreenRect& frame, double contentsScale) {
    if (frame == frame_ && contentsScale == contentsScale_) {
        return;
    }
    const bool resized =
        frame.width != frame_.width || frame.height != frame_.height || contentsScale != contentsScale_;
    frame_ = frame;
    contentsScale_ = contentsScale;
    if (resized) {
        const QRectF bounds(0, 0, frame.width, frame.height);
        root_->setBounds(bounds);
        layerHost_->setBounds(bounds);
        host_.setSize(bounds.size(), contentsScale);
        host_.requestFrame();
    }
    window_.setFrame(frame);
}

void PillPanel::orderFront() {
    if (!window_.isVisible()) {
        // The first frame of a size paints the whole picture; the window must have it before it maps.
        host_.frame();
        window_.show();
    }
    window_.raise();
}

void PillPanel::orderOut() {
    if (window_.isVisible()) {
        window_.hide();
    }
}

void PillPanel::setAlpha(double alpha, double duration) {
    alpha_ = alpha;
    fade_.reset();
    if (!PanelWindow::compositorActive()) {
        return;
    }
    if (duration <= 0 || !window_.isVisible()) {
        window_.setOpacity(alpha);
        return;
    }
    fade_ = std::make_unique<QPropertyAnimation>(&window_, "opacity");
    fade_->setDuration(static_cast<int>(duration * 1000));
    fade_->setStartValue(window_.opacity());
    fade_->setEndValue(alpha);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    fade_->start();
}

}  // namespace orvanta
