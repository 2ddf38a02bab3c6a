#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <variant>

#include "core/keys/key_id.h"

namespace orvanta {

// Bits of the raw 64-bit event flag mask that the key model tests.
namespace EventFlags {
inline constexpr uint64_t capsLock = 0x10000;
inline constexpr uint64_t shift = 0x20000;
inline constexpr uint64_t control = 0x40000;
inline constexpr uint64_t option = 0x80000;
inline constexpr uint64_t command = 0x100000;
inline constexpr uint64_t function = 0x800000;
// Num Lock is on: the keypad types its digits. Off, its keys are the navigation keys printed beneath.
inline constexpr uint64_t numLock = 0x1000000;
// The key is F13, F14 or F15 itself, not Print Screen, Scroll Lock or Pause, which arrive in their places
// under the same names.
inline constexpr uint64_t ownFunctionKey = 0x2000000;
}  // namespace EventFlags

// The side-specific modifier bits of the event flags.
namespace DeviceModifierBits {
inline constexpr uint64_t leftControl = 0x1;
inline constexpr uint64_t leftShift = 0x2;
inline constexpr uint64_t rightShift = 0x4;
inline constexpr uint64_t leftCommand = 0x8;
inline constexpr uint64_t rightCommand = 0x10;
inline constexpr uint64_t leftOption = 0x20;
inline constexpr uint64_t rightOption = 0x40;
inline constexpr uint64_t rightControl = 0x2000;
inline constexpr uint64_t all = 0x207F;

// The device bit of one of the eight side-specific modifier keys; nothing for every other key.
std::optional<uint64_t> side(KeyID key);
}  // namespace DeviceModifierBits

// System media keys, by their media key type numbers.
enum class MediaKey : uint8_t {
    soundUp = 0,
    soundDown = 1,
    brightnessUp = 2,
    brightnessDown = 3,
    mute = 7,
    play = 16,
    next = 17,
    previous = 18,
    fast = 19,
    rewind = 20,
    illuminationUp = 21,
    illuminationDown = 22,
};

std::optional<MediaKey> mediaKeyFromRawValue(int64_t raw);
inline constexpr int rawValue(MediaKey key) {
    return static_cast<int>(key);
}
std::span<const MediaKey, 12> allMediaKeys();
// The F-row key that carries the media key on the board; none for keyboard illumination.
std::optional<KeyID> appleFRowKey(MediaKey key);
// The member name ("soundUp", "play"...), used by the probe and logs.
std::string_view caseName(MediaKey key);
std::optional<MediaKey> mediaKeyFromCaseName(std::string_view name);

struct KeyDown {
    KeyID key;
    bool isRepeat = false;
    uint64_t flags = 0;
    uint64_t timestamp = 0;
    bool operator==(const KeyDown&) const = default;
};

struct KeyUp {
    KeyID key;
    uint64_t flags = 0;
    uint64_t timestamp = 0;
    bool operator==(const KeyUp&) const = default;
};

struct FlagsChanged {
    std::optional<KeyID> key;  // absent when the reported code names no key
    uint64_t flags = 0;
    uint64_t timestamp = 0;
    bool operator==(const FlagsChanged&) const = default;
};

struct MediaKeyEvent {
    MediaKey key;
    bool isDown = false;
    uint64_t timestamp = 0;
    // A press of a key already down: the server's repeat of a held key.
    bool isRepeat = false;
    bool operator==(const MediaKeyEvent&) const = default;
};

// A press of a keycode that is no key of the board: one a tool lent a character for this press (xdotool
// type, on-screen keyboards, remote desktops), with the character it typed in the keymap of that moment.
// It lights no cap and has no release of its own.
struct UnplacedKeyDown {
    char32_t character = 0;
    bool isRepeat = false;
    uint64_t flags = 0;
    uint64_t timestamp = 0;
    bool operator==(const UnplacedKeyDown&) const = default;
};

// One decoded input event. Flags travel raw; consumers test the bits they need.
using KeyEvent = std::variant<KeyDown, KeyUp, FlagsChanged, MediaKeyEvent, UnplacedKeyDown>;

uint64_t timestampOf(const KeyEvent& event);
// The flags of a key or flags event; media events have none and answer 0.
uint64_t flagsOf(const KeyEvent& event);

}  // namespace orvanta
