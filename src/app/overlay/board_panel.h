#pragma once
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

#include "app/overlay/layer_host.h"
#include "app/overlay/panel_window.h"
#include "core/overlay/screen_geometry.h"
#include "core/theme/theme.h"
#include "render/gfx/layer.h"
#include "render/gfx/scene.h"
#include "render/gfx/shape_layer.h"

class QMouseEvent;

namespace orvanta {

// What the board window shows around the keyboard picture: a glass backing cut to the plate's shape
// (for frosted and smoked plates), the layer the board is drawn into, and while the board takes the
// pointer an accent ring around the plate with a small resize handle on its bottom-right corner. All
// lengths are in window points from the bottom left, y upwards, the space its layers are hosted in.
class BoardContent final {
public:
    static constexpr double handleSide = 14;

    BoardContent();

    const std::shared_ptr<gfx::Layer>& root() const { return root_; }
    // The controller inserts the board's root layer into this one.
    const std::shared_ptr<gfx::Layer>& layerHost() const { return host_; }
    const std::shared_ptr<gfx::ShapeLayer>& glass() const { return glass_; }
    const std::shared_ptr<gfx::ShapeLayer>& ring() const { return ring_; }
    const std::shared_ptr<gfx::ShapeLayer>& handle() const { return handle_; }

    void setSize(const QSizeF& size);
    // Lays out glass, ring and handle for the plate's rectangle, its corner radius (or its four radii),
    // its material (none: no glass) and the width of its frame.
    void layout(const ScreenRect& plate, double radius, std::optional<PlateMaterial> material,
                const std::optional<CornerRadii>& corners, double frameWidth);
    void setInteracting(bool on);

    // The glass a plate material shows through: the frosted plate's light one, the smoked plate's dark
    // one, nothing for the others.
    static std::optional<QColor> glassColour(PlateMaterial material);
    // A rectangle's outline with four corner radii, each at most half the shorter side, in a y-upwards
    // space (the top corners at the rectangle's maxY).
    static QPainterPath outline(const QRectF& rect, const CornerRadii& corners);

    // The handle's frame in window points from the bottom left.
    ScreenRect handleFrame() const { return handleFrame_; }
    bool isHandleVisible() const { return !handle_->isHidden(); }
    std::optional<PlateMaterial> glassMaterial() const { return glassMaterial_; }

    // The primary button on the board (anywhere but the handle).
    std::function<void(QMouseEvent&)> onMouseDown;
    std::function<void(QMouseEvent&)> onMouseUp;
    // The handle: the pointer's global position when the button goes down on it, while it drags and
    // when it goes up, read at that moment.
    std::function<void(ScreenPoint)> onHandleBegan;
    std::function<void(ScreenPoint)> onHandleMoved;
    std::function<void(ScreenPoint)> onHandleEnded;
    std::function<ScreenPoint()> pointerLocation;

private:
    std::shared_ptr<gfx::Layer> root_;
    std::shared_ptr<gfx::ShapeLayer> glass_;
    std::shared_ptr<gfx::Layer> host_;
    std::shared_ptr<gfx::ShapeLayer> ring_;
    std::shared_ptr<gfx::ShapeLayer> handle_;
    ScreenRect handleFrame_;
    std::optional<PlateMaterial> glassMaterial_;
};

// The board's window: a panel that lets every click through unless the board takes the pointer, and
// never takes the keyboard focus. Its picture is its content's layer tree, composited into the window
// when something in it changed.
class BoardPanel final {
public:
    // The least room kept around the board beyond its plate frame's width.
    static constexpr double chromeRoom = 12;

    explicit BoardPanel(std::shared_ptr<gfx::Scene> scene);

    PanelWindow& window() { return window_; }
    const PanelWindow& window() const { return window_; }
    BoardContent& content() { return content_; }
    LayerHost& host() { return *host_; }

    // The window's frame in global screen points; a new size repaints the whole picture.
    void setFrame(const ScreenRect& frame);
    ScreenRect frame() const { return frame_; }
    // Moves without resizing.
    void setOrigin(const ScreenPoint& origin);

private:
    void mouse(QMouseEvent& event);

    PanelWindow window_;
    BoardContent content_;
    std::unique_ptr<LayerHost> host_;
    ScreenRect frame_;
    bool onHandle_ = false;
};

}  // namespace orvanta
