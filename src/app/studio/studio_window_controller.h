#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/system_settings.h"
#include "app/shell/window_release.h"
#include "app/studio/colour_popover_view.h"
#include "app/studio/studio_stage.h"
#include "app/studio/studio_tray_options.h"
#include "core/keys/key_event.h"
#include "core/keys/key_state.h"
#include "core/studio/studio_tray.h"
#include "render/gfx/scene.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

class StudioLibraryView;
class StudioToolbar;
class StudioTrayView;

class StudioModel;
class StudioHost;
class StudioStageView;
class StudioRootView;
class StudioWindow;

// Owns the Theme Studio window: made on first use, opened with a new editing session of the model each
// time it is shown, taken apart after it closes (the model lives on), its colour dialog with it. While the
// window is open and can be seen it hands the overlay's keys to the stage, and it passes the shell's change
// notices on. Main thread only.
class StudioWindowController final {
public:
    static constexpr int defaultWidth = 1100;
    static constexpr int defaultHeight = 780;
    static constexpr int minimumWidth = 920;
    static constexpr int minimumHeight = 680;
    // The product name and "ThemeStudio": the name the window's frame is kept under.
    static const std::string& frameAutosaveName();

    struct Services {
        std::function<double()> clock;
        std::function<bool(KeyID)> isKeyDown;
        std::function<bool()> capsLockOn;
        // The stage's key fades.
        OneShotScheduler* keyScheduler = nullptr;
        std::function<AccessibilityDisplayOptions()> accessibility;
        std::function<KeyStateSnapshot(const KeyStateSnapshot&)> keysShown;
        // The screen frames (Qt's coordinates) the always-on-top board and pill take now; the window
        // opens clear of them.
        std::function<std::vector<QRect>()> overlayFrames;
    };
    // Where the window's frame is kept between runs.
    struct FrameStore {
        std::function<std::optional<QRect>()> load;
        std::function<void(const QRect&)> save;
    };

    StudioWindowController(std::shared_ptr<StudioModel> model, StudioHost& host, Services services,
                           std::optional<FrameStore> frames = std::nullopt,
                           std::shared_ptr<WindowRelease> release = std::make_shared<WindowRelease>());
    ~StudioWindowController();
    StudioWindowController(const StudioWindowController&) = delete;
    StudioWindowController& operator=(const StudioWindowController&) = delete;

    // Opens the window, or brings it forward when it is open.
    void show();
    // One key event the overlay has handled.
    void keyEvent(const KeyEvent& event);
    void legendsChanged();
    void boardChanged();
    void shownKeysChanged();
    void accessibilityOptionsChanged();
    // Saves a pending draft now (the program is quitting).
    void flush();
    void takeTypedName();

    // The shared colour dialog for one of the tray's wells: `chosen` hears every colour picked while the
    // window is open; closing the dialog ends the drag.
    void pickColour(TrayWell well, const ThemeColor& current, std::function<void(ThemeColor)> chosen);
    StudioColourDialog& colourDialog() { return dialog_; }

    // Where a window of `size` opens in `area`: centred when that leaves the overlay's frames clear,
    // else the nearest place above, below, left or right of them that holds it whole, else a shorter
    // window (not below the minimum height) above or below them; centred when nothing fits.
    static QRect placement(const QRect& area, const QSize& size, const std::vector<QRect>& overlay);

    // Builds the window when it is not built.
    QWidget* window();
    StudioModel& model() const { return *model_; }
    StudioStage* stage() const { return stage_.get(); }
    StudioStageView* stageView() const { return stageView_; }
    StudioRootView* rootView() const { return rootView_; }
    StudioToolbar* toolbar() const { return toolbar_; }
    StudioLibraryView* libraryView() const { return library_; }
    StudioTrayView* trayView() const { return tray_; }
    const StudioTrayOptions& trayOptions() const { return trayOptions_; }
    bool isOpen() const { return isOpen_; }
    bool isBuilt() const { return isBuilt_; }
    // Whether the window can be seen: built, mapped and not minimised. X11 cannot tell whether other
    // windows cover it wholly, so a covered window counts as seen.
    bool windowIsVisible() const;
    bool drawsBlurStandIns() const { return drawsBlurStandIns_; }
    void setDrawsBlurStandIns(bool draws);

    // Told by the window.
    void windowWillClose();
    void windowVisibilityChanged();
    void windowDidBecomeKey();
    void windowActivationChanged(bool active);

    // The open window came in front (it has the keyboard) or left it; told once per change.
    std::function<void(bool inFront)> onInFrontChanged;
    bool isInFront() const { return inFront_; }
    // The window's frame on the screen, with the window manager's title bar.
    std::optional<QRect> frame() const;

private:
    void build();
    void modelChanged();
    void closeColourPanel();
    void tearDown();
    // The toolbar, the library column and the tray, made with the window and redrawn on every change.
    QWidget* makeToolbar();
    QWidget* makeLibrary();
    QWidget* makeTray();

    std::shared_ptr<StudioModel> model_;
    StudioHost& host_;
    Services services_;
    std::optional<FrameStore> frames_;
    std::shared_ptr<WindowRelease> release_;
    StudioColourDialog dialog_;
    std::shared_ptr<gfx::Scene> scene_;
    std::unique_ptr<StudioStage> stage_;
    QPointer<StudioWindow> window_;
    StudioStageView* stageView_ = nullptr;
    StudioRootView* rootView_ = nullptr;
    StudioToolbar* toolbar_ = nullptr;
    StudioLibraryView* library_ = nullptr;
    StudioTrayView* tray_ = nullptr;
    StudioTrayOptions trayOptions_;
    bool isOpen_ = false;
    bool isBuilt_ = false;
    bool drawsBlurStandIns_ = false;
    bool inFront_ = false;
    std::optional<bool> wasVisible_;
    // Queued calls hold this weakly: a call after the controller went does nothing.
    std::shared_ptr<StudioWindowController*> self_;
};

}  // namespace orvanta
