#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presentation/mouse_panel.h"
#include "app/presentation/pointer_watcher.h"
#include "app/shell/system_settings.h"
#include "core/pointer/mouse_click.h"
#include "core/pointer/mouse_colours.h"
#include "core/settings/presentation_settings.h"
#include "render/pointer/mouse_effects_renderer.h"

namespace orvanta {

// The pointer aids that follow the person's own mouse: a ripple at every click, a trail of dots while
// dragging and a halo around the pointer, each drawn on the display under the pointer in a panel of its
// own; and clicks handed to the pill. Asks the pointer watcher only for what its settings need, and for
// nothing while the overlay is hidden. Main thread only.
class MouseOverlayController final {
public:
    using MakePanel = std::function<std::unique_ptr<MousePanelHosting>(MousePanel::Role)>;

    MouseOverlayController(std::function<MouseSettings()> settings, std::function<MouseColours()> style,
                           std::function<std::vector<ScreenInfo>()> screens, PointerWatcher& watcher,
                           std::function<double()> clock,
                           std::function<AccessibilityDisplayOptions()> options, MakePanel makePanel);
    ~MouseOverlayController();
    MouseOverlayController(const MouseOverlayController&) = delete;
    MouseOverlayController& operator=(const MouseOverlayController&) = delete;

    void overlayShownChanged(bool shown);
    void pausedChanged(bool paused);
    void settingsChanged();
    void themeChanged();
    void accessibilityOptionsChanged();
    void displaysChanged();

    // Clicks meant for the pill.
    std::function<void(const MouseClick&)> onClick;

    // For checks: the panel and renderer of a display, when it has been used.
    MousePanelHosting* panel(const std::string& displayID) const;
    MouseEffectsRenderer* renderer(const std::string& displayID) const;
    const std::optional<std::string>& haloDisplay() const { return haloDisplay_; }
    PointerNeeds needs() const;

private:
    struct Effects {
        ScreenInfo screen;
        std::unique_ptr<MousePanelHosting> panel;
        std::unique_ptr<MouseEffectsRenderer> renderer;
    };
    struct Target {
        Effects* effects;
        QPointF local;
    };

    void restateNeeds();
    void releaseHalo();
    void handle(const PointerEvent& event);
    void moveHalo(double x, double y);
    std::optional<Target> target(double x, double y);
    Effects& make(const ScreenInfo& screen);
    void applyStyle();

    std::function<MouseSettings()> settings_;
    std::function<MouseColours()> style_;
    std::function<std::vector<ScreenInfo>()> screens_;
    PointerWatcher& watcher_;
    std::function<double()> clock_;
    std::function<AccessibilityDisplayOptions()> options_;
    MakePanel makePanel_;

    MouseSettings current_;
    MouseColours colours_;
    AccessibilityDisplayOptions display_;
    std::vector<ScreenInfo> known_;
    bool shown_ = false;
    bool paused_ = false;
    std::map<std::string, std::unique_ptr<Effects>> displays_;
    std::optional<std::string> haloDisplay_;
    std::shared_ptr<MouseOverlayController*> self_ = std::make_shared<MouseOverlayController*>(this);
};

}  // namespace orvanta
