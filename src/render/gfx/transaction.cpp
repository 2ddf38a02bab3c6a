#include "render/gfx/transaction.h"

#include <utility>
#include <vector>

namespace orvanta::gfx {

struct CompletionGroup {
    std::function<void()> completion;
    int pending = 0;
};

namespace {

struct Level {
    std::shared_ptr<CompletionGroup> group;
};

struct ThreadState {
    std::vector<Level> levels;
    std::vector<std::pair<std::function<void(bool)>, bool>> stops;
    std::vector<std::shared_ptr<CompletionGroup>> committed;
};

ThreadState& state() {
    thread_local ThreadState instance;
    return instance;
}

void runStops() {
    // A callback may change trees and queue more stops; run until none is left.
    auto& s = state();
    while (!s.stops.empty()) {
        auto stops = std::move(s.stops);
        s.stops.clear();
        for (auto& [callback, finished] : stops) {
            callback(finished);
        }
    }
}

}  // namespace

void Transaction::begin() {
    state().levels.push_back({});
}

void Transaction::commit() {
    auto& s = state();
    if (s.levels.empty()) {
        return;
    }
    if (auto group = std::move(s.levels.back().group)) {
        s.committed.push_back(std::move(group));
    }
    s.levels.pop_back();
    if (s.levels.empty()) {
        runStops();
    }
}

int Transaction::depth() {
    return static_cast<int>(state().levels.size());
}

void Transaction::setCompletion(std::function<void()> completion) {
    auto group = std::make_shared<CompletionGroup>();
    group->completion = std::move(completion);
    auto& s = state();
    if (s.levels.empty()) {
        s.committed.push_back(std::move(group));
    } else {
        s.levels.back().group = std::move(group);
    }
}

void Transaction::framePresented() {
    auto& s = state();
    std::vector<std::function<void()>> due;
    std::erase_if(s.committed, [&](const std::shared_ptr<CompletionGroup>& group) {
        if (group->pending > 0) {
            return false;
        }
        due.push_back(std::move(group->completion));
        return true;
    });
    for (auto& completion : due) {
        if (completion) {
            completion();
        }
    }
}

std::vector<std::shared_ptr<CompletionGroup>> Transaction::joinOpenGroups() {
    std::vector<std::shared_ptr<CompletionGroup>> groups;
    for (const auto& level : state().levels) {
        if (level.group) {
            ++level.group->pending;
            groups.push_back(level.group);
        }
    }
    return groups;
}

void Transaction::stopped(const std::vector<std::shared_ptr<CompletionGroup>>& groups) {
    for (const auto& group : groups) {
        --group->pending;
    }
}

void Transaction::deferStop(std::function<void(bool)> callback, bool finished) {
    if (!callback) {
        return;
    }
    auto& s = state();
    s.stops.emplace_back(std::move(callback), finished);
    if (s.levels.empty()) {
        runStops();
    }
}

}  // namespace orvanta::gfx
