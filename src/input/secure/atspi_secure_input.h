#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <set>

#include "input/secure/secure_input.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

// The X11 stand-in for the system's secure keyboard entry: a password text field with the focus counts
// as secure input, its application's process as the owner. Follows the accessibility bus's focus events
// on the accessibility bus thread (no polling) once told to listen; with no accessibility bus it stays off.
// Where events cannot have told (the first time an application comes to the front since the view of the
// bus was built, which a new bus or registry builds again), the application's focused element is asked.
class AtspiSecureInput final : public SecureInput {
public:
    explicit AtspiSecureInput(std::shared_ptr<AccessibilityBus> bus = AccessibilityBus::shared());
    ~AtspiSecureInput() override;
    AtspiSecureInput(const AtspiSecureInput&) = delete;
    AtspiSecureInput& operator=(const AtspiSecureInput&) = delete;

    bool isOn() const override { return state_.isOn(); }
    std::optional<int32_t> ownerPID() const override { return state_.ownerPID(); }
    // Any thread; nothing is asked before listen().
    void frontChanged(int32_t pid) override;
    // Runs `action` on the accessibility bus thread after each change, so that nobody needs to poll.
    void setOnChange(std::function<void()> action) { state_.setOnChange(std::move(action)); }

    // Connects to the accessibility bus and follows focus from then on, on the bus thread. Nothing is asked
    // of the bus before: connecting loads the bus library and talks to the bus, work a start leaves until
    // the board is on screen. Later calls do nothing.
    void listen();
    // True once the thread is listening to the accessibility bus; false when there is none.
    bool isListening() const { return listening_.load(); }
    // Waits (at most `timeoutMs`) until the thread has either started listening or given up.
    bool waitUntilSettled(int timeoutMs) const;

private:
    // Bus thread only.
    void heard(const AccessibilityLink::Event& event);
    void askFocus(int32_t pid);

    std::shared_ptr<AccessibilityBus> bus_;
    FocusSecureInput state_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> settled_{false};
    std::atomic<bool> asked_{false};
    // Bus thread only.
    std::optional<AccessibilityLink::ListenerID> listener_;
    int32_t front_ = 0;
    std::set<int32_t> askedSinceBuilt_;
};

}  // namespace orvanta
