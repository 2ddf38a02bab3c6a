#pragma once
#include <functional>

#include "core/keys/key_event.h"

namespace orvanta {

enum class TapStatus { running, notTrusted, failedToCreate };

// Gets each decoded key event, on the main thread.
using KeyHandler = std::function<void(const KeyEvent&)>;
// Runs on the main thread after the system disabled the listening tap and it was enabled again: key-ups
// may have been missed meanwhile, so the owner resets its key state.
using ReenableHandler = std::function<void()>;

// The shell's view of the listening key tap. It starts the tap when launching has finished, again
// when the permission to see keys arrives or the tap is found not running, and stops it when the
// permission goes away.
class KeyTap {
public:
    virtual ~KeyTap() = default;
    virtual TapStatus start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

// A key tap where keys cannot be seen (no X display, or one without the extensions the listener
// needs): it never runs, and the overlay shows its notice.
class UnavailableKeyTap final : public KeyTap {
public:
    TapStatus start() override { return TapStatus::notTrusted; }
    void stop() override {}
    bool isRunning() const override { return false; }
};

}  // namespace orvanta
