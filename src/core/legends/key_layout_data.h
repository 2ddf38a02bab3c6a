#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/keys/key_set.h"

namespace orvanta {

// What a keypad key is with Num Lock and Shift as they are, as the keymap's keypad type decides: its
// digit (or decimal sign), or the navigation key printed beneath it.
struct KeypadLevel {
    bool digit = false;
    bool operator==(const KeypadLevel&) const = default;
};

// Modifier bits in the key translation's own units: the classic event modifier mask shifted right by
// eight bits. Command with shift is 3, option with shift is 10.
namespace TranslationModifiers {
inline constexpr uint32_t command = 0x01;
inline constexpr uint32_t shift = 0x02;
inline constexpr uint32_t capsLock = 0x04;
inline constexpr uint32_t option = 0x08;
}  // namespace TranslationModifiers

// What the key did, as the translation distinguishes it; `display` asks for the printed character.
enum class KeyAction : uint16_t { down = 0, up = 1, autoKey = 2, display = 3 };

enum class KeyTranslationOptions : uint32_t {
    none = 0,
    // A dead key answers its own printable mark instead of starting a dead-key sequence.
    noDeadKeys = 1,
};

// One question put to a layout's key translation.
struct KeyTranslationRequest {
    uint16_t keyCode = 0;
    KeyAction action = KeyAction::down;
    uint32_t modifierState = 0;
    KeyTranslationOptions options = KeyTranslationOptions::none;
    // Room for the answer in UTF-16 code units; an answer that does not fit is an error.
    std::size_t maxLength = 8;
    bool operator==(const KeyTranslationRequest&) const = default;
};

enum class KeyTranslationError : uint8_t {
    // The layout's data cannot be translated at all.
    unusableLayout,
    // The translation refused this key, or its answer did not fit.
    failed,
};

// Layouts shorter than this cannot be a real key-layout description and are treated as empty.
inline constexpr std::size_t minimumLayoutDataSize = 40;

// One keyboard layout as the platform reader hands it on, so that legends, typing and the command
// key map run on recorded layouts without the system.
class KeyLayoutData {
public:
    virtual ~KeyLayoutData() = default;

    // The layout's description in the platform's own form; only its size and fingerprint are read
    // here.
    virtual std::span<const uint8_t> data() const = 0;
    // The layout's localised name, for showing; empty when the system gave none.
    virtual std::string_view name() const = 0;
    // The physical keyboard type the translation needs beside the layout.
    virtual uint32_t keyboardType() const = 0;
    // Whether the layout types ASCII, so that it can stand in when the current one does not.
    virtual bool isASCIICapable() const = 0;
    // Whether the right Alt key selects the third level (AltGr) rather than acting as Alt.
    virtual bool rightAltIsLevelThree() const { return false; }
    // The keys that start a compose sequence with no modifier held (a Compose key).
    virtual KeySet composeKeys() const { return {}; }
    // What a keypad key is with Shift and Num Lock as given; nothing where the layout cannot say or the
    // key is none of the keypad's digits.
    virtual std::optional<KeypadLevel> keypadLevel(uint16_t /*keyCode*/, bool /*shift*/,
                                                   bool /*numLock*/) const {
        return std::nullopt;
    }

    // Whether a pending dead-key state is a Compose key's sequence, which takes every key until it ends:
    // the key that completes it types what it composes, and one that cancels it reaches no application.
    virtual bool isComposeSequence(uint32_t /*deadKeyState*/) const { return false; }

    // Translates one key. `deadKeyState` is read and updated: 0 means no dead key is waiting. The
    // answer is UTF-8 text, possibly empty.
    virtual std::expected<std::string, KeyTranslationError> translate(const KeyTranslationRequest& request,
                                                                      uint32_t& deadKeyState) const = 0;
};

// Asks the layout and holds it to its side of the question: an answer that is not well-formed UTF-8
// or does not fit in `request.maxLength` UTF-16 code units counts as a failed translation.
std::expected<std::string, KeyTranslationError> translateKey(const KeyLayoutData& layout,
                                                             const KeyTranslationRequest& request,
                                                             uint32_t& deadKeyState);

}  // namespace orvanta
