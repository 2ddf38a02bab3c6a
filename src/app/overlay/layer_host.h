#pragma once
#include <QObject>
#include <QSizeF>
#include <functional>
#include <memory>

#include "app/overlay/display_pace.h"
#include "render/gfx/compositor.h"
#include "render/gfx/frame_clock.h"
#include "render/gfx/scene.h"
#include "system/loop/before_wait_call.h"

namespace orvanta {

class PanelWindow;

// Shows one layer tree in one panel window: the window's scene (its media clock and transactions), the
// compositor that keeps its picture, and the frame clock that runs only while an animation is live, on
// the display's pace that every window of the thread shares. Changes to a window at rest show when the
// owner asks for a frame, at once on the key path or before the main loop next waits; while something in
// it moves, they wait for the pace's next refresh, so that a window paints at most once a refresh, except
// a key, which is shown before the loop next waits whatever moves. A frame repaints only what changed, and
// the scene's completions run once it is handed to the X server.
class LayerHost final {
public:
    LayerHost(PanelWindow& window, std::shared_ptr<gfx::Scene> scene, std::shared_ptr<gfx::Layer> root,
              const QSizeF& size, double scale);
    ~LayerHost();
    LayerHost(const LayerHost&) = delete;
    LayerHost& operator=(const LayerHost&) = delete;

    gfx::Scene& scene() { return *scene_; }
    const std::shared_ptr<gfx::Scene>& sharedScene() const { return scene_; }
    gfx::Compositor& compositor() { return compositor_; }
    double scale() const { return scale_; }

    // A new size in points or scale; the next frame repaints everything.
    void setSize(const QSizeF& size, double scale);
    // Composites what changed and shows it now.
    void frame();
    // A frame when the main loop is done with its pass and about to wait: the requests of the pass
    // make one frame. While the window animates, the change waits instead for the pace's next refresh.
    void requestFrame();
    // The same for a change a person is looking for (a key pressed): before the main loop next waits,
    // also while something animates. The steps of what animates ride the pace; a key does not wait for
    // them.
    void requestFrameAtOnce() { frameRequest_.request(); }
    // The window is off screen for a while (its surface is not in use): its pictures and the memory
    // they went to the server through go, to be made again, and painted whole, once it shows.
    void dropPictures();
    // Told each time the frames stop (nothing left to animate) how many were painted since they last did.
    void setQuietObserver(std::function<void(int frames)> observer) { quiet_ = std::move(observer); }

private:
    PanelWindow& window_;
    std::shared_ptr<gfx::Scene> scene_;
    gfx::Compositor compositor_;
    DisplayPace::Client timer_;
    gfx::FrameClock clock_;
    double scale_;
    BeforeWaitCall frameRequest_;
    bool shownOnce_ = false;
    int painted_ = 0;
    std::function<void(int)> quiet_;
    // Ends the window's calls with the host.
    QObject context_;
};

}  // namespace orvanta
