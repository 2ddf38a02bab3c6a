#pragma once
#include <cstdint>
#include <memory>
#include <thread>

#include "core/keys/event_decoder.h"
#include "core/keys/key_tap.h"
#include "core/keys/raw_event.h"
#include "core/keys/tap_system.h"

namespace orvanta {

// Everything the tap's listener touches. The listener holds it weakly; the EventTap owns it and takes
// the port down before letting it go.
class TapHandler final : public std::enable_shared_from_this<TapHandler> {
public:
    TapHandler(KeyHandler onEvent, ReenableHandler onReenabled);

    // One event or disabled notice from the system, on the main thread.
    void handle(const TapInput& input);
    // After the system disabled the tap: enable it again when it is held, then tell the owner.
    void reenable(TapDisabledReason after);

    KeyHandler onEvent;
    ReenableHandler onReenabled;
    std::unique_ptr<TapPort> port;  // while running
    long reenableCount = 0;

private:
    std::thread::id mainThread_;
};

// The display tap: a listen-only tap at the session level whose events reach the main thread and,
// decoded, the key handler.
class EventTap final : public KeyTap {
public:
    // Key down, key up, flags changed, system-defined (media keys) and the presses of lent keycodes; no
    // pointer events.
    static constexpr uint64_t eventMask =
        tapEventMask({EventDecoder::keyDown, EventDecoder::keyUp, EventDecoder::flagsChanged,
                      EventDecoder::systemDefined, EventDecoder::unplacedKeyDown});

    // Made on the main thread; creates no tap yet.
    EventTap(TapSystem system, KeyHandler onEvent, ReenableHandler onReenabled);
    ~EventTap() override;
    EventTap(const EventTap&) = delete;
    EventTap& operator=(const EventTap&) = delete;

    TapStatus start() override;
    void stop() override;
    bool isRunning() const override;

    const TapHandler& handler() const { return *handler_; }

    // The listener given to the system: it only listens, so every event passes, also once the
    // handler is gone.
    static TapListener listenerFor(std::weak_ptr<TapHandler> handler);

private:
    std::shared_ptr<TapHandler> handler_;
    TapSystem system_;
};

}  // namespace orvanta
