#include "system/scheduling/worker_roster.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace orvanta {

namespace {

struct Entry {
    std::string name;
    std::weak_ptr<Worker> worker;
};

// Never freed: workers enlist and leave from any thread, also while static objects are being destroyed.
struct Roster {
    std::mutex mutex;
    std::vector<Entry> entries;
    std::vector<std::string> leftBehind;
    std::atomic<bool> ending = false;
    std::atomic<bool> stopsLate = false;
    Worker::Clock::time_point deadline{};
};

Roster& roster() {
    static Roster* const shared = new Roster;
    return *shared;
}

}  // namespace

void WorkerRoster::enlist(std::string name, const std::shared_ptr<Worker>& worker) {
    Roster& all = roster();
    {
        std::lock_guard lock(all.mutex);
        std::erase_if(all.entries, [](const Entry& entry) { return entry.worker.expired(); });
        all.entries.push_back(Entry{std::move(name), worker});
    }
    if (all.stopsLate.load())
        worker->askToStop();
}

std::vector<std::string> WorkerRoster::enlisted() {
    Roster& all = roster();
    std::lock_guard lock(all.mutex);
    std::vector<std::string> names;
    for (const Entry& entry : all.entries)
        if (!entry.worker.expired())
            names.push_back(entry.name);
    return names;
}

std::string WorkerRoster::threadName(const std::string& name) {
    constexpr std::size_t kernelLimit = 15;
    return name.size() > kernelLimit ? name.substr(name.size() - kernelLimit) : name;
}

std::vector<std::string> WorkerRoster::stopAll(Clock::time_point deadline) {
    Roster& all = roster();
    std::vector<std::pair<std::string, std::shared_ptr<Worker>>> running;
    {
        std::lock_guard lock(all.mutex);
        for (const Entry& entry : all.entries)
            if (auto held = entry.worker.lock())
                running.emplace_back(entry.name, std::move(held));
    }
    // All are told first, so that they wind down side by side.
    for (auto& [name, worker] : running)
        worker->askToStop();
    std::vector<std::string> still;
    for (auto& [name, worker] : running)
        if (!worker->waitUntil(deadline))
            still.push_back(name);
    return still;
}

void WorkerRoster::setEndingDeadline(Clock::time_point deadline) {
    Roster& all = roster();
    std::lock_guard lock(all.mutex);
    all.deadline = deadline;
    all.ending = true;
}

void WorkerRoster::stopLateWorkers() {
    roster().stopsLate = true;
}

bool WorkerRoster::stopsLateWorkers() {
    return roster().stopsLate.load();
}

bool WorkerRoster::isEnding() {
    return roster().ending.load();
}

WorkerRoster::Clock::time_point WorkerRoster::endingDeadline() {
    Roster& all = roster();
    std::lock_guard lock(all.mutex);
    return all.deadline;
}

void WorkerRoster::leaveBehind(const std::string& name) {
    Roster& all = roster();
    std::lock_guard lock(all.mutex);
    all.leftBehind.push_back(name);
}

std::vector<std::string> WorkerRoster::leftBehind() {
    Roster& all = roster();
    std::lock_guard lock(all.mutex);
    return all.leftBehind;
}

}  // namespace orvanta
