#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "system/scheduling/worker_roster.h"

namespace orvanta {

// A thread of the program's own that the end of the program can stop, enlisted in the WorkerRoster.
// `body` runs on the thread, named after `name` (its last 15 characters); `askToStop`, from any thread,
// makes the body return soon (quits its loop, cancels its transfer). The owner's end asks it to stop and
// joins it; while the program ends, it waits only until the ending's deadline and then leaves the thread
// behind, so `body` must own what it touches.
class WorkerThread final {
public:
    WorkerThread(std::string name, std::function<void()> body, std::function<void()> askToStop);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool isCurrent() const { return std::this_thread::get_id() == id_; }
    // Asks the body to stop and waits for it as the end does; what the destructor does, earlier.
    void stop();

private:
    struct State;
    std::string name_;
    std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id id_;
};

}  // namespace orvanta
