#pragma once
#include <atomic>
#include <memory>
#include <optional>

#include "input/secure/secure_input.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

// The X11 stand-in for the system's secure keyboard entry: a password text field with the focus counts
// as secure input, its application's process as the owner. Follows the accessibility bus's focus events
// on the accessibility bus thread (no polling) once told to listen; with no accessibility bus it stays off.
class AtspiSecureInput final : public SecureInput {
public:
    explicit AtspiSecureInput(std::shared_ptr<AccessibilityBus> bus = AccessibilityBus::shared());
    ~AtspiSecureInput() override;
    AtspiSecureInput(const AtspiSecureInput&) = delete;
    AtspiSecureInput& operator=(const AtspiSecureInput&) = delete;

    bool isOn() const override { return state_.isOn(); }
    std::optional<int32_t> ownerPID() const override { return state_.ownerPID(); }
    // Runs `action` on the accessibility bus thread after each change, so that nobody needs to poll.
    void setOnChange(std::function<void()> action) { state_.setOnChange(std::move(action)); }

    // Connects to the accessibility bus and follows focus from then on, on the bus thread. Nothing is asked
    // of the bus before: connecting loads the accessibility library and talks to the bus, work a start
    // leaves until the board is on screen. Later calls do nothing.
    void listen();
    // True once the thread is listening to the accessibility bus; false when there is none.
    bool isListening() const { return listening_.load(); }
    // Waits (at most `timeoutMs`) until the thread has either started listening or given up.
    bool waitUntilSettled(int timeoutMs) const;

private:
    std::shared_ptr<AccessibilityBus> bus_;
    FocusSecureInput state_;
    std::atomic<bool> listening_{false};
    std::atomic<bool> settled_{false};
    std::atomic<bool> asked_{false};
    void* listener_ = nullptr;  // bus thread only
};

}  // namespace orvanta
