#pragma once
#include <cstdint>

namespace orvanta {

// The fields of one system key event that the key model reads. The input backend fills it in the
// product's own vocabulary (virtual key codes, the 64-bit flag mask, nanosecond stamps) and keeps
// nothing of the system's event.
struct RawEvent {
    uint32_t type = 0;
    uint16_t keyCode = 0;
    uint64_t flags = 0;
    bool isRepeat = false;
    int16_t subtype = 0;  // system-defined events only
    int64_t data1 = 0;    // system-defined events only
    uint64_t timestamp = 0;
    int64_t userData = 0;  // the event source's user data; our own events carry SyntheticEvents::marker

    bool operator==(const RawEvent&) const = default;
};

}  // namespace orvanta
