#pragma once
#include <QObject>
#include <QPointF>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/overlay/board_panel.h"
#include "app/overlay/grip_panel.h"
#include "app/overlay/guide_panel.h"
#include "app/overlay/notice_panel.h"
#include "app/overlay/overlay_surfaces.h"
#include "app/overlay/pointer_monitor_installer.h"
#include "app/shell/settings_store.h"
#include "app/shell/system_settings.h"
#include "core/clicktyping/click_typist.h"
#include "core/clicktyping/key_posting.h"
#include "core/overlay/overlay_placement.h"
#include "render/board/keyboard_renderer.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// How the notice's button asks for what the program lacks. On X11 nothing can be granted from inside
// a session: the button opens the page that says what the program needs.
struct AccessibilitySettingsOpener {
    std::function<void()> requestTrust;
    std::function<void(const std::string& url)> open;

    static AccessibilitySettingsOpener live();
};

// What the board's controller is made with; every closure is asked on the main thread.
struct OverlayControllerParts {
    // Bound to the main thread, drawing into its own scene; the board window shows that scene.
    std::shared_ptr<KeyboardRenderer> renderer;
    SettingsStore* settings = nullptr;
    std::function<std::vector<DisplayInfo>()> displays;
    // Seconds on a monotonic clock; every deadline is on it.
    std::function<double()> clock;
    std::function<void(bool)> onInteractChange;
    std::shared_ptr<KeyPosting> keyPoster;
    // The controller's one timer, for every deadline it has.
    OneShotScheduler* scheduler = nullptr;
    // False makes every alpha change immediate.
    bool animated = true;
    std::optional<PointerMonitorInstaller> pointerMonitors;
    AccessibilitySettingsOpener settingsOpener;
    std::function<TypingSettings()> typingSettings = [] { return TypingSettings::live(); };
    std::function<AccessibilityDisplayOptions()> accessibilityOptions = [] {
        return AccessibilityDisplayOptions{};
    };
    KeyboardRenderer::IconSource appIcon;
};

// The board's window side: the floating panel with the keyboard picture and the panels that go with it
// (grip and Click to Type button, the button's label, the permission notice, snapping guides). It places
// the board on the displays and draws it at a size that fits, shows, hides and fades it, dims it while
// the pointer rests on it, lets the person drag, snap and resize it and type by clicking its caps.
// Main thread only; one for the life of the program.
class OverlayController final : public OverlaySurface {
public:
    static constexpr double hoverRestDelay = 0.5;
    static constexpr double hoverFadedAlpha = 0.15;
    static constexpr double interactionTimeout = 30;
    static constexpr double dragThreshold = 4;
    static constexpr double gripOverlap = 9;
    static constexpr double tagRoom = 28;
    static constexpr double noticeGap = 5;
    // While a Click to Type cap is held, how often the pointer's button is looked at, so that a release
    // the monitors missed does not leave a posted key down.
    static constexpr double heldButtonCheck = 0.2;
    // While the pointer is taken to be on the board, how often its place is asked: a warp or a jump onto
    // another window reports no motion the monitors see. Each look that finds it resting where it was
    // waits twice as long for the next, up to pointerRestCheck, so that a pointer left on the board
    // wakes the program seldom.
    static constexpr double pointerCheck = 0.25;
    static constexpr double pointerRestCheck = 1.0;
    // Where the notice's button leads.
    static const std::string& accessibilitySettingsURL();

    explicit OverlayController(OverlayControllerParts parts);
    ~OverlayController() override;
    OverlayController(const OverlayController&) = delete;
    OverlayController& operator=(const OverlayController&) = delete;

    // BoardSurface.
    void show() override;
    void hide() override;
    // Runs `work` on a later pass of the main loop once the board's picture is on screen (at once when
    // the board is off screen).
    void whenBoardPainted(std::function<void()> work) { boardPanel_.window().whenPainted(std::move(work)); }
    bool isShown() const override { return isShown_; }
    void render(const KeyStateSnapshot& snapshot) override;
    void presentNow() override;
    void apply(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
               double unit) override;
    void showPermissionNotice(bool wanted) override;
    void escapePressed() override;
    void apply(const std::optional<FaceLabels>& face) override;
    void showNotice(std::string_view tag, double seconds) override;

