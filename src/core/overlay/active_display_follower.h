#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/overlay/overlay_placement.h"
#include "core/overlay/screen_geometry.h"

namespace orvanta {

// What the desktop announces that may put the person on another display.
enum class WorkspaceEvent { applicationActivated, activeSpaceChanged };

// Where those announcements arrive. Handlers run on the main thread.
class WorkspaceEvents {
public:
    virtual ~WorkspaceEvents() = default;
    // Answers a token for removeObserver.
    virtual int observe(WorkspaceEvent event, std::function<void()> handler) = 0;
    virtual void removeObserver(int token) = 0;
};

// One window of the desktop's window list, front to back, with whatever the desktop could tell of it.
// `layer` is 0 for normal application windows; panels, docks and menus sit on higher layers.
struct WindowListEntry {
    std::optional<int32_t> ownerPID;
    std::optional<int> layer;
    // In the window server's space: y downwards from the top of the primary display.
    std::optional<ScreenRect> bounds;
    bool operator==(const WindowListEntry&) const = default;
};

// Everything the follower asks the desktop, each as a closure so that it runs without one.
struct DisplayFollowSources {
    std::function<std::optional<int32_t>()> frontmostPID;
    // The bounds of a process's frontmost on-screen window, in the window server's space.
    std::function<std::optional<ScreenRect>(int32_t)> windowBounds;
    std::function<std::vector<DisplayInfo>()> displays;
    // The height of the primary display's full frame.
    std::function<double()> primaryHeight;

    // No application, no window, no display: a follower made with it never applies anything.
    static DisplayFollowSources none();
};

// Moves the overlay to the display the person works on: each time another application becomes active
// or the workspace changes, it finds the front application's frontmost window and hands the display
// holding most of it to `apply`. It knows nothing of the overlay's windows. Main thread only.
class ActiveDisplayFollower final {
public:
    ActiveDisplayFollower(WorkspaceEvents& workspace, DisplayFollowSources sources, int32_t ownPID,
                          std::function<void(const std::optional<std::string>&)> apply);
    ~ActiveDisplayFollower();
    ActiveDisplayFollower(const ActiveDisplayFollower&) = delete;
    ActiveDisplayFollower& operator=(const ActiveDisplayFollower&) = delete;

    // On checks at once and after every announcement; off tells `apply` nothing is followed any more.
    void setOn(bool on);
    bool isOn() const { return isOn_; }

    // The first normal window of the process in a front-to-back list whose bounds can be read.
    static std::optional<ScreenRect> frontWindowBounds(int32_t pid, std::span<const WindowListEntry> windows);

private:
    void check();
    void removeObservers();

    WorkspaceEvents& workspace_;
    DisplayFollowSources sources_;
    int32_t ownPID_;
    std::function<void(const std::optional<std::string>&)> apply_;
    bool isOn_ = false;
    std::vector<int> observers_;
};

}  // namespace orvanta
