#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/presentation/mouse_panel.h"
#include "app/presentation/pointer_watcher.h"
#include "render/gfx/compositor.h"
#include "render/gfx/media_clock.h"
#include "render/gfx/scene.h"

namespace orvanta::testing {

// A media clock a test sets by hand.
class HandMediaClock final : public gfx::MediaClock {
public:
    double now() const override { return time; }
    double time = 0;
};

// A panel without a window: its tree is composited off screen on the test's clock, so animations end
// when the test plays a frame.
class OffscreenMousePanel final : public MousePanelHosting {
public:
    explicit OffscreenMousePanel(std::shared_ptr<HandMediaClock> clock)
        : clock_(std::move(clock)),
          scene_(gfx::Scene::make(clock_)),
          content_(std::make_shared<gfx::Layer>()) {
        content_->setAnchorPoint({0, 0});
        content_->setScene(scene_);
    }

    ScreenRect frame() const override { return frame_; }
    void place(const ScreenInfo& screen) override {
        frame_ = screen.frame;
        ++placements;
        content_->setBounds({0, 0, screen.frame.width, screen.frame.height});
        compositor = std::make_unique<gfx::Compositor>(
            scene_, content_, QSizeF(screen.frame.width, screen.frame.height), screen.scale);
    }
    void show() override {
        shown = true;
        ++shows;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    const std::shared_ptr<gfx::Layer>& contentLayer() const override { return content_; }
    const std::shared_ptr<gfx::Scene>& scene() const override { return scene_; }

    // Paints and presents the frame at the clock's time: where finished animations report their end.
    void frame() {
        if (compositor) {
            compositor->paint(clock_->time);
            compositor->presented();
        }
    }

    bool shown = false;
    int shows = 0;
    int placements = 0;
    std::unique_ptr<gfx::Compositor> compositor;

private:
    std::shared_ptr<HandMediaClock> clock_;
    std::shared_ptr<gfx::Scene> scene_;
    std::shared_ptr<gfx::Layer> content_;
    ScreenRect frame_;
};

// A pointer event without a time (the watcher stamps it).
inline PointerEvent pointerEvent(PointerEvent::Kind kind, double x, double y,
                                 MouseButton button = MouseButton::left(), KeyModifiers modifiers = {},
                                 bool inOverlay = false) {
    PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = button;
    event.modifiers = modifiers;
    event.inOverlay = inOverlay;
    return event;
}

// Pointer monitors a test drives by hand: it sees what is installed and sends events through it.
class HandPointerMonitors final {
public:
    struct Installed {
        PointerNeeds needs;
        bool global = true;
        PointerWatcher::Handler handler;
    };

    PointerWatcher::Monitors monitors() {
        auto add = [this](bool global) {
            return
                [this, global](PointerNeeds needs, PointerWatcher::Handler handler) -> std::shared_ptr<void> {
                    ++installs;
                    auto entry = std::make_shared<Installed>(Installed{needs, global, std::move(handler)});
                    live.push_back(entry);
                    return std::shared_ptr<void>(entry.get(), [this, entry](void*) {
                        ++removals;
                        std::erase(live, entry);
                    });
                };
        };
        return {add(true), add(false), [this] { return location; }};
    }

    // Sends an event through the first live global monitor that watches its kind.
    void send(PointerEvent event) {
        for (const auto& entry : std::vector(live)) {
            if (entry->global && entry->needs.contains(need(event.kind))) {
                entry->handler(event);
                return;
            }
        }
    }
    void move(double x, double y) {
        location = {x, y};
        send(pointerEvent(PointerEvent::Kind::moved, x, y));
    }
    void click(double x, double y, MouseButton button = MouseButton::left(), KeyModifiers modifiers = {}) {
        send(pointerEvent(PointerEvent::Kind::down, x, y, button, modifiers));
        send(pointerEvent(PointerEvent::Kind::up, x, y, button, modifiers));
    }

    PointerNeeds watched() const {
        PointerNeeds all;
        for (const auto& entry : live)
            all |= entry->needs;
        return all;
    }

    std::vector<std::shared_ptr<Installed>> live;
    ScreenPoint location;
    int installs = 0;
    int removals = 0;
};

}  // namespace orvanta::testing