    // OverlaySurface.
    void toggleClickToType() override;
    bool isClickToTypeOn() const override { return interact_.isPinned; }
    void releaseHeldKeys() override;
    void accessibilityOptionsChanged() override;
    ScreenRect boardFrame() const override { return boardFrame_; }
    ScreenRect occupiedFrame() const override;
    bool docksPill() const override { return docksPill_; }
    void setDocksPill(bool docks) override;
    void dragBoard(double dx, double dy) override;
    void endBoardDrag() override;
    bool isMovedByHand() const override;
    bool isClickToTypeAvailable() const override { return clickToTypeAvailable_; }
    void setClickToTypeAvailable(bool available) override;
    void showClickToTypeNotice(const std::string& text, double seconds) override;
    void setPlacementOverride(const std::optional<PlacementOverride>& placement) override;
    std::optional<double> idleFadeSeconds() const override { return idleFadeSeconds_; }
    void setIdleFadeSeconds(std::optional<double> seconds) override;
    std::optional<double> nextHideFade() const override { return nextHideFade_; }
    void setNextHideFade(std::optional<double> seconds) override { nextHideFade_ = seconds; }
    double drawnUnit() const override { return drawnUnit_; }

    // Displays added, removed or rearranged: the board is placed again.
    void screenParametersChanged();
    // Puts the board and its panels back above a window that was raised over them (the spotlight's
    // dimming); nothing while the board is off screen.
    void raise();

    // The pointer, as the monitors and the board's own views report it (global screen points).
    void pointerMoved(ScreenPoint point);
    void mouseUpAnywhere(std::optional<ScreenPoint> point);
    // A click on the grip: a temporary interaction on or off. Nothing while the board is hidden.
    void toggleInteract();
    bool isInteracting() const { return interact_.isActive; }
    // Use of the board: pushes a temporary interaction's end, records activity.
    void boardClicked();
    void gripMouseDown(ScreenPoint point);
    void gripMouseDragged(ScreenPoint point);
    void gripMouseUp(ScreenPoint point);
    void gripMenu(const QPointF& point);
    void resizeBegan(ScreenPoint point);
    void resizeMoved(ScreenPoint point);
    void resizeEnded(ScreenPoint point);
    // The primary button on the board at a point of its window (points from the top left), with the
    // raw flags of the modifier keys held.
    void boardMouseDown(const QPointF& windowPoint, uint64_t hardwareFlags);
    void cancelGesture();

    // Reading.
    const ScreenRect& windowRoomFrame() const { return windowFrame_; }
    const ShadowRoom& windowRoom() const { return windowRoom_; }
    const std::string& displayID() const { return displayID_; }
    const std::optional<DisplayInfo>& currentDisplay() const { return currentDisplay_; }
    const std::optional<FaceLabels>& faceLabels() const { return faceLabels_; }
    const std::optional<PlacementOverride>& placementOverride() const { return placementOverride_; }
    bool isIdleFaded() const { return isIdleFaded_; }
    double boardAlpha() const { return boardAlpha_; }
    double unit() const { return unit_; }
    double dockRoom() const;
    ScreenRect gripFrame() const;
    ScreenRect clickToTypeButtonFrame() const;
    const InteractState& interact() const { return interact_; }
    const HoverFader& fader() const { return fader_; }
    bool isPointerInside() const { return pointerInside_; }
    std::optional<double> armedDeadline() const { return armedDeadline_; }
    const std::optional<ClickTypist>& typist() const { return typist_; }
    bool capsLockRefused() const { return capsLockRefused_; }
    bool isGesturing() const { return gesture_.has_value(); }
    bool isNoticeAttached() const { return noticeAttached_; }
    std::optional<KeyID> calloutKey() const { return calloutKey_; }
    KeyboardRenderer& renderer() { return *renderer_; }
    BoardPanel& boardPanel() { return boardPanel_; }
    GripPanel& gripPanel() { return gripPanel_; }
    GripLabelPanel& gripLabelPanel() { return gripLabelPanel_; }
    NoticePanel& noticePanel() { return noticePanel_; }
    GuidePanel& guidePanel() { return guidePanel_; }

    // Runs the timer's work now, as when it fires.
    void tick();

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
    struct Resize {
        ScreenPoint down;
        ScreenRect start;
        double startUnit = 0;
    };
    using Gesture = std::variant<Press, Drag, Resize>;

    struct Look {
        Theme theme;
        KeyboardGeometry geometry;
        LegendSet legends;
        double unit = 0;
    };
    // What waits for the end of a hide fade.
    struct FadingOut {
        int token = 0;
        std::optional<Look> look;
        bool faceWaits = false;
        std::optional<FaceLabels> face;
        bool placeAgain = false;
    };
    // A request and the cap clicked for it.
    struct Waiting {
        KeyID clicked;
        KeyPost post;
    };

