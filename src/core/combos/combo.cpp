#include "core/combos/combo.h"

#include <array>

#include "core/json/json_object_reader.h"
#include "core/keys/key_event.h"

namespace orvanta {
namespace {

KeyModifiers withoutImpliedFn(KeyModifiers modifiers, KeyID key) {
    return carriesImpliedFn(key) ? modifiers.removing(KeyModifiers::function) : modifiers;
}

}  // namespace

Combo::Combo(KeyModifiers modifiers, KeyID key) : modifiers(withoutImpliedFn(modifiers, key)), key(key) {}

Combo Combo::fromEventFlags(uint64_t eventFlags, KeyID key) {
    return Combo(KeyModifiers::fromEventFlags(eventFlags), key);
}

uint64_t Combo::eventFlags() const {
    return modifiers.eventFlags();
}

std::span<const KeyID> Combo::functionKeys() {
    static constexpr std::array<KeyID, 19> keys{
        KeyID::f1,  KeyID::f2,  KeyID::f3,  KeyID::f4,  KeyID::f5,  KeyID::f6,  KeyID::f7,
        KeyID::f8,  KeyID::f9,  KeyID::f10, KeyID::f11, KeyID::f12, KeyID::f13, KeyID::f14,
        KeyID::f15, KeyID::f16, KeyID::f17, KeyID::f18, KeyID::f19,
    };
    return keys;
}

const std::unordered_set<KeyID>& Combo::fRow() {
    static const std::unordered_set<KeyID> set(functionKeys().begin(), functionKeys().end());
    return set;
}

const std::unordered_map<KeyID, std::string>& Combo::namedGlyphs() {
    static const auto table = [] {
        std::unordered_map<KeyID, std::string> map{
            {KeyID::escape, "esc"},
            {KeyID::tab, "⇥"},
            {KeyID::enter, "↩"},
            {KeyID::numpadEnter, "⌤"},
            {KeyID::backspace, "⌫"},
            {KeyID::space, "Space"},
            {KeyID::fn, "fn"},
            {KeyID::arrowLeft, "←"},
            {KeyID::arrowRight, "→"},
            {KeyID::arrowUp, "↑"},
            {KeyID::arrowDown, "↓"},
            // The modifiers and the navigation, Insert, Num Lock and Menu keys as PC keyboards print them.
            {KeyID::forwardDelete, "Del"},
            {KeyID::home, "Home"},
            {KeyID::end, "End"},
            {KeyID::pageUp, "PgUp"},
            {KeyID::pageDown, "PgDn"},
            {KeyID::controlLeft, "Ctrl"},
            {KeyID::controlRight, "Ctrl"},
            {KeyID::altLeft, "Alt"},
            {KeyID::altRight, "Alt"},
            {KeyID::metaLeft, "Super"},
            {KeyID::metaRight, "Super"},
            {KeyID::shiftLeft, "Shift"},
            {KeyID::shiftRight, "Shift"},
            {KeyID::help, "Ins"},
            {KeyID::numpadClear, "Num Lock"},
            {KeyID::lockKey, "Menu"},
            // Print Screen, Scroll Lock and Pause arrive in the places of F13 to F15.
            {KeyID::f13, "PrtSc"},
            {KeyID::f14, "ScrLk"},
            {KeyID::f15, "Pause"},
            {KeyID::kanaMode, "カタカナ"},
        };
        for (KeyID key : functionKeys())
            map.emplace(key, std::string(rawValue(key)));
        return map;
    }();
    return table;
}

JSONValue toJSON(const Combo& combo) {
    return JSONValue(JSONObject{
        {"modifiers", toJSON(combo.modifiers)},
        {"key", JSONValue(rawValue(combo.key))},
    });
}

std::expected<Combo, DecodeError> comboFromJSON(const JSONValue& json) {
    using Kind = DecodeError::Kind;
    if (!json.isObject())
        return std::unexpected(DecodeError{Kind::typeMismatch, {}, "Expected a key combination object"});
    JSONObjectReader reader(json);
    auto modifiersMember = reader.required("modifiers");
    if (!modifiersMember)
        return std::unexpected(modifiersMember.error());
    auto modifiers = keyModifiersFromJSON(**modifiersMember);
    if (!modifiers)
        return std::unexpected(std::move(modifiers.error()).under("modifiers"));
    auto keyMember = reader.required("key");
    if (!keyMember)
        return std::unexpected(keyMember.error());
    const std::string* name = (*keyMember)->asString();
    if (name == nullptr)
        return std::unexpected(DecodeError{Kind::typeMismatch, "key", "Expected the name of a key"});
    auto key = keyIDFromName(*name);
    if (!key)
        return std::unexpected(DecodeError{Kind::dataCorrupted, "key", "No key is named \"" + *name + "\""});
    return Combo(*modifiers, *key);
}

}  // namespace orvanta
