#include "render/gfx/transaction.h"

#include <utility>
#include <vector>

#include "render/gfx/end_changes.h"
#include "render/gfx/scene.h"

namespace orvanta::gfx {

struct CompletionGroup {
    std::function<void()> completion;
    int pending = 0;
};

Transactions::Transactions() = default;
Transactions::~Transactions() = default;

TransactionScope::TransactionScope(Scene& scene) : TransactionScope(scene.transactions()) {}

void Transactions::runStops() {
    // A callback may change trees and queue more stops; run until none is left.
    while (!stops_.empty()) {
        auto stops = std::move(stops_);
        stops_.clear();
        for (auto& [callback, finished] : stops) {
            callback(finished);
        }
    }
}

void Transactions::begin() {
    levels_.emplace_back();
}

void Transactions::commit() {
    if (levels_.empty()) {
        return;
    }
    if (auto group = std::move(levels_.back())) {
        committed_.push_back(std::move(group));
    }
    levels_.pop_back();
    if (levels_.empty()) {
        runStops();
    }
}

void Transactions::setCompletion(std::function<void()> completion) {
    auto group = std::make_shared<CompletionGroup>();
    group->completion = std::move(completion);
    if (levels_.empty()) {
        committed_.push_back(std::move(group));
    } else {
        levels_.back() = std::move(group);
    }
}

void Transactions::framePresented() {
    std::vector<std::function<void()>> due;
    std::erase_if(committed_, [&](const std::shared_ptr<CompletionGroup>& group) {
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

std::vector<std::shared_ptr<CompletionGroup>> Transactions::joinOpenGroups() {
    std::vector<std::shared_ptr<CompletionGroup>> groups;
    for (const auto& group : levels_) {
        if (group) {
            ++group->pending;
            groups.push_back(group);
        }
    }
    return groups;
}

void Transactions::stopped(const std::vector<std::shared_ptr<CompletionGroup>>& groups) {
    for (const auto& group : groups) {
        --group->pending;
    }
}

void Transactions::deferStop(std::function<void(bool)> callback, bool finished) {
    if (!callback) {
        return;
    }
    stops_.emplace_back(std::move(callback), finished);
    if (levels_.empty()) {
        runStops();
    }
}

namespace {

// The end changes of this thread's scenes not yet run, each with the transactions that hold its group.
std::vector<std::pair<const Transactions*, std::weak_ptr<CompletionGroup>>>& pendingEndChanges() {
    thread_local std::vector<std::pair<const Transactions*, std::weak_ptr<CompletionGroup>>> pending;
    return pending;
}

}  // namespace

void setEndChange(Transactions& transactions, std::function<void()> change) {
    transactions.setCompletion(std::move(change));
    // The innermost open group is the one just set: enlisting in the open groups and letting them go again
    // finds it without changing any count.
    const auto groups = transactions.joinOpenGroups();
    Transactions::stopped(groups);
    if (groups.empty()) {
        return;
    }
    auto& pending = pendingEndChanges();
    std::erase_if(pending, [](const auto& entry) { return entry.second.expired(); });
    pending.emplace_back(&transactions, groups.back());
}

bool runEndChanges(Transactions& transactions) {
    auto& pending = pendingEndChanges();
    if (pending.empty()) {
        return false;
    }
    std::vector<std::function<void()>> due;
    std::erase_if(pending, [&](const auto& entry) {
        const auto group = entry.second.lock();
        if (!group) {
            return true;
        }
        if (entry.first != &transactions || group->pending > 0) {
            return false;
        }
        // Taken from the group, whose emptied completion framePresented() then passes over.
        due.push_back(std::exchange(group->completion, nullptr));
        return true;
    });
    for (auto& change : due) {
        if (change) {
            change();
        }
    }
    return !due.empty();
}

}  // namespace orvanta::gfx
