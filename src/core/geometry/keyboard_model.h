#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string_view>

#include "core/json/json_value.h"

namespace orvanta {

// The keyboard the board pictures. The raw value is the form the overlay settings store.
enum class KeyboardModel : uint8_t {
    macBook,               // laptop: compact layout, Touch ID key ending the function row
    magicKeyboard,         // compact external keyboard: lock key ending the function row
    magicKeyboardNumeric,  // full size, with navigation block and numeric keypad
    tenkeyless,            // main block, spaced function row with plain labels, navigation block
    // The PC keyboards of Linux desktops and laptops, added after the others so stored values keep theirs.
    pcLaptop,      // laptop: Esc row ending with Insert and Delete, Fn bottom left of Super, arrows inside
    pcTenkeyless,  // 87/88/91 keys: Print Screen, Scroll Lock and Pause over the navigation block
    pcFullSize,    // 104/105/109 keys: the tenkeyless board with the numeric keypad
};

std::span<const KeyboardModel, 7> allKeyboardModels();
// The board Automatic picks: a PC laptop's on a machine with a battery of its own, else the tenkeyless.
KeyboardModel automaticKeyboardModel(bool isLaptop);
// One of the PC keyboards, whose caps print PC words (Muhenkan and Henkan where the others print Eisu and
// Kana).
bool isPC(KeyboardModel model);
std::string_view rawValue(KeyboardModel model);
// None for any text that is not exactly a raw value; the reader of the settings picks its own fallback.
std::optional<KeyboardModel> keyboardModelFromRawValue(std::string_view text);

// The JSON form is the raw value; a text that names no case, or any other JSON, fails to read.
JSONValue toJSON(KeyboardModel value);
std::expected<KeyboardModel, DecodeError> keyboardModelFromJSON(const JSONValue& json);

}  // namespace orvanta
