#include "core/shortcuts/desktop_accelerator.h"

#include <string>
#include <unordered_map>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"

namespace orvanta::DesktopAccelerator {
namespace {

struct KeyName {
    std::optional<KeyID> key;  // a key that types nothing: its key code
    std::optional<std::string> character;
};

// Key symbol names (and KDE's key names) in lower case.
const std::unordered_map<std::string, KeyName>& keyNames() {
    static const auto table = [] {
        std::unordered_map<std::string, KeyName> map;
        const auto key = [&](std::string name, KeyID id) {
            map[std::move(name)] = KeyName{id, std::nullopt};
        };
        const auto character = [&](std::string name, std::string typed) {
            map[std::move(name)] = KeyName{std::nullopt, std::move(typed)};
        };
        key("tab", KeyID::tab);
        key("iso_left_tab", KeyID::tab);
        key("backtab", KeyID::tab);
        key("return", KeyID::enter);
        key("enter", KeyID::enter);
        key("kp_enter", KeyID::numpadEnter);
        key("escape", KeyID::escape);
        key("esc", KeyID::escape);
        key("space", KeyID::space);
        key("backspace", KeyID::backspace);
        key("delete", KeyID::forwardDelete);
        key("del", KeyID::forwardDelete);
        key("insert", KeyID::help);
        key("ins", KeyID::help);
        key("home", KeyID::home);
        key("end", KeyID::end);
        key("page_up", KeyID::pageUp);
        key("prior", KeyID::pageUp);
        key("pgup", KeyID::pageUp);
        key("page_down", KeyID::pageDown);
        key("next", KeyID::pageDown);
        key("pgdown", KeyID::pageDown);
        key("up", KeyID::arrowUp);
        key("down", KeyID::arrowDown);
        key("left", KeyID::arrowLeft);
        key("right", KeyID::arrowRight);
        // GNOME's name for whatever key sits above Tab, whatever it types.
        key("above_tab", KeyID::backquote);
        for (int n = 1; n <= 19; ++n)
            key("f" + std::to_string(n), static_cast<KeyID>(static_cast<int>(KeyID::f1) + n - 1));
        for (int n = 0; n <= 9; ++n)
            key("kp_" + std::to_string(n), static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + n));
        key("kp_add", KeyID::numpadAdd);
        key("kp_subtract", KeyID::numpadSubtract);
        key("kp_multiply", KeyID::numpadMultiply);
        key("kp_divide", KeyID::numpadDivide);
        key("kp_decimal", KeyID::numpadDecimal);
        key("kp_equal", KeyID::numpadEqual);
        const std::pair<const char*, const char*> symbols[] = {
            {"grave", "`"},        {"minus", "-"},       {"equal", "="},      {"bracketleft", "["},
            {"bracketright", "]"}, {"backslash", "\\"},  {"semicolon", ";"},  {"apostrophe", "'"},
            {"comma", ","},        {"period", "."},      {"slash", "/"},      {"plus", "+"},
            {"exclam", "!"},       {"at", "@"},          {"numbersign", "#"}, {"dollar", "$"},
            {"percent", "%"},      {"asciicircum", "^"}, {"ampersand", "&"},  {"asterisk", "*"},
            {"parenleft", "("},    {"parenright", ")"},  {"underscore", "_"}, {"braceleft", "{"},
            {"braceright", "}"},   {"bar", "|"},         {"colon", ":"},      {"quotedbl", "\""},
            {"less", "<"},         {"greater", ">"},     {"question", "?"},   {"asciitilde", "~"},
            {"quoteleft", "`"},    {"quoteright", "'"},
        };
        for (const auto& [name, typed] : symbols)
            character(name, typed);
        return map;
    }();
    return table;
}

std::optional<KeySignature> signature(KeyModifiers modifiers, std::string_view name) {
    if (name.empty())
        return std::nullopt;
    const std::u32string scalars = unicode::decodeUTF8(name);
    // One character names itself; GNOME writes letters in either case.
    if (scalars.size() == 1)
        return KeySignature(modifiers, std::nullopt, name);
    const auto found = keyNames().find(unicode::lowercased(name));
    if (found == keyNames().end())
        return KeySignature(modifiers);
    if (found->second.key)
        return KeySignature(modifiers, macKeyCode(*found->second.key));
    return KeySignature(modifiers, std::nullopt, *found->second.character);
}

std::optional<KeyModifiers> modifierNamed(std::string_view name) {
    static const std::unordered_map<std::string, KeyModifiers> names{
        {"super", KeyModifiers::command},   {"mod4", KeyModifiers::command},
        {"meta", KeyModifiers::command},    {"primary", KeyModifiers::control},
        {"control", KeyModifiers::control}, {"ctrl", KeyModifiers::control},
        {"ctl", KeyModifiers::control},     {"shift", KeyModifiers::shift},
        {"shft", KeyModifiers::shift},      {"alt", KeyModifiers::option},
        {"mod1", KeyModifiers::option},
    };
    const auto found = names.find(unicode::lowercased(name));
    if (found == names.end())
        return std::nullopt;
    return found->second;
}

}  // namespace

std::optional<KeySignature> gtk(std::string_view text) {
    KeyModifiers modifiers;
    while (text.starts_with('<')) {
        const std::size_t close = text.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto modifier = modifierNamed(text.substr(1, close - 1));
        if (!modifier)
            return std::nullopt;
        modifiers |= *modifier;
        text.remove_prefix(close + 1);
    }
    return signature(modifiers, text);
}

std::optional<KeySignature> kde(std::string_view text) {
    if (text.empty() || unicode::lowercased(text) == "none")
        return std::nullopt;
    KeyModifiers modifiers;
    // "+" before the last character joins names; a trailing "+" is the plus key itself ("Ctrl++").
    while (true) {
        const std::size_t plus = text.find('+');
        if (plus == std::string_view::npos || plus + 1 == text.size())
            break;
        const auto modifier = modifierNamed(text.substr(0, plus));
        if (!modifier)
            return std::nullopt;
        modifiers |= *modifier;
        text.remove_prefix(plus + 1);
    }
    return signature(modifiers, text);
}

}  // namespace orvanta::DesktopAccelerator
