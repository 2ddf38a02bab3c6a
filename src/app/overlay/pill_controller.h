#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "app/overlay/grip_panel.h"
#include "app/overlay/guide_panel.h"
#include "app/overlay/notice_panel.h"
#include "app/overlay/overlay_controller.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/overlay/pill_panel.h"
#include "app/overlay/pointer_monitor_installer.h"
#include "app/shell/settings_store.h"
#include "app/shell/system_settings.h"
#include "render/pill/pill_renderer.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// What the pill window is made with.
struct PillControllerParts {
    std::shared_ptr<PillRenderer> renderer;
    SettingsStore* settings = nullptr;
    std::function<std::vector<DisplayInfo>()> displays;
    // Now in seconds.
    std::function<double()> clock;
    // The pill's own timer, for the hover fade.
    OneShotScheduler* scheduler = nullptr;
    // Alpha changes fade; off in tests that read the window at once.
    bool animated = true;
    std::optional<PointerMonitorInstaller> pointerMonitors;
    std::function<AccessibilityDisplayOptions()> accessibilityOptions = [] {
        return AccessibilityDisplayOptions{};
    };
    // The notice's button asks for what the program lacks through it.
    AccessibilitySettingsOpener settingsOpener;
};

// Everything on screen that belongs to the pill: its window with the pill's layer tree, the grip above
// it, the notice that keys cannot be seen, and the snapping guides while it is dragged. The pill sits
// docked above the board (when the coordinator hands over the board's frame) or free, at a position
// stored per display. The window is on screen only while there is something to show; it fades while
// the pointer rests over it; its grip drags the free pill (or, docked, the board) and opens the menu.
// One lives for the whole program; main thread only.
class PillController final : public PillOverlay {
public:
    static constexpr double dockGap = 10;
    static constexpr ScreenSize gripSize{72, 18};
    static constexpr double dragThreshold = 4;
    static constexpr double hoverRestDelay = 0.5;
    static constexpr double hoverFadedAlpha = 0.15;
    static constexpr double alphaFade = 0.25;
    static constexpr double gripFade = 0.12;
    // While the pointer is taken to be on the pill, how often its place is asked: a warp or a jump onto
    // another window reports no motion the monitors see.
    static constexpr double pointerCheck = 0.25;
    // Each look that finds the pointer resting where it was waits twice as long for the next, up to this.
    static constexpr double pointerRestCheck = 1.0;
    // How wide the free pill's place counts while it has nothing to show: about a pill of one chip.
    static constexpr double restingWidth = 160;

    explicit PillController(PillControllerParts parts);
    ~PillController() override;
    PillController(const PillController&) = delete;
    PillController& operator=(const PillController&) = delete;

    // PillSurface.
    void show() override;
    void hide() override;
    bool isShown() const override { return isShown_; }
    void render(const std::vector<PillItem>& items) override;
    void apply(PillStyle style, double scale) override;
    void apply(PillTextFace textFace) override;
    void apply(PillGlassInk glassInk) override;
    void dock(const std::optional<ScreenRect>& aboveBoard) override;
    void showPermissionNotice(bool show) override;

    // PillOverlay.
    void accessibilityOptionsChanged() override;
    // Displays or the docks on them changed: the pill is placed again.
    void screensChanged();
    void setPlacementOverride(const std::optional<PlacementOverride>& placement) override;
    std::optional<ScreenRect> occupiedFrame() const override;

    // Puts the pill, its grip and its notice back above a window that was raised over them (the
    // spotlight's dimming); nothing of what is off screen.
    void raise();

    // The pointer moved to a point in global screen points (the monitors call it).
    void pointerMoved(ScreenPoint point);

    // The grip's plate colour: the pill as it looks over a dark screen.
    static GripStyle gripStyle(const PillPalette& palette);

    // For the shell and for tests.
    PillPanel& panel() { return *panel_; }
    GripPanel& gripPanel() { return *gripPanel_; }
    NoticePanel& noticePanel() { return *noticePanel_; }
    GuidePanel& guidePanel() { return *guidePanel_; }
    PillRenderer& renderer() { return *renderer_; }
    ScreenRect pillFrame() const { return pillFrame_; }
    // Where the grip sits under the pointer: on the pill while it shows, and on the free pill's place
    // while it has nothing to show (Pill Only with no tray leaves no other way to the menu); none while
    // the pill is hidden or waits docked above the board, whose own grip is there.
    std::optional<ScreenRect> gripCarrier() const;
    ScreenPoint anchor() const { return anchor_; }
    const std::optional<DisplayInfo>& display() const { return display_; }
    bool isDocked() const { return dockedTo_.has_value(); }
    bool isDragging() const;

private:
    struct Press {
        ScreenPoint down;
        ScreenRect start;
    };
    struct Drag {
        ScreenPoint down;
        ScreenRect start;
        std::vector<DisplayInfo> displays;
    };
    struct BoardDrag {
        ScreenPoint down;
    };
    using Gesture = std::variant<Press, Drag, BoardDrag>;

    void place();
    void sync();
    // The free pill's place while it has nothing to show: as tall as the pill, centred on its anchor.
    ScreenRect restingFrame() const;
    void placeGrip(const ScreenRect& carrier);
    // The pointer's place decides again whether it is on the pill or its grip.
    void hover(ScreenPoint point);
    void syncNotice();
    void refresh();
    // Tells the coordinator when the pointer comes to rest on the pill or its grip, or goes.
    void setPointerInside(bool inside);
    void armTimer();
    void tick();
    void setPanelAlpha(double alpha);
    void applyGripStyle();
    void installPointerMonitors(const PointerMonitorInstaller& installer);

    void gripMouseDown(ScreenPoint point);
    void gripMouseDragged(ScreenPoint point);
    void gripMouseUp(ScreenPoint point);
    void openMenu(QPointF point);
    void dragStep(ScreenPoint point);
    void endGesture(const Gesture& gesture);
    void cancelDrag();
    std::optional<std::string> savePosition();
    double bandHeight() const;

    std::shared_ptr<PillRenderer> renderer_;
    SettingsStore& store_;
    std::function<std::vector<DisplayInfo>()> displays_;
    std::function<double()> clock_;
    OneShotScheduler& scheduler_;
    bool animated_;
    std::function<AccessibilityDisplayOptions()> accessibilityOptions_;

    std::unique_ptr<PillPanel> panel_;
    std::unique_ptr<GripPanel> gripPanel_;
    std::unique_ptr<NoticePanel> noticePanel_;
    std::unique_ptr<GuidePanel> guidePanel_;

    bool isShown_ = false;
    std::optional<PlacementOverride> placementOverride_;
    ScreenRect pillFrame_;
    std::optional<ScreenRect> dockedTo_;
    ScreenPoint anchor_;
    std::optional<DisplayInfo> display_;
    HoverFader fader_{hoverRestDelay, hoverFadedAlpha};
    bool pointerInside_ = false;
    std::optional<ScreenPoint> lastPointer_;
    std::function<ScreenPoint()> pointerLocation_;
    double pointerSeenAt_ = 0;
    double pointerCheckAfter_ = pointerCheck;
    double alpha_ = 1;
    bool noticeWanted_ = false;
    std::optional<Gesture> gesture_;
    std::vector<PointerMonitorToken> monitors_;
    // Callbacks handed out hold this weakly, so that none runs once the controller is gone.
    std::shared_ptr<PillController*> self_;
    QObject context_;
};

}  // namespace orvanta
