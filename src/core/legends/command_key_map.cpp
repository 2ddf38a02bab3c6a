#include "core/legends/command_key_map.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "core/combos/key_glyph.h"
#include "core/combos/menu_key_characters.h"
#include "core/legends/legend_provider.h"
#include "core/text/unicode.h"

namespace orvanta {

namespace {

std::map<KeyID, std::string> cleaned(const std::map<KeyID, std::string>& texts) {
    std::map<KeyID, std::string> result;
    for (const auto& [key, text] : texts) {
        if (!text.empty()) {
            result.emplace(key, unicode::lowercased(text));
        }
    }
    return result;
}

std::unordered_map<std::string, KeyID> indexOf(const std::map<KeyID, std::string>& texts) {
    std::unordered_map<std::string, KeyID> index;
    for (KeyID key : allKeyIDs()) {
        if (const auto found = texts.find(key); found != texts.end()) {
            index.try_emplace(found->second, key);
        }
    }
    return index;
}

}  // namespace

CommandKeyMap::CommandKeyMap(const std::map<KeyID, std::string>& plain,
                             const std::map<KeyID, std::string>& shifted)
    : plain_(cleaned(plain)), shifted_(cleaned(shifted)) {
    plainIndex_ = indexOf(plain_);
    shiftedIndex_ = indexOf(shifted_);
    std::set<std::string_view> letters;
    const auto latin = latinLetters();
    for (const auto& [key, text] : plain_) {
        if (std::ranges::find(latin, text) != latin.end()) {
            letters.insert(text);
        }
    }
    latinLetterCount_ = static_cast<int>(letters.size());
}

std::optional<Combo> CommandKeyMap::combo(const KeySignature& signature) const {
    if (signature.keyCode) {
        if (const auto key = keyIDFromMacKeyCode(*signature.keyCode)) {
            return Combo(signature.modifiers, *key);
        }
    }
    if (!signature.character) {
        return std::nullopt;
    }
    const std::string& character = *signature.character;
    if (const auto key = MenuKeyCharacters::key(character)) {
        const bool backTab = MenuKeyCharacters::backTab().contains(character);
        return Combo(backTab ? signature.modifiers | KeyModifiers::shift : signature.modifiers, *key);
    }
    if (const auto found = plainIndex_.find(character); found != plainIndex_.end()) {
        return Combo(signature.modifiers, found->second);
    }
    if (const auto found = shiftedIndex_.find(character); found != shiftedIndex_.end()) {
        return Combo(signature.modifiers | KeyModifiers::shift, found->second);
    }
    return std::nullopt;
}

std::optional<std::string> CommandKeyMap::character(KeyID key) const {
    if (const auto found = plain_.find(key); found != plain_.end()) {
        return found->second;
    }
    return std::nullopt;
}

std::span<const std::string> CommandKeyMap::latinLetters() {
    static const std::array<std::string, 26> letters = [] {
        std::array<std::string, 26> result;
        for (std::size_t i = 0; i < result.size(); ++i) {
            result[i] = std::string(1, static_cast<char>('a' + i));
        }
        return result;
    }();
    return letters;
}

const std::map<KeyID, std::string>& CommandKeyMap::usShifted() {
    static const std::map<KeyID, std::string> table{
        {KeyID::digit1, "!"},      {KeyID::digit2, "@"},       {KeyID::digit3, "#"},
        {KeyID::digit4, "$"},      {KeyID::digit5, "%"},       {KeyID::digit6, "^"},
        {KeyID::digit7, "&"},      {KeyID::digit8, "*"},       {KeyID::digit9, "("},
        {KeyID::digit0, ")"},      {KeyID::minus, "_"},        {KeyID::equal, "+"},
        {KeyID::bracketLeft, "{"}, {KeyID::bracketRight, "}"}, {KeyID::backslash, "|"},
        {KeyID::semicolon, ":"},   {KeyID::quote, "\""},       {KeyID::comma, "<"},
        {KeyID::period, ">"},      {KeyID::slash, "?"},        {KeyID::backquote, "~"},
    };
    return table;
}

const CommandKeyMap& CommandKeyMap::us() {
    static const CommandKeyMap map = [] {
        std::map<KeyID, std::string> plain;
        for (KeyID key : allKeyIDs()) {
            const auto code = macKeyCode(key);
            if (!code) {
                continue;
            }
            if (auto character = KeyGlyph::typedCharacter(*code)) {
                plain.emplace(key, std::move(*character));
            }
        }
        std::map<KeyID, std::string> shifted = plain;
        for (const auto& [key, character] : usShifted()) {
            shifted.insert_or_assign(key, character);
        }
        return CommandKeyMap(plain, shifted);
    }();
    return map;
}

namespace LegendProvider {

CommandKeyMap commandKeyMap(const KeyLayoutData& layout) {
    using namespace TranslationModifiers;
    const auto keys = legendKeys();
    const auto layer = [&](uint32_t modifierState) {
        std::map<KeyID, std::string> texts;
        for (KeyID key : keys) {
            texts.emplace(key, translate(*macKeyCode(key), modifierState, layout));
        }
        return texts;
    };
    const auto plain = layer(command);
    auto shifted = layer(command | shift);
    if (shifted == plain) {
        shifted = layer(shift);
    }
    return CommandKeyMap(plain, shifted);
}

}  // namespace LegendProvider

}  // namespace orvanta
