#include "core/overlay/active_display_follower.h"

namespace orvanta {

DisplayFollowSources DisplayFollowSources::none() {
    return {
        [] { return std::optional<int32_t>(); },
        [](int32_t) { return std::optional<ScreenRect>(); },
        [] { return std::vector<DisplayInfo>(); },
        [] { return 0.0; },
    };
}

ActiveDisplayFollower::ActiveDisplayFollower(WorkspaceEvents& workspace, DisplayFollowSources sources,
                                             int32_t ownPID,
                                             std::function<void(const std::optional<std::string>&)> apply)
    : workspace_(workspace), sources_(std::move(sources)), ownPID_(ownPID), apply_(std::move(apply)) {}

ActiveDisplayFollower::~ActiveDisplayFollower() {
    removeObservers();
}

void ActiveDisplayFollower::removeObservers() {
    for (int token : observers_) {
        workspace_.removeObserver(token);
    }
    observers_.clear();
}

void ActiveDisplayFollower::setOn(bool on) {
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    if (!on) {
        removeObservers();
        if (apply_) {
            apply_(std::nullopt);
        }
        return;
    }
    // The observers go with the follower (the destructor removes them), so they may hold it plainly.
    observers_.push_back(workspace_.observe(WorkspaceEvent::applicationActivated, [this] { check(); }));
    observers_.push_back(workspace_.observe(WorkspaceEvent::activeSpaceChanged, [this] { check(); }));
    check();
}

void ActiveDisplayFollower::check() {
    if (!isOn_) {
        return;
    }
    const std::optional<int32_t> pid = sources_.frontmostPID ? sources_.frontmostPID() : std::nullopt;
    // The program's own windows (its settings, its menus) never move the overlay.
    if (!pid || *pid == ownPID_) {
        return;
    }
    const std::optional<ScreenRect> rect = sources_.windowBounds ? sources_.windowBounds(*pid) : std::nullopt;
    if (!rect) {
        return;
    }
    const std::vector<DisplayInfo> displays =
        sources_.displays ? sources_.displays() : std::vector<DisplayInfo>{};
    const double primaryHeight = sources_.primaryHeight ? sources_.primaryHeight() : 0;
    if (auto id = DisplayFollow::displayHolding(*rect, primaryHeight, displays)) {
        if (apply_) {
            apply_(*id);
        }
    }
}

std::optional<ScreenRect> ActiveDisplayFollower::frontWindowBounds(int32_t pid,
                                                                   std::span<const WindowListEntry> windows) {
    for (const WindowListEntry& window : windows) {
        if (window.ownerPID == pid && window.layer == 0 && window.bounds) {
            return window.bounds;
        }
    }
    return std::nullopt;
}

}  // namespace orvanta
