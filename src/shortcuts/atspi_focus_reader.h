#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "system/scheduling/worker_thread.h"

namespace orvanta {

// Whether the element with the keyboard focus in one application takes text. A newly watched
// application's focused element is read at once, and its focus events followed after that (read again
// when a new bus or registry may have lost some). It has a link to the accessibility bus and a thread
// of its own: the shared accessibility thread may spend two seconds reading a menu, and typing into a
// field must not be taken for shortcuts meanwhile.
class AtspiFocusReader final {
public:
    // Called on the reader's thread with each new answer for the watched application.
    using Report = std::function<void(bool textInput)>;

    explicit AtspiFocusReader(Report report);
    ~AtspiFocusReader();
    AtspiFocusReader(const AtspiFocusReader&) = delete;
    AtspiFocusReader& operator=(const AtspiFocusReader&) = delete;

    // Any thread. None stops watching.
    void watch(std::optional<int32_t> pid);

    struct Thread;

private:
    std::shared_ptr<Thread> thread_;
    std::optional<WorkerThread> worker_;
};

}  // namespace orvanta
