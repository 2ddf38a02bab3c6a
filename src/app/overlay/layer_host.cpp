#include "app/overlay/layer_host.h"

#include <utility>

#include "app/overlay/panel_window.h"
#include "system/trace/key_stages.h"

namespace orvanta {

LayerHost::LayerHost(PanelWindow& window, std::shared_ptr<gfx::Scene> scene, std::shared_ptr<gfx::Layer> root,
                     const QSizeF& size, double scale)
    : window_(window),
      scene_(std::move(scene)),
      compositor_(scene_, std::move(root), size, scale),
      timer_(DisplayPace::ofThread(), [this] { frame(); }),
      clock_(compositor_, timer_),
      scale_(scale),
      // A loop that never waits still paints at the frames' pace.
      frameRequest_([this] { frame(); }, gfx::frameMilliseconds) {
    // A running animation moves by the display's refreshes, however often frames come.
    compositor_.setAnimationStep(DisplayPace::ofThread().period());
    // A change of colour alone (a released cap's fade) is painted at every other refresh: half the frames,
    // and no eye follows a colour's steps the way it follows a motion's.
    compositor_.setColourStep(2 * DisplayPace::ofThread().period());
    // Any change in the tree asks for a frame; many changes in one pass of the loop make one frame.
    compositor_.root()->setChangeObserver([this] { requestFrame(); });
    // A window coming on screen gets its picture before it maps: while it was off, nothing was painted.
    QObject::connect(&window_, &QWindow::visibleChanged, &context_, [this](bool visible) {
        if (visible && !shownOnce_)
            frame();
    });
}

LayerHost::~LayerHost() {
    compositor_.root()->setChangeObserver(nullptr);
}

void LayerHost::setSize(const QSizeF& size, double scale) {
    scale_ = scale;
    compositor_.setSize(size, scale);
    shownOnce_ = false;
}

void LayerHost::frame() {
    KeyStages::mark(KeyStage::frame);
    frameRequest_.cancel();
    if (!window_.isVisible()) {
        // Nobody sees the picture of a window off screen (the board while only the pill shows): its
        // animations end at once and its completions run, no frames run for it, and it is painted,
        // whole, only when the window shows again.
        clock_.advance();
        shownOnce_ = false;
        compositor_.presented();
        return;
    }
    const gfx::Frame painted = clock_.tick();
    if (!painted.damage.isEmpty() || !shownOnce_) {
        // The first frame of a size shows the whole picture; later ones only their damage.
        window_.present(compositor_.image(), scale_, shownOnce_ ? painted.damage : QRegion(), {},
                        shownOnce_ ? painted.scroll : std::nullopt);
        shownOnce_ = true;
        ++painted_;
    }
    compositor_.presented();
    // What the frame's own completions changed (a released cap starting its fade once its press was
    // shown) waits for the clock's next frame while it runs, rather than making one of its own just
    // before that.
    if (clock_.isRunning()) {
        frameRequest_.cancel();
    }
    if (!painted.animating && painted_ > 0 && quiet_) {
        quiet_(std::exchange(painted_, 0));
    }
}

void LayerHost::dropPictures() {
    frameRequest_.cancel();
    shownOnce_ = false;
    compositor_.dropPictures();
    window_.dropSharedMemory();
}

void LayerHost::requestFrame() {
    // While something animates, every change until the pace's next refresh (a release, the pill's
    // caption growing) goes into that one frame; a tick further off (a fade's next step of colour, a
    // caret's next blink) is brought forward to it. Fast typing then paints once a refresh, not once for
    // each change and again for the fades between.
    if (timer_.isActive()) {
        if (timer_.remainingSeconds() > DisplayPace::ofThread().period() + 0.001) {
            timer_.start(0);
        }
        return;
    }
    frameRequest_.request();
}

}  // namespace orvanta
