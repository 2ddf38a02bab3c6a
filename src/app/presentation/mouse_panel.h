#pragma once
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/screen_geometry.h"
#include "render/gfx/layer.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/scene.h"

namespace orvanta {

class LayerHost;
class PanelWindow;

// One display as the pointer aids see it: its id, its frame in global points (origin at the bottom left
// of the primary display, y up) and its pixels per point.
struct ScreenInfo {
    std::string id;
    ScreenRect frame;
    double scale = 1;

    bool operator==(const ScreenInfo&) const = default;

    // The toolkit's screens in its order; a screen without a name is "screen-" and its index.
    static std::vector<ScreenInfo> live();
    // The display under a point. A point on an edge two displays share belongs to exactly one of them
    // (left and top edges included, right and bottom excluded); a point on an outer right or bottom edge
    // is found by a second pass over the closed frames.
    static std::optional<std::size_t> index(double x, double y, const std::vector<ScreenInfo>& screens);
};

// A click-through panel covering one display, under which a renderer's layer tree is hung. The
// renderers animate in the panel's scene. A hidden panel keeps no pictures.
class MousePanelHosting {
public:
    virtual ~MousePanelHosting() = default;
    virtual ScreenRect frame() const = 0;
    virtual void place(const ScreenInfo& screen) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    virtual const std::shared_ptr<gfx::Layer>& contentLayer() const = 0;
    virtual const std::shared_ptr<gfx::Scene>& scene() const = 0;
};

// The live panel: a window that covers its display above other applications, on every workspace,
// never takes a click or the focus, and may be captured by screen recorders. Spotlight panels lie
// under the board and pill, effect panels over them. Its animations run on `clock` (none: the
// system's steady clock).
class MousePanel final : public MousePanelHosting {
public:
    enum class Role { effects, spotlight };

    explicit MousePanel(Role role, std::shared_ptr<const gfx::MediaClock> clock = nullptr);
    ~MousePanel() override;
    MousePanel(const MousePanel&) = delete;
    MousePanel& operator=(const MousePanel&) = delete;

    ScreenRect frame() const override { return frame_; }
    void place(const ScreenInfo& screen) override;
    void show() override;
    void hide() override;
    bool isShown() const override;
    const std::shared_ptr<gfx::Layer>& contentLayer() const override { return content_; }
    const std::shared_ptr<gfx::Scene>& scene() const override { return scene_; }

    Role role() const { return role_; }
    PanelWindow& window() { return *window_; }
    LayerHost& host() { return *host_; }

private:
    Role role_;
    std::shared_ptr<gfx::Scene> scene_;
    std::shared_ptr<gfx::Layer> content_;
    std::unique_ptr<PanelWindow> window_;
    std::unique_ptr<LayerHost> host_;
    ScreenRect frame_;
    double scale_ = 1;
    // Whether the host's pictures are the display's size (only while the panel shows).
    bool sized_ = false;
};

// Turns mouse tracking on for the program's own windows that can take the focus while the pointer
// watcher follows moves, and back off only on the windows it turned it on for. Main thread only.
class MouseMovedWindows final {
public:
    using Windows = std::function<std::vector<QWidget*>()>;

    // Without a reader of windows it changes nothing (a program without widgets).
    explicit MouseMovedWindows(Windows windows = {});
    ~MouseMovedWindows();
    MouseMovedWindows(const MouseMovedWindows&) = delete;
    MouseMovedWindows& operator=(const MouseMovedWindows&) = delete;

    // Every top-level widget of the application.
    static Windows liveWindows();

    void set(bool on);
    bool isOn() const { return on_; }
    // A window became the focused one while on.
    void windowBecameKey(QWidget* window);

private:
    void accept(QWidget* window);

    Windows windows_;
    bool on_ = false;
    QMetaObject::Connection observer_;
    std::vector<QPointer<QWidget>> accepting_;
};

}  // namespace orvanta
