#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "system/loop/main_thread_queue.h"
#include "system/scheduling/task_queue.h"

namespace orvanta {

// The installed font families usable for key legends, for the Studio's font picker. Asking every family
// what it covers is slow, so the list is read once, on a serial queue of its own, and kept; callers that
// ask while it is being read are answered together when it is ready. Answers always come later, through
// the main queue, never inside the call. Safe to share between threads.
class InstalledFonts final : public std::enable_shared_from_this<InstalledFonts> {
public:
    using Families = std::vector<std::string>;
    using Done = std::function<void(const Families&)>;

    // `read` gives the raw usable families; the program passes liveFamilies.
    InstalledFonts(std::shared_ptr<TaskQueue> queue, std::shared_ptr<MainThreadQueue> main,
                   std::function<Families()> read);

    void families(Done done);

    // Every family fontconfig knows that covers A to Z and is not a symbol font, in fontconfig's order.
    static Families liveFamilies();
    // Names that are empty or begin with "." dropped; the rest in the file browser's order (numbers by
    // value), equal names keeping their order, duplicates kept.
    static Families shown(Families names);

private:
    struct Unread {};
    struct Reading {
        std::vector<Done> waiters;
    };
    struct Read {
        Families list;
    };

    std::shared_ptr<TaskQueue> queue_;
    std::shared_ptr<MainThreadQueue> main_;
    std::function<Families()> read_;
    std::mutex lock_;
    std::variant<Unread, Reading, Read> state_;
};

}  // namespace orvanta
