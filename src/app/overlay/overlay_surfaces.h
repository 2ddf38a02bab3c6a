#pragma once
#include <QPointF>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/faces/face_labels.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/keys/key_event.h"
#include "core/keys/key_set.h"
#include "core/keys/key_state.h"
#include "core/legends/legend_set.h"
#include "core/overlay/overlay_placement.h"
#include "core/overlay/screen_geometry.h"
#include "core/pill/pill_model.h"
#include "core/presentation/typing_visibility.h"
#include "core/text/uuid.h"
#include "core/theme/theme.h"
#include "render/pill/pill_look.h"

class QWindow;

namespace orvanta {

// The coordinator drives the overlay through these four, each with exactly one live implementation, so it
// depends on no window, sound or screen-recording code. Every call is made on the main thread. show() and
// hide() are called without asking the current state first: a repeated call must change nothing.

// The floating keyboard picture.
class BoardSurface {
public:
    virtual ~BoardSurface() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    // Whether the board window is on screen now.
    virtual bool isShown() const = 0;
    // The pressed keys, the caps-lock light and the character layer. Always inside a drawing transaction
    // the coordinator opened.
    virtual void render(const KeyStateSnapshot& snapshot) = 0;
    // A new look, board shape, layout legends and key size in points.
    virtual void apply(const Theme& theme, const KeyboardGeometry& geometry, const LegendSet& legends,
                       double unit) = 0;
    // The notice that keys cannot be seen (no permission to listen, or the key tap is not running).
    virtual void showPermissionNotice(bool show) = 0;
    // A non-repeating Escape key-down reached the overlay, before key state saw it; the board ends a
    // temporary interaction mode of its own with it.
    virtual void escapePressed() = 0;
    // The labels of every cap for the current face, or none for plain keys. Inside a drawing transaction,
    // and only when they differ from the last ones applied.
    virtual void apply(const std::optional<FaceLabels>& face) = 0;
    // A short notice on the board; the coordinator always asks for 3 seconds.
    virtual void showNotice(std::string_view tag, double seconds) = 0;
    // Puts what the last render changed on screen now, before the key's other work (the caption's).
    // Outside any drawing transaction.
    virtual void presentNow() {}
};

// The board as the rest of the program sees it: callbacks out of the board, Click to Type, the
// temporary placement, the idle fade and the hide fade. Stand-ins that need less take the defaults.
class OverlaySurface : public BoardSurface {
public:
    // A key size chosen by resizing the board.
    std::function<void(double unit)> onUnitChosen;
    // Asked to pop up the overlay's menu at a point of one of the overlay's windows.
    std::function<void(QWindow* window, const QPointF& point)> showMenu;
    virtual void toggleClickToType() = 0;
    virtual bool isClickToTypeOn() const = 0;
    // Lets go of every key and latch Click to Type holds (before an update is installed).
    virtual void releaseHeldKeys() = 0;
    virtual void accessibilityOptionsChanged() = 0;
    virtual ScreenRect boardFrame() const = 0;
    // The board with the room it keeps above itself (grip, docked pill) and the notice.
    virtual ScreenRect occupiedFrame() const { return boardFrame(); }
    std::function<void(const ScreenRect&)> onBoardFrameChange;
    // A key typed by Click to Type: the key, the flags of its key-down, whether it repeats.
    std::function<void(KeyID key, uint64_t flags, bool isRepeat)> onKeyClicked;
    virtual bool docksPill() const = 0;
    virtual void setDocksPill(bool docks) = 0;
    // The pill drags the board along by its whole movement since its drag began.
    virtual void dragBoard(double dx, double dy) = 0;
    virtual void endBoardDrag() = 0;
    // The person drags or resizes the board now.
    virtual bool isMovedByHand() const { return false; }
    std::function<void(const KeySet& latched)> onLatchesChanged;
    std::function<void(const UUID& layer, KeyID key)> onLayerKeyClicked;
    std::function<void()> onClickToTypeButton;
    // Asked to handle a click while a cheatsheet list previews its shortcuts; the callee keeps the
    // completion and runs it once the list has stepped aside.
    std::function<void(std::function<void()> then)> onPreviewClick;
    virtual bool isClickToTypeAvailable() const = 0;
    virtual void setClickToTypeAvailable(bool available) = 0;
    virtual void showClickToTypeNotice(const std::string& text, double seconds) = 0;
    virtual void setPlacementOverride(const std::optional<PlacementOverride>&) {}
    virtual std::optional<double> idleFadeSeconds() const { return std::nullopt; }
    virtual void setIdleFadeSeconds(std::optional<double>) {}
    virtual std::optional<double> nextHideFade() const { return std::nullopt; }
    virtual void setNextHideFade(std::optional<double>) {}
    virtual double drawnUnit() const { return 0; }
    // The written form of the Click to Type hot key, or nothing when it has none.
    std::function<std::optional<std::string>()> clickToTypeKeys;
};

// The floating caption.
class PillSurface {
public:
    virtual ~PillSurface() = default;

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
    // Lays out and draws the items. Inside a drawing transaction; the coordinator times the call.
    virtual void render(const std::vector<PillItem>& items) = 0;
    virtual void apply(PillStyle style, double scale) = 0;
    virtual void apply(PillTextFace textFace) = 0;
    virtual void apply(PillGlassInk glassInk) = 0;
    // Docks the pill just above the board's frame, or undocks it with none.
    virtual void dock(const std::optional<ScreenRect>& aboveBoard) = 0;
    // The same notice as the board's; a pill without one ignores it.
    virtual void showPermissionNotice(bool) {}

