#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "recording/screen_watcher.h"

namespace orvanta::testing {

// A screen watch the test drives: it keeps every watch started and hands the answers the test gives to
// the one held now, or to an ended one, as a report that was still on its way when it ended.
class HandScreenWatch final {
public:
    ScreenWatcher watcher() {
        std::weak_ptr<State> weak = state_;
        return ScreenWatcher([weak](ScreenWatcher::Report report) -> std::shared_ptr<void> {
            auto state = weak.lock();
            if (!state)
                return nullptr;
            const std::size_t index = state->watches.size();
            state->watches.push_back({std::move(report), true});
            return std::shared_ptr<void>(nullptr, [weak, index](void*) {
                if (auto held = weak.lock())
                    held->watches[index].held = false;
            });
        });
    }

    bool isWatched() const { return !state_->watches.empty() && state_->watches.back().held; }
    std::size_t started() const { return state_->watches.size(); }

    // To the watch held now; false when none is.
    bool report(std::optional<ScreenCapture> watched) {
        if (!isWatched())
            return false;
        auto report = state_->watches.back().report;
        report(watched);
        return true;
    }
    // To the watch started index-th (from 0), held or not.
    void reportLate(std::size_t index, std::optional<ScreenCapture> watched) {
        auto report = state_->watches.at(index).report;
        report(watched);
    }

private:
    struct Watch {
        ScreenWatcher::Report report;
        bool held = false;
    };
    struct State {
        std::vector<Watch> watches;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace orvanta::testing