    double now() const { return clock_(); }
    void place();
    void refresh();
    void armTimer();
    void inUse();
    void restoreFromIdle();
    void fadeForIdle();
    std::optional<double> idleDeadline() const;
    // Draws the keys as they are on the board, or, while the board is off screen, only notes that it
    // lags behind them.
    void renderClicks();
    void drawKeys();
    RenderOptions renderOptions(double unit) const;
    void layoutContent();
    void syncNotice();
    void updateCallout();
    void updateLabel();
    void hideLabel();
    void fadeOutForHide(double duration);
    void finishFadeOut(int token);
    void land(FadingOut fadingOut);
    void applyLook(const Look& look);
    void applyFace(const std::optional<FaceLabels>& face);
    void setBoardAlpha(double alpha, double duration);

    void interactChanged();
    void updateMouseCatching();
    void dragTo(ScreenPoint point);
    void finishDrag();
    void setBoardFrame(const ScreenRect& frame);
    void moveBoard(const ScreenRect& frame, const DisplayInfo& display);
    void placeTag(const std::optional<DisplayInfo>& display);
    void layoutChildren();
    void layoutNotice();
    std::optional<std::string> savePosition();
    // The displays that are on, as placing the board sees them; says when the last goes off or one comes.
    std::vector<DisplayInfo> displaysOn();
    void installPointerMonitors(const PointerMonitorInstaller& installer);
    void orderChildren();

    void makeTypist();
    void endTypingSession();
    void releaseTypistKeys();
    // Posts (or, while a wait is open, queues) the requests of one clicked cap, and reports the
    // key-downs that went out.
    void send(KeyID clicked, const std::vector<KeyPost>& posts);
    void report(KeyID clicked, const std::vector<KeyPost>& posted);
    void reportLatches();
    void heldCapTick(double now);

    OverlayControllerParts parts_;
    std::shared_ptr<KeyboardRenderer> renderer_;
    SettingsStore& store_;
    std::function<double()> clock_;
    OneShotScheduler& scheduler_;
    std::function<ScreenPoint()> pointerLocation_;
    std::function<bool()> isButtonDown_;

    BoardPanel boardPanel_;
    GripPanel gripPanel_;
    GripLabelPanel gripLabelPanel_;
    NoticePanel noticePanel_;
    GuidePanel guidePanel_;
    bool gripAttached_ = false;
    bool labelAttached_ = false;
    bool noticeAttached_ = false;

    bool docksPill_ = false;
    bool clickToTypeAvailable_ = true;
    std::optional<double> idleFadeSeconds_;
    std::optional<double> nextHideFade_;
    std::optional<PlacementOverride> placementOverride_;

    std::optional<Theme> theme_;
    double unit_ = 0;
    double drawnUnit_ = 0;
    std::optional<FaceLabels> faceLabels_;
    KeyStateSnapshot hardwareSnapshot_;
    bool keysBehind_ = false;

    ScreenRect boardFrame_;
    ShadowRoom windowRoom_;
    ScreenRect windowFrame_;
    std::string displayID_;
    // The last placement found no display on.
    bool noDisplay_ = false;
    std::optional<DisplayInfo> currentDisplay_;

    bool isShown_ = false;
    double boardAlpha_ = 1;
    std::optional<FadingOut> fadingOut_;
    int fadeOutToken_ = 0;
    bool fadedForHide_ = false;
    bool isIdleFaded_ = false;
    double lastActivity_ = 0;
    HoverFader fader_{hoverRestDelay, hoverFadedAlpha};
    bool pointerInside_ = false;

    std::optional<double> armedDeadline_;

    bool noticeWanted_ = false;
    std::optional<double> noticeUntil_;
    std::optional<KeyID> calloutKey_;
    bool buttonHovered_ = false;
    struct ClickToTypeNotice {
        std::string text;
        double until = 0;
    };
    std::optional<ClickToTypeNotice> clickToTypeNotice_;

    InteractState interact_{interactionTimeout};
    std::optional<Gesture> gesture_;
    std::optional<ScreenPoint> lastPointer_;
    double pointerSeenAt_ = 0;
    // The wait from pointerSeenAt_ to the next look at the pointer while it is on the board.
    double pointerCheckAfter_ = pointerCheck;
    bool boardPressed_ = false;
    bool capsLockRefused_ = false;
    std::optional<ClickTypist> typist_;
    KeySet reportedLatches_;
    std::optional<std::vector<Waiting>> waitingPosts_;
    int waitingToken_ = 0;
    std::optional<double> heldCheckAt_;
    std::vector<PointerMonitorToken> monitors_;

    // Screen notifications and queued completions end with the controller.
    QObject context_;
    // Held by queued closures, which find it empty once the controller is gone.
    std::shared_ptr<OverlayController*> self_;
};

}  // namespace orvanta
