#pragma once
#include <QColor>
#include <QRectF>
#include <memory>

#include "app/overlay/layer_host.h"
#include "app/overlay/panel_window.h"
#include "core/overlay/screen_geometry.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"

class QPropertyAnimation;

namespace orvanta {

// The pill's window: a click-through panel above everything, on every workspace, that never takes the
// keyboard. It hosts a layer tree in y-up points from its bottom left: the layer the pill controller
// puts the pill renderer's root into. The controller decides all geometry.
class PillPanel final {
public:
    // The pill renderer draws into the same scene.
    explicit PillPanel(std::shared_ptr<gfx::Scene> scene);
    // X11 has no blur of what lies behind a window: a glass pill gets a faint dark backing in its place
    // (the renderer's underlay), so that its translucent colours keep their contrast over a busy screen.
    static const QColor& glassBacking();
    ~PillPanel();
    PillPanel(const PillPanel&) = delete;
    PillPanel& operator=(const PillPanel&) = delete;

    PanelWindow& window() { return window_; }
    const PanelWindow& window() const { return window_; }
    LayerHost& host() { return host_; }
    // Where the pill's layers go.
    const std::shared_ptr<gfx::Layer>& layerHost() const { return layerHost_; }

    // Global screen points, origin at the bottom left. A new size or scale repaints everything.
    ScreenRect frame() const { return frame_; }
    void setFrame(const ScreenRect& frame, double contentsScale);

    bool isVisible() const { return window_.isVisible(); }
    // On screen without taking the focus, above the other panels.
    void orderFront();
    void orderOut();

    // The window's alpha, over `duration` seconds. Without a compositing manager a window has no alpha
    // and stays as it is.
    void setAlpha(double alpha, double duration);
    double alpha() const { return alpha_; }

private:
    PanelWindow window_;
    std::shared_ptr<gfx::Layer> root_;
    std::shared_ptr<gfx::Layer> layerHost_;
    LayerHost host_;
    ScreenRect frame_;
    double contentsScale_ = 1;
    double alpha_ = 1;
    std::unique_ptr<QPropertyAnimation> fade_;
};

}  // namespace orvanta
