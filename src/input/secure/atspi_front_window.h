#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "input/secure/unseen_front.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

// Whether the window in front can be seen into through the accessibility bus, asked of the bus each time
// another window comes to the front. A program whose toolkit builds its pages' accessibility only for an
// assistive program (Chromium and everything built on it) is asked to build it; one that still shows
// nothing, or one that holds an accessibility bridge but is not on the bus, is a window we cannot see
// into. A program late to show itself is asked again a few times, then it is settled. The bus is asked
// on its own thread; the answer is read from any thread.
class AtspiFrontWindow final {
public:
    explicit AtspiFrontWindow(std::shared_ptr<AccessibilityBus> bus = AccessibilityBus::shared(),
                              std::string procRoot = "/proc");
    ~AtspiFrontWindow();
    AtspiFrontWindow(const AtspiFrontWindow&) = delete;
    AtspiFrontWindow& operator=(const AtspiFrontWindow&) = delete;

    // The window in front belongs to process `pid` now (0 for none). Any thread.
    void frontChanged(int32_t pid);
    // From now on the bus is asked (connecting to it is work a start leaves until the board is on
    // screen); the front of the moment is asked at once.
    void start();
    // What the last look found: the front window it looked at, while that is one we cannot see into.
    // Until the look at a new front is done it still names the former one, by its process.
    std::optional<UnseenFront> unseen() const;
    // Runs `action` on the accessibility bus thread after each change of unseen().
    void setOnChange(std::function<void()> action);

    // How long after each look a front that is not seen into is looked at again, in milliseconds: some
    // eleven seconds in all, for a browser starting on a loaded machine to come onto the bus.
    static constexpr std::array<int, 7> lookAgainMs{100, 200, 400, 800, 1500, 3000, 5000};

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvanta
