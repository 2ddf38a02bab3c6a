#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/keys/raw_event.h"

namespace orvanta {

// Where a tap sits in the system's event stream.
enum class TapLocation : uint32_t { hid = 0, session = 1, annotatedSession = 2 };
enum class TapPlacement : uint32_t { headInsert = 0, tailAppend = 1 };
enum class TapOptions : uint32_t { active = 0, listenOnly = 1 };

// The notices a tap gets, in place of an event, when the system has disabled it.
namespace TapNotice {
inline constexpr uint32_t disabledByTimeout = 0xFFFFFFFE;
inline constexpr uint32_t disabledByUserInput = 0xFFFFFFFF;
}  // namespace TapNotice

// One tap the system made. Its run-loop source delivers the tap's events to the run loop of the thread
// that adds it; invalidating the port takes the tap out of the event stream for good.
class TapPort {
public:
    virtual ~TapPort() = default;
    virtual void addRunLoopSource() = 0;
    virtual void removeRunLoopSource() = 0;
    virtual void invalidate() = 0;
};

// Called by the system for every event of the tap's mask and for the disabled notices (then `event`
// may be null). A listening tap returns the event it was given; an active one returns null to remove it.
using TapCallback = const RawEvent* (*)(uint32_t type, const RawEvent* event, void* userInfo);

// The system calls behind an event tap, replaceable so that the tap's rules run without a system.
// The display tap and the layer tap both use it; the live one belongs to the input backend.
struct TapSystem {
    // Whether the process may see the keyboard (asked without prompting).
    std::function<bool()> isTrusted;
    // A new, still disabled tap, or null when the system refuses.
    std::function<std::shared_ptr<TapPort>(TapLocation, TapPlacement, TapOptions, uint64_t eventMask,
                                           TapCallback, void* userInfo)>
        create;
    std::function<void(TapPort&, bool enabled)> enable;
};

}  // namespace orvanta
