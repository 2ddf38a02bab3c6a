#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "core/clicktyping/key_post.h"
#include "core/keys/key_event.h"
#include "core/keys/synthetic_events.h"

namespace orvanta {

// One event as a poster hands it to the system. Every one carries the synthetic-event marker, so our
// own listener and layer gates recognise it and let it through.
struct SyntheticKeyEvent {
    uint16_t code = 0;
    bool isDown = false;
    bool isRepeat = false;
    // Set as a whole, replacing whatever the system would give the event.
    uint64_t flags = 0;
    // The text the event types, in UTF-16 units; empty for a plain key.
    std::u16string text{};
    int64_t userData = SyntheticEvents::marker;
    bool operator==(const SyntheticKeyEvent&) const = default;
};

struct SyntheticMediaEvent {
    MediaKey key = MediaKey::soundUp;
    bool isDown = false;
    int64_t userData = SyntheticEvents::marker;
    bool operator==(const SyntheticMediaEvent&) const = default;
};

using SyntheticEvent = std::variant<SyntheticKeyEvent, SyntheticMediaEvent>;

// Turning key requests into events.
namespace SyntheticKeys {

inline constexpr uint64_t secondaryFnFlag = 0x800000;
inline constexpr uint64_t helpFlag = 0x400000;
inline constexpr uint64_t numericPadFlag = 0x200000;
inline constexpr uint16_t helpCode = 114;

std::span<const uint16_t> arrowCodes();
// Every key that carries the fn flag by itself, plus the codes of the top row's printed functions.
std::span<const uint16_t> secondaryFnCodes();
// The keypad and the arrows.
std::span<const uint16_t> numericPadCodes();

// The flags a real press of the code carries by itself; a posted key that lacked them would reach
// applications as a different key (an arrow without its keypad flag, say).
uint64_t impliedFlags(uint16_t code);

// The events of one request; none for a caps-lock toggle, which has no event.
std::vector<SyntheticEvent> events(const KeyPost& request);

}  // namespace SyntheticKeys
}  // namespace orvanta
