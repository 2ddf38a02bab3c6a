#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orvanta {

// One worker thread running tasks in the order they were queued. The slow work of the sound output
// (opening and starting streams) happens here, never on the main or the real-time thread.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    // Waits a bounded time for the running task; a worker stuck in a sound backend is left behind
    // rather than hanging the program's end.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    // Returns once every task queued before it has run, or false after the timeout.
    bool waitForQueued(std::chrono::milliseconds timeout);
    const std::string& label() const { return label_; }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> tasks;
        uint64_t queued = 0;
        uint64_t finished = 0;
        bool ending = false;
        bool done = false;
    };
    static void work(std::shared_ptr<State> state);

    std::string label_;
    std::shared_ptr<State> state_;
    std::thread worker_;
};

}  // namespace orvanta
