#include "core/layers/layer_trigger.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/core.h>

#include "core/combos/key_modifiers.h"
#include "core/json/json_object_reader.h"
#include "core/keys/key_event.h"

namespace orvanta {

namespace {

struct ModifierRow {
    TriggerModifier modifier;
    std::string_view name;
    std::string_view shown;  // as PC keyboards print the key
    KeyID left;
    KeyID right;
    uint16_t leftBit;
    uint16_t rightBit;
    int weight;
};

const ModifierRow& row(TriggerModifier modifier) {
    static const std::array<ModifierRow, 5> rows{{
        {TriggerModifier::control, "control", "Ctrl", KeyID::controlLeft, KeyID::controlRight,
         LayerTrigger::controlLeftBit, LayerTrigger::controlRightBit, 3},
        {TriggerModifier::option, "option", "Alt", KeyID::altLeft, KeyID::altRight,
         LayerTrigger::optionLeftBit, LayerTrigger::optionRightBit, 6},
        {TriggerModifier::shift, "shift", "Shift", KeyID::shiftLeft, KeyID::shiftRight,
         LayerTrigger::shiftLeftBit, LayerTrigger::shiftRightBit, 9},
        {TriggerModifier::command, "command", "Super", KeyID::metaLeft, KeyID::metaRight,
         LayerTrigger::commandLeftBit, LayerTrigger::commandRightBit, 12},
        {TriggerModifier::fn, "fn", "fn", KeyID::fn, KeyID::fn, LayerTrigger::fnBit, LayerTrigger::fnBit, 0},
    }};
    return rows[static_cast<std::size_t>(modifier)];
}

int sideIndex(TriggerPart::Side side) {
    return static_cast<int>(side);
}

int rank(const TriggerPart& part) {
    return row(part.modifier()).weight + sideIndex(part.side());
}

void normalise(std::vector<TriggerPart>& parts) {
    std::vector<TriggerPart> unique;
    unique.reserve(parts.size());
    for (const TriggerPart& part : parts) {
        if (std::find(unique.begin(), unique.end(), part) == unique.end())
            unique.push_back(part);
    }
    std::stable_sort(unique.begin(), unique.end(),
                     [](const TriggerPart& a, const TriggerPart& b) { return rank(a) < rank(b); });
    parts = std::move(unique);
}

// Side-specific device bits decide; a general flag without either of them counts as the left key.
struct FlagRow {
    uint64_t leftDevice;
    uint64_t rightDevice;
    uint64_t general;
    uint16_t leftBit;
    uint16_t rightBit;
};

}  // namespace

std::span<const TriggerModifier, 5> allTriggerModifiers() {
    static constexpr std::array<TriggerModifier, 5> all{TriggerModifier::control, TriggerModifier::option,
                                                        TriggerModifier::shift, TriggerModifier::command,
                                                        TriggerModifier::fn};
    return all;
}

std::string_view rawValue(TriggerModifier modifier) {
    return row(modifier).name;
}

std::optional<TriggerModifier> triggerModifierFromName(std::string_view name) {
    for (TriggerModifier modifier : allTriggerModifiers()) {
        if (rawValue(modifier) == name)
            return modifier;
    }
    return std::nullopt;
}

std::string_view rawValue(TriggerPart::Side side) {
    switch (side) {
        case TriggerPart::Side::left:
            return "left";
        case TriggerPart::Side::right:
            return "right";
        case TriggerPart::Side::either:
            break;
    }
    return "either";
}

std::optional<TriggerPart::Side> triggerSideFromName(std::string_view name) {
    for (auto side : {TriggerPart::Side::left, TriggerPart::Side::right, TriggerPart::Side::either}) {
        if (rawValue(side) == name)
            return side;
    }
    return std::nullopt;
}

TriggerPart::TriggerPart(TriggerModifier modifier, Side side)
    : modifier_(modifier), side_(modifier == TriggerModifier::fn ? Side::either : side) {}

void TriggerPart::setModifier(TriggerModifier modifier) {
    modifier_ = modifier;
    if (modifier_ == TriggerModifier::fn)
        side_ = Side::either;
}

void TriggerPart::setSide(Side side) {
    side_ = modifier_ == TriggerModifier::fn ? Side::either : side;
}

std::vector<KeyID> TriggerPart::keys() const {
    const ModifierRow& r = row(modifier_);
    if (modifier_ == TriggerModifier::fn)
        return {KeyID::fn};
    switch (side_) {
        case Side::left:
            return {r.left};
        case Side::right:
            return {r.right};
        case Side::either:
            break;
    }
    return {r.left, r.right};
}

uint16_t TriggerPart::maskBits() const {
    const ModifierRow& r = row(modifier_);
    if (modifier_ == TriggerModifier::fn)
        return LayerTrigger::fnBit;
    switch (side_) {
        case Side::left:
            return r.leftBit;
        case Side::right:
            return r.rightBit;
        case Side::either:
            break;
    }
    return static_cast<uint16_t>(r.leftBit | r.rightBit);
}

std::string TriggerPart::label() const {
    const ModifierRow& r = row(modifier_);
    if (modifier_ == TriggerModifier::fn)
        return "fn";
    switch (side_) {
        case Side::left:
            return "Left " + std::string(r.shown);
        case Side::right:
            return "Right " + std::string(r.shown);
        case Side::either:
            break;
    }
    return std::string(r.shown);
}

LayerTrigger::LayerTrigger(std::vector<TriggerPart> parts) : parts_(std::move(parts)) {
    normalise(parts_);
}

const LayerTrigger& LayerTrigger::hyper() {
    static const LayerTrigger hyper({
        {TriggerModifier::control, TriggerPart::Side::either},
        {TriggerModifier::option, TriggerPart::Side::either},
        {TriggerModifier::shift, TriggerPart::Side::either},
        {TriggerModifier::command, TriggerPart::Side::either},
    });
    return hyper;
}

void LayerTrigger::setParts(std::vector<TriggerPart> parts) {
    parts_ = std::move(parts);
    normalise(parts_);
}

uint16_t LayerTrigger::mask(const KeySet& held) {
    uint16_t mask = 0;
    for (TriggerModifier modifier : allTriggerModifiers()) {
        const ModifierRow& r = row(modifier);
        if (held.contains(r.left))
            mask |= r.leftBit;
        if (held.contains(r.right))
            mask |= r.rightBit;
    }
    return mask;
}

uint16_t LayerTrigger::maskOfFlags(uint64_t flags) {
    static constexpr std::array<FlagRow, 4> rows{{
        {DeviceModifierBits::leftControl, DeviceModifierBits::rightControl, EventFlags::control,
         controlLeftBit, controlRightBit},
        {DeviceModifierBits::leftOption, DeviceModifierBits::rightOption, EventFlags::option, optionLeftBit,
         optionRightBit},
        {DeviceModifierBits::leftShift, DeviceModifierBits::rightShift, EventFlags::shift, shiftLeftBit,
         shiftRightBit},
        {DeviceModifierBits::leftCommand, DeviceModifierBits::rightCommand, EventFlags::command,
         commandLeftBit, commandRightBit},
    }};
    uint16_t mask = 0;
    for (const FlagRow& r : rows) {
        const bool left = (flags & r.leftDevice) != 0;
        const bool right = (flags & r.rightDevice) != 0;
        if (left)
            mask |= r.leftBit;
        if (right)
            mask |= r.rightBit;
        if (!left && !right && (flags & r.general) != 0)
            mask |= r.leftBit;
    }
    if ((flags & EventFlags::function) != 0)
        mask |= fnBit;
    return mask;
}

bool LayerTrigger::matches(uint16_t mask) const {
    if (parts_.empty())
        return false;
    uint16_t covered = 0;
    for (const TriggerPart& part : parts_) {
        const uint16_t bits = part.maskBits();
        if ((mask & bits) == 0)
            return false;
        covered |= bits;
    }
    return (mask & ~covered) == 0;
}

int LayerTrigger::specificity() const {
    return static_cast<int>(std::count_if(parts_.begin(), parts_.end(), [](const TriggerPart& part) {
        return part.modifier() != TriggerModifier::fn && part.side() != TriggerPart::Side::either;
    }));
}

std::optional<std::size_t> LayerTrigger::winner(std::span<const LayerTrigger> among, const KeySet& held) {
    const uint16_t heldMask = mask(held);
    std::optional<std::size_t> best;
    int bestSpecificity = -1;
    for (std::size_t i = 0; i < among.size(); ++i) {
        if (!among[i].matches(heldMask))
            continue;
        const int specificity = among[i].specificity();
        if (specificity > bestSpecificity) {
            best = i;
            bestSpecificity = specificity;
        }
    }
    return best;
}

std::string LayerTrigger::title() const {
    if (parts_.empty())
        return "No trigger";
    std::vector<std::string> labels;
    for (const TriggerPart& part : parts_)
        labels.push_back(part.label());
    if (*this == hyper())
        return "Hyper (" + joinKeyNames(labels) + ")";
    return joinKeyNames(labels);
}

std::vector<KeyCapText> LayerTrigger::keycaps() const {
    static constexpr std::array<TriggerModifier, 5> order{TriggerModifier::fn, TriggerModifier::control,
                                                          TriggerModifier::option, TriggerModifier::shift,
                                                          TriggerModifier::command};
    std::vector<KeyCapText> caps;
    caps.reserve(parts_.size());
    for (TriggerModifier modifier : order) {
        for (const TriggerPart& part : parts_) {
            if (part.modifier() == modifier)
                caps.push_back(KeyCapText::text(part.label()));
        }
    }
    return caps;
}

bool LayerTrigger::catchesTyping() const {
    if (parts_.empty())
        return false;
    bool onlyShift = true;
    bool onlyOptionShiftEither = true;
    for (const TriggerPart& part : parts_) {
        if (part.modifier() != TriggerModifier::shift)
            onlyShift = false;
        const bool typingModifier =
            part.modifier() == TriggerModifier::option || part.modifier() == TriggerModifier::shift;
        if (!typingModifier || part.side() != TriggerPart::Side::either)
            onlyOptionShiftEither = false;
    }
    return onlyShift || onlyOptionShiftEither;
}

namespace {

DecodeError decodeError(DecodeError::Kind kind, std::string path, std::string description) {
    return DecodeError{kind, std::move(path), std::move(description)};
}

std::expected<const std::string*, DecodeError> requiredText(JSONObjectReader& reader, std::string_view key) {
    const JSONValue* member = reader.member(key);
    if (member == nullptr) {
        return std::unexpected(decodeError(DecodeError::Kind::keyNotFound, std::string(key),
                                           fmt::format("Missing \"{}\"", key)));
    }
    const std::string* text = member->asString();
    if (text == nullptr) {
        return std::unexpected(decodeError(DecodeError::Kind::typeMismatch, std::string(key),
                                           fmt::format("Expected a text for \"{}\"", key)));
    }
    return text;
}

}  // namespace

JSONValue toJSON(const TriggerPart& part) {
    return JSONValue(JSONObject{
        {"modifier", JSONValue(rawValue(part.modifier()))},
        {"side", JSONValue(rawValue(part.side()))},
    });
}

std::expected<TriggerPart, DecodeError> triggerPartFromJSON(const JSONValue& json) {
    if (!json.isObject()) {
        return std::unexpected(
            decodeError(DecodeError::Kind::typeMismatch, {}, "Expected a trigger part object"));
    }
    JSONObjectReader reader(json);
    auto modifierText = requiredText(reader, "modifier");
    if (!modifierText)
        return std::unexpected(modifierText.error());
    auto modifier = triggerModifierFromName(**modifierText);
    if (!modifier) {
        return std::unexpected(decodeError(DecodeError::Kind::dataCorrupted, "modifier",
                                           fmt::format("No modifier is named \"{}\"", **modifierText)));
    }
    auto sideText = requiredText(reader, "side");
    if (!sideText)
        return std::unexpected(sideText.error());
    auto side = triggerSideFromName(**sideText);
    if (!side) {
        return std::unexpected(decodeError(DecodeError::Kind::dataCorrupted, "side",
                                           fmt::format("No side is named \"{}\"", **sideText)));
    }
    return TriggerPart(*modifier, *side);
}

JSONValue toJSON(const LayerTrigger& trigger) {
    JSONArray parts;
    parts.reserve(trigger.parts().size());
    for (const TriggerPart& part : trigger.parts())
        parts.push_back(toJSON(part));
    return JSONValue(JSONObject{{"parts", JSONValue(std::move(parts))}});
}

std::expected<LayerTrigger, DecodeError> layerTriggerFromJSON(const JSONValue& json) {
    if (!json.isObject()) {
        return std::unexpected(
            decodeError(DecodeError::Kind::typeMismatch, {}, "Expected a layer trigger object"));
    }
    JSONObjectReader reader(json);
    const JSONValue* member = reader.member("parts");
    if (member == nullptr) {
        return std::unexpected(decodeError(DecodeError::Kind::keyNotFound, "parts", "Missing \"parts\""));
    }
    const JSONArray* list = member->asArray();
    if (list == nullptr) {
        return std::unexpected(
            decodeError(DecodeError::Kind::typeMismatch, "parts", "Expected a list of trigger parts"));
    }
    std::vector<TriggerPart> parts;
    parts.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto part = triggerPartFromJSON((*list)[i]);
        if (!part)
            return std::unexpected(std::move(part.error()).under(std::to_string(i)).under("parts"));
        parts.push_back(*part);
    }
    return LayerTrigger(std::move(parts));
}

}  // namespace orvanta

