#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>

#include "core/keys/raw_event.h"

namespace orvanta {

// Where a tap sits in the system's event stream.
enum class TapLocation : uint32_t { hid = 0, session = 1, annotatedSession = 2 };
enum class TapPlacement : uint32_t { headInsert = 0, tailAppend = 1 };
enum class TapOptions : uint32_t { active = 0, listenOnly = 1 };

// The mask bit of each raw event type a tap asks for.
constexpr uint64_t tapEventMask(std::initializer_list<uint32_t> types) {
    uint64_t mask = 0;
    for (uint32_t type : types)
        mask |= uint64_t{1} << type;
    return mask;
}

// The system took the tap out of the event stream: it held an event too long, or input it cannot
// explain turned it off.
enum class TapDisabledReason : uint8_t { timeout, userInput };
struct TapDisabled {
    TapDisabledReason reason;
    bool operator==(const TapDisabled&) const = default;
};

// What a tap hands its listener: one event of its mask, or the notice that it was disabled.
using TapInput = std::variant<RawEvent, TapDisabled>;

// A listening tap passes every event on; an active one may take one away from the applications.
enum class TapVerdict : uint8_t { pass, take };

// Called for each input of the tap, on the thread that made the tap.
using TapListener = std::function<TapVerdict(const TapInput&)>;

struct TapRequest {
    TapLocation location = TapLocation::session;
    TapPlacement placement = TapPlacement::headInsert;
    TapOptions options = TapOptions::listenOnly;
    uint64_t eventMask = 0;
    bool operator==(const TapRequest&) const = default;
};

// One tap the system made, delivering to the thread that made it while enabled. Destroying the port
// takes the tap out of the event stream for good.
class TapPort {
public:
    virtual ~TapPort() = default;
    virtual void enable(bool enabled) = 0;
};

// The system calls behind an event tap, replaceable so that the tap's rules run without a system.
// The display tap uses it; the live one belongs to the input backend.
struct TapSystem {
    // Whether the process may see the keyboard (asked without prompting).
    std::function<bool()> isTrusted;
    // A new, still disabled tap, or null when the system refuses.
    std::function<std::unique_ptr<TapPort>(const TapRequest&, TapListener)> create;
};

}  // namespace orvanta
