#pragma once
#include <mutex>

#include "input/layertap/modifier_key_state.h"

namespace orvanta::testing {

// Held modifiers the test sets, read from the layer tap's thread.
class FixedModifiers final : public ModifierKeyState {
public:
    explicit FixedModifiers(HeldModifiers held) : held_(held) {}
    HeldModifiers heldModifiers() const override {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void set(HeldModifiers held) {
        std::lock_guard lock(mutex_);
        held_ = held;
    }

private:
    mutable std::mutex mutex_;
    HeldModifiers held_;
};

}  // namespace orvanta::testing
