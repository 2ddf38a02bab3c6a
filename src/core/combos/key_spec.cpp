#include "core/combos/key_spec.h"

#include <array>
#include <utility>

#include "core/combos/menu_key_characters.h"
#include "core/text/unicode.h"

namespace orvanta::KeySpec {
namespace {

constexpr std::size_t maxSteps = 2;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        auto at = text.find(separator, start);
        if (at == text.npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

bool isPrintableCharacter(std::string_view grapheme) {
    for (char32_t scalar : unicode::decodeUTF8(grapheme)) {
        if (unicode::isWhiteSpace(scalar))
            return false;
        if (unicode::generalCategory(scalar) == unicode::GeneralCategory::control)
            return false;
    }
    return true;
}

std::optional<KeySignature> parseStep(std::string_view step) {
    auto parts = split(step, '+');
    std::string_view last = parts.back();
    // Every name of a key is short, and a character is one grapheme of a few code points.
    if (last.empty() || last.size() > maxKeyTextBytes)
        return std::nullopt;

    KeyModifiers modifiers;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto it = modifierNames().find(unicode::lowercased(parts[i]));
        // A modifier written twice ("super+cmd+k", "alt+opt+x", "hyper+shift+k") is a slip, not a
        // stronger modifier.
        if (it == modifierNames().end() || !(modifiers & it->second).isEmpty())
            return std::nullopt;
        modifiers |= it->second;
    }

    std::string lowered = unicode::lowercased(last);
    if (lowered == "plus")
        return KeySignature(modifiers, std::nullopt, "+");
    if (auto it = keyNames().find(lowered); it != keyNames().end())
        return KeySignature(modifiers, macKeyCode(it->second), std::nullopt);

    std::size_t length = unicode::graphemeCount(last);
    if (length >= 3 && last.front() == '[' && last.back() == ']') {
        auto it = physicalCodes().find(unicode::lowercased(last.substr(1, last.size() - 2)));
        if (it == physicalCodes().end())
            return std::nullopt;
        return KeySignature(modifiers, it->second, std::nullopt);
    }
    if (length == 1 && isPrintableCharacter(last))
        return KeySignature(modifiers, std::nullopt, lowered);
    return std::nullopt;
}

std::string modifierPrefix(KeyModifiers modifiers) {
    static constexpr std::array<std::pair<KeyModifiers, std::string_view>, 5> written{{
        {KeyModifiers::control, "ctrl+"},
        {KeyModifiers::option, "opt+"},
        {KeyModifiers::shift, "shift+"},
        {KeyModifiers::command, "cmd+"},
        {KeyModifiers::function, "fn+"},
    }};
    std::string prefix;
    for (const auto& [member, text] : written)
        if (modifiers.contains(member))
            prefix += text;
    return prefix;
}

std::string keyName(KeyID key) {
    if (auto it = namesByKey().find(key); it != namesByKey().end())
        return it->second;
    return "[" + std::string(rawValue(key)) + "]";
}

std::string formatStep(const KeySignature& step) {
    std::optional<KeyID> key = step.keyCode ? keyIDFromMacKeyCode(*step.keyCode) : std::nullopt;
    KeyModifiers modifiers = step.modifiers;
    if (!key && step.character && MenuKeyCharacters::backTab().contains(*step.character))
        modifiers |= KeyModifiers::shift;

    std::string text = modifierPrefix(modifiers);
    if (key) {
        text += keyName(*key);
    } else if (step.character) {
        if (*step.character == "+") {
            text += "plus";
        } else if (auto menuKey = MenuKeyCharacters::key(*step.character)) {
            text += keyName(*menuKey);
        } else {
            text += *step.character;
        }
    } else if (step.keyCode) {
        text += "[" + std::to_string(*step.keyCode) + "]";
    } else {
        text += "?";
    }
    return text;
}

}  // namespace

std::optional<std::vector<KeySignature>> parse(std::string_view text) {
    // Malformed bytes would otherwise come through as U+FFFD, a character nobody wrote.
    if (text.size() > maxTextBytes || !unicode::isValidUTF8(text))
        return std::nullopt;
    auto pieces = split(text, ' ');
    if (pieces.size() > maxSteps)
        return std::nullopt;
    std::vector<KeySignature> steps;
    for (std::string_view piece : pieces) {
        auto step = parseStep(piece);
        if (!step)
            return std::nullopt;
        steps.push_back(std::move(*step));
    }
    return steps;
}

std::string format(std::span<const KeySignature> steps) {
    std::string text;
    for (const auto& step : steps) {
        if (!text.empty())
            text += ' ';
        text += formatStep(step);
    }
    return text;
}

std::string physical(std::span<const Combo> combos) {
    std::string text;
    for (const auto& combo : combos) {
        if (!text.empty())
            text += ' ';
        text += modifierPrefix(combo.modifiers) + keyName(combo.key);
    }
    return text;
}

const std::unordered_map<std::string, KeyModifiers>& modifierNames() {
    // The words of both keyboards. A step names no side, so AltGr, the right Alt, is Alt here; hyper is
    // all four modifiers, as a layer's trigger means it.
    static const std::unordered_map<std::string, KeyModifiers> table{
        {"super", KeyModifiers::command},
        {"win", KeyModifiers::command},
        {"meta", KeyModifiers::command},
        {"cmd", KeyModifiers::command},
        {"alt", KeyModifiers::option},
        {"altgr", KeyModifiers::option},
        {"opt", KeyModifiers::option},
        {"ctrl", KeyModifiers::control},
        {"shift", KeyModifiers::shift},
        {"fn", KeyModifiers::function},
        {"hyper", KeyModifiers::control | KeyModifiers::option | KeyModifiers::shift | KeyModifiers::command},
    };
    return table;
}

const std::unordered_map<std::string, KeyID>& keyNames() {
    static const auto table = [] {
        std::unordered_map<std::string, KeyID> map{
            {"left", KeyID::arrowLeft},   {"right", KeyID::arrowRight},
            {"up", KeyID::arrowUp},       {"down", KeyID::arrowDown},
            {"home", KeyID::home},        {"end", KeyID::end},
            {"pageup", KeyID::pageUp},    {"pagedown", KeyID::pageDown},
            {"return", KeyID::enter},     {"enter", KeyID::numpadEnter},
            {"tab", KeyID::tab},          {"space", KeyID::space},
            {"delete", KeyID::backspace}, {"forwarddelete", KeyID::forwardDelete},
            {"escape", KeyID::escape},
        };
        for (KeyID key : Combo::functionKeys())
            map.emplace(unicode::lowercased(rawValue(key)), key);
        return map;
    }();
    return table;
}

const std::unordered_map<KeyID, std::string>& namesByKey() {
    static const auto table = [] {
        std::unordered_map<KeyID, std::string> map;
        for (const auto& [name, key] : keyNames())
            map.emplace(key, name);
        return map;
    }();
    return table;
}

const std::unordered_map<std::string, uint16_t>& physicalCodes() {
    static const auto table = [] {
        std::unordered_map<std::string, uint16_t> map;
        for (KeyID key : allKeyIDs())
            if (auto code = macKeyCode(key))
                map.emplace(unicode::lowercased(rawValue(key)), *code);
        return map;
    }();
    return table;
}

}  // namespace orvanta::KeySpec
