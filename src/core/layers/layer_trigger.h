#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/combos/key_cap_text.h"
#include "core/json/json_value.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/text/uuid.h"

namespace orvanta {

// The modifiers a layer trigger is made of, in the order pickers list them.
enum class TriggerModifier : uint8_t { control, option, shift, command, fn };

std::span<const TriggerModifier, 5> allTriggerModifiers();
// "control", "option", "shift", "command", "fn": the stored form.
std::string_view rawValue(TriggerModifier modifier);
std::optional<TriggerModifier> triggerModifierFromName(std::string_view name);

// One modifier of a trigger with the side it must be held on. There is only one fn key, so an fn part
// always has side either, however it was made or changed.
class TriggerPart {
public:
    enum class Side : uint8_t { left, right, either };

    TriggerPart(TriggerModifier modifier, Side side);

    TriggerModifier modifier() const { return modifier_; }
    Side side() const { return side_; }
    void setModifier(TriggerModifier modifier);
    void setSide(Side side);

    // The physical keys that satisfy the part.
    std::vector<KeyID> keys() const;
    // The bits of the part in the modifier mask.
    uint16_t maskBits() const;
    // "Left Alt", "Right Super", "Shift", "fn": how titles and keycaps show the part.
    std::string label() const;

    bool operator==(const TriggerPart&) const = default;

private:
    TriggerModifier modifier_;
    Side side_;
};

// "left", "right", "either": the stored form.
std::string_view rawValue(TriggerPart::Side side);
std::optional<TriggerPart::Side> triggerSideFromName(std::string_view name);

// The chord of modifiers that arms a layer while held. Held modifiers and triggers meet in a nine-bit
// mask: left and right control, option, shift and command in pairs from bit 0, then fn.
class LayerTrigger {
public:
    static constexpr uint16_t controlLeftBit = 0x001;
    static constexpr uint16_t controlRightBit = 0x002;
    static constexpr uint16_t optionLeftBit = 0x004;
    static constexpr uint16_t optionRightBit = 0x008;
    static constexpr uint16_t shiftLeftBit = 0x010;
    static constexpr uint16_t shiftRightBit = 0x020;
    static constexpr uint16_t commandLeftBit = 0x040;
    static constexpr uint16_t commandRightBit = 0x080;
    static constexpr uint16_t fnBit = 0x100;

    // The nine keys a trigger can name.
    static constexpr KeySet modifierKeys{
        KeyID::shiftLeft, KeyID::shiftRight, KeyID::controlLeft, KeyID::controlRight, KeyID::altLeft,
        KeyID::altRight,  KeyID::metaLeft,   KeyID::metaRight,   KeyID::fn,
    };

    LayerTrigger() = default;
    explicit LayerTrigger(std::vector<TriggerPart> parts);

    // Control, option, shift and command, each on either side.
    static const LayerTrigger& hyper();

    // Always normalised: no repeated part, ordered fn, then control, option, shift and command, each
    // left, right, either.
    const std::vector<TriggerPart>& parts() const { return parts_; }
    void setParts(std::vector<TriggerPart> parts);

    // The mask of the held keys; keys that are not modifiers add nothing.
    static uint16_t mask(const KeySet& held);
    // The mask of raw event flags. A modifier whose general flag is set without either device bit
    // counts as its left key.
    static uint16_t maskOfFlags(uint64_t flags);

    // Every part is satisfied and no held modifier is left over; an empty trigger matches nothing.
    bool matches(uint16_t mask) const;
    bool matches(const KeySet& held) const { return matches(mask(held)); }
    bool matchesFlags(uint64_t flags) const { return matches(maskOfFlags(flags)); }

    // How many parts name a side; the most specific of several matching triggers wins.
    int specificity() const;
    // The index of the matching trigger with the highest specificity; the earlier one on ties.
    static std::optional<std::size_t> winner(std::span<const LayerTrigger> among, const KeySet& held);

    // The parts' labels joined by "+" ("Left Ctrl+Right Super"); "Hyper (Ctrl+Alt+Shift+Super)".
    std::string title() const;
    std::vector<KeyCapText> keycaps() const;
    // Whether holding the trigger would take keys a person presses to type characters.
    bool catchesTyping() const;

    bool operator==(const LayerTrigger&) const = default;

private:
    std::vector<TriggerPart> parts_;
};

// {"modifier": "option", "side": "left"}; both members are required, and an fn part read from a file
// has side either whatever the file says.
JSONValue toJSON(const TriggerPart& part);
std::expected<TriggerPart, DecodeError> triggerPartFromJSON(const JSONValue& json);
// {"parts": [...]}, required; the parts are normalised as they are read.
JSONValue toJSON(const LayerTrigger& trigger);
std::expected<LayerTrigger, DecodeError> layerTriggerFromJSON(const JSONValue& json);

// A layer as the board's face logic needs it.
struct LayerArming {
    UUID id;
    LayerTrigger trigger;
    double holdDelay = 0;  // seconds the trigger must be held before the layer arms

    bool operator==(const LayerArming&) const = default;
};

}  // namespace orvanta

template <>
struct std::hash<orvanta::TriggerPart> {
    std::size_t operator()(const orvanta::TriggerPart& part) const noexcept;
};

template <>
struct std::hash<orvanta::LayerTrigger> {
    std::size_t operator()(const orvanta::LayerTrigger& trigger) const noexcept;
};

template <>
struct std::hash<orvanta::LayerArming> {
    std::size_t operator()(const orvanta::LayerArming& arming) const noexcept;
};
