#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/active_display_follower.h"
#include "input/x11/x11_connection.h"

namespace orvanta {

// The desktop's application windows as the window manager publishes them on the root window: which
// one is active (_NET_ACTIVE_WINDOW) and whose it is (_NET_WM_PID), the client list front to back
// (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST), and announcements when the active window or the
// current workspace changes. Once follow sources are made, the active window moving onto another
// display is announced as an activation too. Read over the shared connection on the main thread.
class X11DesktopWindows final : public WorkspaceEvents, public X11EventHandler {
public:
    explicit X11DesktopWindows(std::shared_ptr<X11Connection> connection);
    ~X11DesktopWindows() override;
    X11DesktopWindows(const X11DesktopWindows&) = delete;
    X11DesktopWindows& operator=(const X11DesktopWindows&) = delete;

    int observe(WorkspaceEvent event, std::function<void()> handler) override;
    void removeObserver(int token) override;

    // The process of the active window, when there is one and it says.
    std::optional<int32_t> activePID() const;
    // The managed windows that are on screen now, front to back. Desktop windows are left out; docks,
    // panels and menus carry a layer above 0.
    std::vector<WindowListEntry> windowList() const;
    // Asks the window manager to give the keyboard to the frontmost window of the process. False when
    // the process has no window in the client list.
    bool activate(int32_t pid) const;

    // The follower's sources over this desktop. Window bounds are made relative to the primary
    // display's top left, which need not be the root window's: `primaryFrame` is the primary display's
    // full frame in root coordinates (top left origin, y downwards), as the screens report it.
    DisplayFollowSources followSources(std::function<std::vector<DisplayInfo>()> displays,
                                       std::function<ScreenRect()> primaryFrame);

    void handleEvent(XEvent& event) override;

private:
    uint32_t atom(const char* name) const;
    std::vector<uint32_t> windows(uint32_t window, uint32_t property) const;
    std::optional<WindowListEntry> entry(uint32_t window) const;
    void announce(WorkspaceEvent event);
    // Watches the top-level window (the window manager's frame) of the active window for moves, and
    // stops watching the one before.
    void watchActive();
    // The display holding most of a top-level window at these root coordinates, among the displays
    // read when the watch began.
    std::optional<std::string> displayAt(int x, int y, int width, int height) const;

    std::shared_ptr<X11Connection> connection_;
    uint32_t activeAtom_ = 0;
    uint32_t desktopAtom_ = 0;
    int nextToken_ = 1;
    std::map<int, std::pair<WorkspaceEvent, std::function<void()>>> observers_;
    std::function<std::vector<DisplayInfo>()> displays_;
    std::function<ScreenRect()> primaryFrame_;
    uint32_t watchedFrame_ = 0;
    std::optional<std::string> watchedDisplay_;
    // Read once per watch: a drag sends a stream of moves, and reading the displays asks the server.
    std::vector<DisplayInfo> watchedDisplays_;
    ScreenRect watchedPrimary_;
};

}  // namespace orvanta
