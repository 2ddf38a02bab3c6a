#pragma once
#include <cstdint>
#include <optional>

#include "core/keys/key_event.h"
#include "core/keys/raw_event.h"

namespace orvanta {

// Turns the raw fields of one system event into the key model's KeyEvent. Runs for every key event:
// it reads the fields, does at most two table lookups and allocates nothing.
namespace EventDecoder {

inline constexpr uint32_t keyDown = 10;
inline constexpr uint32_t keyUp = 11;
inline constexpr uint32_t flagsChanged = 12;
inline constexpr uint32_t systemDefined = 14;
// A press of a keycode that names no key, with the character it typed in `data1`.
inline constexpr uint32_t unplacedKeyDown = 40;
// The system-defined subtype of auxiliary control buttons (the media keys).
inline constexpr int16_t auxControlButtons = 8;

// Nothing for our own synthetic events, codes that name no key (key down and up), event types the key
// model does not use and system-defined events that are not media keys.
std::optional<KeyEvent> decode(const RawEvent& event);

// A media key from a system-defined event, or nothing.
std::optional<KeyEvent> media(const RawEvent& event);

}  // namespace EventDecoder
}  // namespace orvanta
