#include "app/shell/front_app_tracker.h"

namespace orvanta {

FrontAppReading FrontAppReading::immediate() {
    auto now = [](std::function<void()> work) { work(); };
    return {now, now};
}

std::shared_ptr<FrontAppTracker> FrontAppTracker::make(ActiveWindowSource& source, int32_t ownPid,
                                                       Lookup lookup, FrontAppReading reading) {
    std::shared_ptr<FrontAppTracker> tracker(
        new FrontAppTracker(source, ownPid, std::move(lookup), std::move(reading)));
    std::weak_ptr<FrontAppTracker> weak = tracker;
    source.setOnChange([weak](const std::optional<ActiveWindow>& window) {
        if (auto strong = weak.lock()) {
            strong->activated(window);
        }
    });
    if (auto window = source.current()) {
        tracker->activated(window);
    }
    return tracker;
}

FrontAppTracker::FrontAppTracker(ActiveWindowSource& source, int32_t ownPid, Lookup lookup,
                                 FrontAppReading reading)
    : source_(source), ownPid_(ownPid), lookup_(std::move(lookup)), reading_(std::move(reading)) {}

FrontAppTracker::~FrontAppTracker() {
    source_.setOnChange(nullptr);
}

void FrontAppTracker::activated(const std::optional<ActiveWindow>& window) {
    // No active window (the desktop itself has the focus): the application in front stays.
    if (!window) {
        return;
    }
    if (window->pid != 0 && window->pid == ownPid_) {
        return;
    }
    const uint64_t generation = ++generation_;
    if (window->pid == 0 && window->wmClass.empty() && window->wmInstance.empty()) {
        publish(std::nullopt);
        return;
    }
    std::weak_ptr<FrontAppTracker> weak = weak_from_this();
    reading_.offMain([weak, generation, window = *window, lookup = lookup_, toMain = reading_.toMain] {
        std::optional<FrontApp> app = lookup(window);
        toMain([weak, generation, app = std::move(app)] {
            auto strong = weak.lock();
            if (strong && strong->generation_ == generation) {
                strong->publish(app);
            }
        });
    });
}

void FrontAppTracker::publish(const std::optional<FrontApp>& app) {
    if (app == current_) {
        return;
    }
    current_ = app;
    if (onChange) {
        onChange(current_);
    }
}

}  // namespace orvanta