namespace {
inline std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}
}  // namespace

std::size_t std::hash<orvanta::TriggerPart>::operator()(const orvanta::TriggerPart& part) const noexcept {
    std::size_t seed = std::hash<std::string_view>{}(orvanta::rawValue(part.modifier()));
    return combine(seed, std::hash<std::string_view>{}(orvanta::rawValue(part.side())));
}

std::size_t std::hash<orvanta::LayerTrigger>::operator()(
    const orvanta::LayerTrigger& trigger) const noexcept {
    std::size_t seed = std::hash<std::size_t>{}(trigger.parts().size());
    for (const orvanta::TriggerPart& part : trigger.parts()) {
        seed = combine(seed, std::hash<std::string_view>{}(orvanta::rawValue(part.modifier())));
        seed = combine(seed, std::hash<std::string_view>{}(orvanta::rawValue(part.side())));
    }
    return seed;
}

std::size_t std::hash<orvanta::LayerArming>::operator()(const orvanta::LayerArming& arming) const noexcept {
    std::size_t seed = std::hash<orvanta::UUID>{}(arming.id);
    seed = combine(seed, std::hash<orvanta::LayerTrigger>{}(arming.trigger));
    // 0 and -0 are equal delays, so they must hash alike.
    return combine(seed, std::hash<double>{}(arming.holdDelay == 0 ? 0.0 : arming.holdDelay));
}
