#pragma once
#include <functional>
#include <mutex>

#include "core/keys/key_event.h"
#include "core/layers/layer_tap_handler.h"
#include "input/layertap/modifier_key_state.h"
#include "input/posting/synthetic_ledger.h"

namespace orvanta {

// The layer tap's clock (the one that stamps key events) and its way to the main thread.
class QueueLayerTapServices final : public LayerTapServices {
public:
    explicit QueueLayerTapServices(std::function<void(std::function<void()>)> toMain)
        : toMain_(std::move(toMain)) {}
    uint64_t now() override { return monotonicNowNs(); }
    void toMain(std::function<void()> work) override { toMain_(std::move(work)); }

private:
    std::function<void(std::function<void()>)> toMain_;
};

// The modifiers the listener last reported, side by side: set on the main thread from every key event,
// read on the layer tap's thread.
class ListenedModifiers final : public ModifierKeyState {
public:
    HeldModifiers heldModifiers() const override {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // The flags of a key event; a change restarts the time they are held from.
    void update(uint64_t flags, uint64_t timestamp) {
        flags &= EventFlags::shift | EventFlags::control | EventFlags::option | EventFlags::command |
                 EventFlags::function | DeviceModifierBits::all;
        std::lock_guard lock(mutex_);
        if (flags == held_.flags)
            return;
        held_ = {flags, timestamp};
    }

private:
    mutable std::mutex mutex_;
    HeldModifiers held_;
};

}  // namespace orvanta
