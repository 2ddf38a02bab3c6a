#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/presentation/mouse_panel.h"
#include "app/presentation/pointer_watcher.h"
#include "core/pointer/mouse_click.h"
#include "core/settings/presentation_settings.h"
#include "render/spotlight/spotlight_renderer.h"

namespace orvanta {

// Dims every display but a soft circle around the pointer. Turned on and off from the menu, the Mouse
// pane and a hot key that shows it while held and toggles it when tapped; follows the pointer only
// while it is visible. Main thread only.
class SpotlightController final {
public:
    using MakePanel = std::function<std::unique_ptr<MousePanelHosting>(MousePanel::Role)>;
    static constexpr std::string_view fadeKey = "fade";

    SpotlightController(std::function<MouseSettings()> settings,
                        std::function<std::vector<ScreenInfo>()> screens, PointerWatcher& watcher,
                        std::function<double()> clock, MakePanel makePanel);
    ~SpotlightController();
    SpotlightController(const SpotlightController&) = delete;
    SpotlightController& operator=(const SpotlightController&) = delete;

    bool isOn() const { return rule_.isOn; }
    void toggleFromMenu();
    // The hot key went down or came up; `eventTime` is the hot-key event's own time, when it has one.
    void shortcutPressed(std::optional<double> eventTime = std::nullopt);
    void shortcutReleased(std::optional<double> eventTime = std::nullopt);
    void shortcutLetGo() { rule_.forgetPress(); }
    void settingsChanged();
    void displaysChanged();
    // Off at once, without a fade and without telling onChange.
    void stop();

    std::function<void(bool)> onChange;

    // For checks.
    MousePanelHosting* panel(const std::string& displayID) const;
    SpotlightRenderer* renderer(const std::string& displayID) const;
    const std::optional<std::string>& holeDisplay() const { return holeDisplay_; }
    const SpotlightRule& rule() const { return rule_; }

private:
    struct Display {
        ScreenInfo screen;
        std::unique_ptr<MousePanelHosting> panel;
        std::unique_ptr<SpotlightRenderer> renderer;
    };

    void applyChange();
    void turnOn();
    Display& make(const ScreenInfo& screen);
    void fade(Display& display, double opacity, int generation);
    void fadeEnded(int generation);
    void placeHole(double x, double y);
    void watch();

    std::function<MouseSettings()> settings_;
    std::function<std::vector<ScreenInfo>()> screens_;
    PointerWatcher& watcher_;
    std::function<double()> clock_;
    MakePanel makePanel_;
    SpotlightRule rule_;
    std::vector<ScreenInfo> known_;
    double radius_;
    double dim_;
    std::map<std::string, std::unique_ptr<Display>> displays_;
    std::optional<std::string> holeDisplay_;
    int fadeGeneration_ = 0;
    std::shared_ptr<SpotlightController*> self_ = std::make_shared<SpotlightController*>(this);
};

}  // namespace orvanta
