#pragma once
#include <cstdint>
#include <memory>
#include <thread>

#include "core/keys/key_tap.h"
#include "core/keys/raw_event.h"
#include "core/keys/tap_system.h"

namespace orvanta {

// Everything the tap callback touches. Its address is the tap's user pointer; the EventTap owns it and
// invalidates the port before letting it go.
class TapHandler final : public std::enable_shared_from_this<TapHandler> {
public:
    TapHandler(KeyHandler onEvent, ReenableHandler onReenabled, std::function<void(TapPort&, bool)> enable);

    // One event or disabled notice from the system, on the main thread.
    void handle(uint32_t type, const RawEvent* event);
    // After the system disabled the tap: enable it again when it is held, then tell the owner.
    void reenable(uint32_t after);

    KeyHandler onEvent;
    ReenableHandler onReenabled;
    std::function<void(TapPort&, bool)> enable;
    std::shared_ptr<TapPort> port;  // while running
    bool hasSource = false;         // whether the port's run-loop source is on the main loop
    long reenableCount = 0;

private:
    std::thread::id mainThread_;
};

// The display tap: a listen-only tap at the session level whose events reach the main run loop and,
// decoded, the key handler.
class EventTap final : public KeyTap {
public:
    // Key down, key up, flags changed and system-defined (media keys); no pointer events.
    static constexpr uint64_t eventMask =
        (uint64_t{1} << 10) | (uint64_t{1} << 11) | (uint64_t{1} << 12) | (uint64_t{1} << 14);

    // Made on the main thread; creates no tap yet.
    EventTap(TapSystem system, KeyHandler onEvent, ReenableHandler onReenabled);
    ~EventTap() override;
    EventTap(const EventTap&) = delete;
    EventTap& operator=(const EventTap&) = delete;

    TapStatus start() override;
    void stop() override;
    bool isRunning() const override;

    const TapHandler& handler() const { return *handler_; }

    // The function given to the system; the tap only listens, so it hands back the event unchanged.
    static const RawEvent* tapCallback(uint32_t type, const RawEvent* event, void* userInfo);

private:
    std::shared_ptr<TapHandler> handler_;
    TapSystem system_;
};

}  // namespace orvanta
