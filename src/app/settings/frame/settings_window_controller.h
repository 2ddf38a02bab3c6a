#pragma once
#include <QPointer>
#include <QScreen>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>
#include <QRect>

#include "app/settings/frame/settings_host.h"
#include "app/settings/frame/settings_model.h"
#include "app/shell/window_release.h"

class QListWidget;
class QStackedWidget;
class QWidget;

class QScreen;

namespace orvanta {

class SettingsWindow;

// The settings window: made once by the wiring, it builds its window when it is needed, opens it at a
// pane, keeps the title and the pane models told which pane is on screen, and when the window closes has
// the panes save and hands the keyboard back. A closed window is taken apart (the panes' views and
// previews with it) and the next opening builds it afresh where it stood; what the panes show lives in
// their models. Main thread only.
class SettingsWindowController final {
public:
    using Pane = SettingsPane;

    static constexpr int defaultWidth = 780;
    static constexpr int defaultHeight = 780;
    static constexpr int minimumWidth = 640;
    static constexpr int minimumHeight = 480;
    // The product name and "Settings": the name the window's frame is kept under.
    static const std::string& frameAutosaveName();
    // The user-defaults key of the kept frame.
    static std::string frameKey(const std::string& autosaveName);

    // Where the window's frame is kept between runs; none: every run starts centred at the default size.
    struct FrameStore {
        std::function<std::optional<QRect>()> load;
        std::function<void(const QRect&)> save;
    };

    SettingsWindowController(SettingsModel& settings, SettingsHost& host,
                             std::optional<FrameStore> frames = std::nullopt,
                             std::shared_ptr<WindowRelease> release = std::make_shared<WindowRelease>());

    // Where the always-on-top overlay stands on screen, in Qt's coordinates; none while it is hidden.
    // A window opening without a kept frame goes where the overlay leaves room.
    std::function<std::optional<QRect>()> overlayFrame;
    // Where a window of `size` opens in `area`: centred, unless that puts it under `overlay`; then above
    // or below the overlay where it fits whole, else beside it, else above or below it made shorter down
    // to the minimum height, else centred after all.
    static QRect placement(const QRect& area, const QSize& size, const std::optional<QRect>& overlay);
    // Where a window that stood at `frame` opens again in `area` (the monitor in use, without docks and
    // the title bar): as large as it was, within the area; where it was when that lies in the area, moved
    // in when it lay partly off it, and placed as a first opening is when it lay elsewhere.
    static QRect fitted(const QRect& frame, const QRect& area, const std::optional<QRect>& overlay);
    ~SettingsWindowController();
    SettingsWindowController(const SettingsWindowController&) = delete;
    SettingsWindowController& operator=(const SettingsWindowController&) = delete;

    // Brings the window forward at the pane; a pane that does not exist in this run opens Pill (or, without
    // it, the first pane there is). `app` matters to the pane it opens at, if to any.
    // `on`: the screen it goes to, also from another (a start on another X screen of the display);
    // none: the one the person is on when it opens.
    void show(Pane pane, const std::optional<AppCandidate>& app = std::nullopt, QScreen* on = nullptr);
    // The panes of this run, in sidebar order: the same list the sidebar shows.
    std::vector<Pane> panes() const { return settings_.panes(); }

    // Builds the window when it is not built.
    QWidget& window();
    SettingsModel& settings() const { return settings_; }
    SettingsHost& host() const { return host_; }
    bool isOpen() const { return isOpen_; }
    bool isBuilt() const { return window_ != nullptr; }
    std::optional<Pane> paneOnScreen() const { return paneOnScreen_; }
    // The window has the keyboard.
    bool isActive() const;
    // The view of a pane, once the window has shown it.
    QWidget* view(Pane pane) const;
    QListWidget* sidebar() const { return sidebar_; }

    // The window's own events.
    void windowDidBecomeKey();
    void windowWillClose();

private:
    // The monitor in use, where the window opens every time.
    QScreen* openingScreen() const;
    // The area of a screen a window may take: its available area below the window manager's title bar.
    static QRect openingArea(const QScreen& screen);
    void placeOnScreenInUse();
    void build();
    void paneChanged(Pane pane);
    void paneShown(std::optional<Pane> pane);
    void showView(Pane pane);
    void refreshSidebar();
    void grow(int height);
    // The window closed: it goes, unless it opened again meanwhile or a dialog of a pane still waits
    // for its answer on it.
    void tearDown();

    SettingsModel& settings_;
    SettingsHost& host_;
    std::optional<FrameStore> frames_;
    std::shared_ptr<WindowRelease> release_;
    // Where the window stood when it last closed, for a run that keeps no frames.
    std::optional<QRect> lastFrame_;
    // The screen the showing under way was asked for on.
    QPointer<QScreen> askedScreen_;
    bool isOpen_ = false;
    std::optional<Pane> paneOnScreen_;
    std::unique_ptr<SettingsWindow> window_;
    QListWidget* sidebar_ = nullptr;
    QStackedWidget* detail_ = nullptr;
    std::map<Pane, QWidget*> views_;
    std::map<Pane, QIcon> sidebarIcons_;
    std::vector<Pane> listed_;
    SettingsModel::Token observer_ = 0;
    // Queued calls hold this weakly: a call after the controller went does nothing.
    std::shared_ptr<SettingsWindowController*> self_ = std::make_shared<SettingsWindowController*>(this);
};

}  // namespace orvanta
