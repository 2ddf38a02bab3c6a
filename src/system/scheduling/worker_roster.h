#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace orvanta {

// A thread the program runs for itself, as the end of the program sees it.
class Worker {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~Worker() = default;
    // Any thread, returns at once: the worker drops what waits and ends as soon as its current work allows.
    virtual void askToStop() = 0;
    // True once the worker's thread has finished its work (it may then be joined at once); false when the
    // deadline came first.
    virtual bool waitUntil(Clock::time_point deadline) = 0;
};

// Every worker that is running, so that the end of the program stops them all in one pass under one
// deadline instead of one after another, each with a wait of its own. Workers enlist themselves for as
// long as they hold their entry; a worker that goes away leaves the roster by itself.
class WorkerRoster final {
public:
    using Clock = Worker::Clock;

    static void enlist(std::string name, const std::shared_ptr<Worker>& worker);
    // The names of the workers enlisted and still there, in the order they enlisted.
    static std::vector<std::string> enlisted();
    // The name the kernel keeps for a worker's thread (/proc/PID/task/TID/comm): the last 15 bytes of its
    // name, the telling part.
    static std::string threadName(const std::string& name);
    // Asks every worker to stop, then waits for each until the deadline. Answers the names of those still
    // running then, which are left behind.
    static std::vector<std::string> stopAll(Clock::time_point deadline);

    // Once the program ends: the time by which every worker must have ended. A worker's owner that goes
    // away after it waits only until then and leaves its worker behind (see leaveBehind).
    static void setEndingDeadline(Clock::time_point deadline);
    static bool isEnding();
    static Clock::time_point endingDeadline();
    // Once the ending stops every worker: one that enlists later, which nothing would stop, is asked to
    // stop as it enlists.
    static void stopLateWorkers();
    static bool stopsLateWorkers();

    // A worker goes on running after its owner let go of it. Its tasks own what they touch; but a worker
    // left behind at the program's end may still use what the end of the process frees (the toolkit, the
    // static objects), so the process then ends without freeing anything (see ProgramEnding).
    static void leaveBehind(const std::string& name);
    static std::vector<std::string> leftBehind();
};

}  // namespace orvanta
