#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/legends/key_layout_data.h"

namespace orvanta {

// The characters one key press produced (possibly none).
struct TypedText {
    std::string text;
    bool operator==(const TypedText&) const = default;
};

// The key started a dead-key sequence and produced nothing yet.
struct PendingDeadKey {
    bool operator==(const PendingDeadKey&) const = default;
};

// The result of typing one key through a layout.
using ComposedText = std::variant<TypedText, PendingDeadKey>;

// Types single key presses through a keyboard layout. The caller owns the dead-key state and hands
// it to every call, so one typing object can serve any number of callers.
class KeyTyping {
public:
    virtual ~KeyTyping() = default;

    // Tells two typings apart; legend sets compare their typings by it.
    virtual std::string_view identity() const = 0;

    // Nothing when the key cannot be typed through the layout.
    virtual std::optional<ComposedText> type(KeyID key, bool shift, bool option, bool capsLock, bool isRepeat,
                                             uint32_t& state) const = 0;
    // Nothing when the layout cannot say, or the key is none of the keypad's digits.
    virtual std::optional<KeypadLevel> keypad(KeyID key, bool shift, bool numLock) const = 0;
    // Whether the pending state is a Compose key's sequence: every key typed until it ends belongs to
    // it, and one that cancels it reaches no application.
    virtual bool composing(uint32_t state) const = 0;
};

// The keymap keys are typed with at this moment, which may differ from the one the legends were made
// from: a tool that lends a keycode a character for one press, a layout loaded a moment ago. Asked as
// each key arrives, before the next one is read.
class TypingInForce {
public:
    virtual ~TypingInForce() = default;
    // Null while no keymap could be read.
    virtual const KeyTyping* typing() = 0;
    virtual KeySet composeKeys() = 0;
};

// Typing through a layout's own key translation.
class LayoutTyping final : public KeyTyping {
public:
    // Nothing when the layout's data is too short to translate.
    static std::shared_ptr<const LayoutTyping> make(std::shared_ptr<const KeyLayoutData> layout);

    std::string_view identity() const override { return identity_; }

    std::optional<ComposedText> type(KeyID key, bool shift, bool option, bool capsLock, bool isRepeat,
                                     uint32_t& state) const override;
    std::optional<KeypadLevel> keypad(KeyID key, bool shift, bool numLock) const override;
    bool composing(uint32_t state) const override { return state != 0 && layout_->isComposeSequence(state); }

private:
    LayoutTyping(std::string identity, std::shared_ptr<const KeyLayoutData> layout);

    std::string identity_;
    std::shared_ptr<const KeyLayoutData> layout_;
};

// The layout's name, its keyboard type in decimal and the 64-bit FNV-1a hash of its data in
// lower-case hexadecimal, separated by single spaces.
std::string layoutIdentity(const KeyLayoutData& layout);

}  // namespace orvanta
