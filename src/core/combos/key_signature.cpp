#include "core/combos/key_signature.h"

#include <array>
#include <charconv>
#include <utility>

#include "core/combos/key_glyph.h"
#include "core/json/json_object_reader.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

constexpr std::string_view absentPiece = "-";

std::optional<std::string> normalisedCharacter(std::optional<std::string_view> character) {
    if (!character || character->empty())
        return std::nullopt;
    return unicode::lowercased(*character);
}

// A character made only of hyphens gets one more, so that the "-" that stands for no character can
// never swallow the very common minus key.
bool isAllHyphens(std::string_view text) {
    return !text.empty() && text.find_first_not_of('-') == text.npos;
}

std::optional<int64_t> decimalInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr uint64_t maxMagnitude = uint64_t{1} << 63;
    if (magnitude > (negative ? maxMagnitude : maxMagnitude - 1))
        return std::nullopt;
    return negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

std::optional<uint16_t> decimalKeyCode(std::string_view text) {
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    uint16_t code = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return code;
}

}  // namespace

KeySignature::KeySignature(KeyModifiers modifiers, std::optional<uint16_t> keyCode,
                           std::optional<std::string_view> character)
    : modifiers(modifiers), keyCode(keyCode), character(normalisedCharacter(character)) {}

bool KeySignature::matches(const KeySignature& other) const {
    if (modifiers != other.modifiers)
        return false;
    if (keyCode && other.keyCode)
        return *keyCode == *other.keyCode;
    return character && other.character && *character == *other.character;
}

std::string KeySignature::storageKey() const {
    std::string key = std::to_string(modifiers.rawValue);
    key += ':';
    key += keyCode ? std::to_string(*keyCode) : std::string(absentPiece);
    key += ':';
    if (!character) {
        key += absentPiece;
    } else {
        if (isAllHyphens(*character))
            key += '-';
        key += *character;
    }
    return key;
}

std::optional<KeySignature> KeySignature::fromStorageKey(std::string_view key) {
    // Only the first two colons separate, so a colon key keeps its character.
    auto first = key.find(':');
    if (first == key.npos)
        return std::nullopt;
    auto second = key.find(':', first + 1);
    if (second == key.npos)
        return std::nullopt;
    std::string_view modifierPiece = key.substr(0, first);
    std::string_view codePiece = key.substr(first + 1, second - first - 1);
    std::string_view characterPiece = key.substr(second + 1);

    auto raw = decimalInteger(modifierPiece);
    if (!raw)
        return std::nullopt;
    std::optional<std::string_view> character;
    if (characterPiece != absentPiece) {
        if (isAllHyphens(characterPiece))
            characterPiece.remove_prefix(1);
        character = characterPiece;
    }
    return KeySignature(KeyModifiers{*raw}, decimalKeyCode(codePiece), character);
}

std::vector<std::string> KeySignature::keycaps() const {
    std::vector<std::string> caps = modifiers.glyphs();
    caps.push_back(KeyGlyph::display(keyCode, character));
    return caps;
}

std::vector<std::string> KeySignature::spelledOutKeycaps() const {
    std::vector<std::string> caps = modifiers.words();
    caps.push_back(KeyGlyph::label(keyCode, character));
    return caps;
}

std::vector<std::string> KeySignature::keycaps(bool spelledOut) const {
    return spelledOut ? spelledOutKeycaps() : keycaps();
}

std::string KeySignature::displayString() const {
    return joinKeyNames(keycaps());
}

std::string KeySignature::spokenDescription() const {
    static constexpr std::array<std::pair<KeyModifiers, std::string_view>, 4> spokenModifiers{{
        {KeyModifiers::control, "control"},
        {KeyModifiers::option, "alt"},
        {KeyModifiers::shift, "shift"},
        {KeyModifiers::command, "super"},
    }};
    std::string text;
    for (const auto& [member, word] : spokenModifiers) {
        if (!modifiers.contains(member))
            continue;
        text += word;
        text += ' ';
    }
    text += KeyGlyph::spoken(keyCode, character);
    return text;
}

JSONValue toJSON(const KeySignature& signature) {
    JSONObject object{{"modifiers", toJSON(signature.modifiers)}};
    if (signature.keyCode)
        object.emplace("keyCode", JSONValue(*signature.keyCode));
    if (signature.character)
        object.emplace("character", JSONValue(*signature.character));
    return JSONValue(std::move(object));
}

std::expected<KeySignature, DecodeError> keySignatureFromJSON(const JSONValue& json) {
    using Kind = DecodeError::Kind;
    if (!json.isObject())
        return std::unexpected(DecodeError{Kind::typeMismatch, {}, "Expected a key signature object"});
    JSONObjectReader reader(json);
    auto modifiersMember = reader.required("modifiers");
    if (!modifiersMember)
        return std::unexpected(modifiersMember.error());
    auto modifiers = keyModifiersFromJSON(**modifiersMember);
    if (!modifiers)
        return std::unexpected(std::move(modifiers.error()).under("modifiers"));

    KeySignature signature(*modifiers);
    if (const JSONValue* code = reader.present("keyCode")) {
        const JSONNumber* number = code->asNumber();
        if (number == nullptr)
            return std::unexpected(DecodeError{Kind::typeMismatch, "keyCode", "Expected a key code"});
        auto value = number->uint64();
        if (!value || *value > UINT16_MAX) {
            return std::unexpected(
                DecodeError{Kind::dataCorrupted, "keyCode", "No key code can be " + code->compactText()});
        }
        signature.keyCode = static_cast<uint16_t>(*value);
    }
    if (const JSONValue* character = reader.present("character")) {
        const std::string* text = character->asString();
        if (text == nullptr)
            return std::unexpected(DecodeError{Kind::typeMismatch, "character", "Expected a character"});
        signature.character = *text;
    }
    return signature;
}

}  // namespace orvanta