    // Told whether the pointer rests on the pill or its grip: while it does, the chips stay past their
    // time, so that the grip (on a desktop without a tray the only way to the menu) can be reached.
    std::function<void(bool resting)> onPointerRest;
};

// The pill as the application wiring sees it beyond what the coordinator drives.
class PillOverlay : public PillSurface {
public:
    // Asked to pop up the overlay's menu at a point of the pill's grip (points from its top left).
    std::function<void(QWindow* window, const QPointF& point)> showMenu;
    // While the docked pill's grip is dragged: the whole offset since the press, in screen points.
    std::function<void(double dx, double dy)> onDragMovesBoard;
    std::function<void()> onDragEnded;

    // The system's reduce-motion setting may have changed.
    virtual void accessibilityOptionsChanged() = 0;
    // A temporary placement (automation's, the display follower's) laid over the stored one.
    virtual void setPlacementOverride(const std::optional<PlacementOverride>& placement) = 0;
    // The band the free pill takes across its display, which the program's own windows keep clear of;
    // none while docked or hidden.
    virtual std::optional<ScreenRect> occupiedFrame() const = 0;
};

// The key-sound player.
class KeySoundSink {
public:
    virtual ~KeySoundSink() = default;
    // One key event to voice; `typing` says whether typed text is shown, dotted or hidden now, so that a
    // hidden key cannot be told apart by its sound. Called first for every key event the overlay handles
    // and for every key clicked on the board, never while paused or while secure input holds the keys.
    virtual void key(const KeyEvent& event, TypingVisibility typing) = 0;
};

// The rule that may show or hide the overlay on its own, while the screen is recorded or shared.
class VisibilityPolicy {
public:
    virtual ~VisibilityPolicy() = default;
    // Whether the overlay is to be on screen now, given the person's own choice.
    virtual bool isShown(bool personVisible) = 0;
    // The person asked to toggle the overlay while their choice is `personVisible`; answers their new
    // choice, which the coordinator stores.
    virtual bool personToggled(bool personVisible) = 0;
    // Whether a previewed combination may bring the board up where this rule keeps it hidden.
    virtual bool letsPreviewsShow() { return true; }
    // Whether the overlay, hidden now, only stands aside for a while for a window of the program's own:
    // it would show otherwise.
    virtual bool standsAside(bool /*personVisible*/) { return false; }
    // A command asked to toggle the overlay (a script, a link, an intent): answered as the person's toggle
    // is, except that a rule standing aside for a while lets it through and goes on standing aside, so
    // that what was asked for shows once the window goes.
    virtual bool askedToggled(bool personVisible) { return personToggled(personVisible); }
};

// Drawing transactions: every drawing of one key event reaches the screen in one commit. Nested begin and
// commit; only the outermost commit shows.
class DrawingTransactions {
public:
    virtual ~DrawingTransactions() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Once the change of the innermost open transaction is on screen, the presented handler is told the
    // event time stamp given here.
    virtual void measure(uint64_t eventTimestampNs) = 0;
    // One handler; the coordinator sets it when it is made and clears it when it goes.
    virtual void setPresentedHandler(std::function<void(uint64_t eventTimestampNs)> handler) = 0;
};

}  // namespace orvanta
