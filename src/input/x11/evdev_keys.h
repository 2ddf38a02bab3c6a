#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry/physical_standard.h"
#include "core/keys/key_event.h"
#include "core/keys/key_id.h"

namespace orvanta {

// The X11 backend's edge between X keycodes and the product's keys. X keycodes are evdev codes plus 8;
// nothing outside the backend sees either.
namespace EvdevKeys {
inline constexpr uint8_t xKeycodeOffset = 8;
}  // namespace EvdevKeys

// The key an X keycode stands for, as the top-left key is named on an ANSI or JIS board; nothing for
// codes the board does not draw. PC keys without a counterpart arrive as the key in their place:
// Insert as Help, Print Screen, Scroll Lock and Pause as F13-F15, Num Lock as the keypad clear key,
// Henkan and Muhenkan as Kana and Eisu.
std::optional<KeyID> keyIDForXKeycode(uint8_t xKeycode);
// The same for the given board. ISO boards name the key left of 1 the section key and the one beside
// the left shift backquote, so those two swap places there.
std::optional<KeyID> keyIDForXKeycode(uint8_t xKeycode, PhysicalStandard standard);

// The X keycode that produces the key (its primary code where several do); nothing for keys X never
// sees (Fn, Touch ID, Lock).
std::optional<uint8_t> xKeycodeForKeyID(KeyID key);
std::optional<uint8_t> xKeycodeForKeyID(KeyID key, PhysicalStandard standard);
// Every X keycode that arrives as the key on the given board, the primary one first.
std::vector<uint8_t> xKeycodesForKeyID(KeyID key, PhysicalStandard standard);

// Whether the keycode, typing `keysym`, is F13, F14 or F15 itself rather than the PC key that arrives as
// the same key: the keysym says so where it is an F-key's or a PC key's; otherwise the keycode does.
bool isOwnFunctionKey(uint8_t xKeycode, uint32_t keysym);

// F13 to F15 of their own (`own`) and Print Screen, Scroll Lock and Pause, which share their names: the
// keysym each types and its keycode in the usual keymap. Nothing for every other key.
struct SharedFunctionKey {
    uint32_t keysym;
    uint8_t xKeycode;
};
std::optional<SharedFunctionKey> sharedFunctionKey(KeyID key, bool own);

// The media key an XF86 keysym stands for, and back.
std::optional<MediaKey> mediaKeyForKeysym(uint32_t keysym);
uint32_t keysymForMediaKey(MediaKey key);

}  // namespace orvanta
