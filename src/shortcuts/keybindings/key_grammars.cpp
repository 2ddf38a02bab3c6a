#include "shortcuts/keybindings/key_grammars.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/keybinding_reader.h"

namespace orvanta {

namespace {

using Modifiers = std::unordered_map<std::string, KeyModifiers>;
using Names = std::unordered_map<std::string, NamedKey>;

const KeyModifiers cmd = KeyModifiers::command;
const KeyModifiers ctrl = KeyModifiers::control;
const KeyModifiers alt = KeyModifiers::option;
const KeyModifiers shift = KeyModifiers::shift;

const Modifiers& vsCodeModifiers() {
    static const Modifiers table{{"ctrl", ctrl}, {"shift", shift}, {"alt", alt},
                                 {"cmd", cmd},   {"meta", cmd},    {"win", cmd}};
    return table;
}

const Modifiers& zedModifiers() {
    static const Modifiers table{
        {"ctrl", ctrl}, {"shift", shift}, {"alt", alt},       {"cmd", cmd},
        {"win", cmd},   {"super", cmd},   {"secondary", cmd}, {"fn", KeyModifiers::function}};
    return table;
}

const Modifiers& sublimeModifiers() {
    static const Modifiers table{{"ctrl", ctrl},  {"control", ctrl}, {"shift", shift}, {"alt", alt},
                                 {"option", alt}, {"super", cmd},    {"command", cmd}, {"primary", cmd}};
    return table;
}

Names commonKeys() {
    Names table{
        {"left", NamedKey::id(KeyID::arrowLeft)},
        {"right", NamedKey::id(KeyID::arrowRight)},
        {"up", NamedKey::id(KeyID::arrowUp)},
        {"down", NamedKey::id(KeyID::arrowDown)},
        {"pageup", NamedKey::id(KeyID::pageUp)},
        {"pagedown", NamedKey::id(KeyID::pageDown)},
        {"home", NamedKey::id(KeyID::home)},
        {"end", NamedKey::id(KeyID::end)},
        {"tab", NamedKey::id(KeyID::tab)},
        {"enter", NamedKey::id(KeyID::enter)},
        {"escape", NamedKey::id(KeyID::escape)},
        {"space", NamedKey::id(KeyID::space)},
        {"backspace", NamedKey::id(KeyID::backspace)},
        {"delete", NamedKey::id(KeyID::forwardDelete)},
        {"insert", NamedKey::id(KeyID::help)},
    };
    for (int i = 0; i < 19; ++i) {
        const auto key = static_cast<KeyID>(static_cast<int>(KeyID::f1) + i);
        table.emplace(unicode::lowercased(rawValue(key)), NamedKey::id(key));
    }
    return table;
}

KeyID numpadDigit(int digit) {
    return static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + digit);
}

const Names& vsCodeKeys() {
    static const Names table = [] {
        Names made = commonKeys();
        for (int d = 0; d < 10; ++d)
            made.emplace("numpad" + std::to_string(d), NamedKey::id(numpadDigit(d)));
        made.emplace("numpad_multiply", NamedKey::id(KeyID::numpadMultiply));
        made.emplace("numpad_add", NamedKey::id(KeyID::numpadAdd));
        made.emplace("numpad_subtract", NamedKey::id(KeyID::numpadSubtract));
        made.emplace("numpad_decimal", NamedKey::id(KeyID::numpadDecimal));
        made.emplace("numpad_divide", NamedKey::id(KeyID::numpadDivide));
        return made;
    }();
    return table;
}

const Names& zedKeys() {
    static const Names table = commonKeys();
    return table;
}

const Names& sublimeKeys() {
    static const Names table = [] {
        Names made = commonKeys();
        for (int d = 0; d < 10; ++d)
            made.emplace("keypad" + std::to_string(d), NamedKey::id(numpadDigit(d)));
        made.emplace("keypad_period", NamedKey::id(KeyID::numpadDecimal));
        made.emplace("keypad_divide", NamedKey::id(KeyID::numpadDivide));
        made.emplace("keypad_multiply", NamedKey::id(KeyID::numpadMultiply));
        made.emplace("keypad_minus", NamedKey::id(KeyID::numpadSubtract));
        made.emplace("keypad_plus", NamedKey::id(KeyID::numpadAdd));
        made.emplace("keypad_enter", NamedKey::id(KeyID::numpadEnter));
        made.emplace("plus", NamedKey::character("+"));
        made.emplace("minus", NamedKey::character("-"));
        made.emplace("equals", NamedKey::character("="));
        made.emplace("forward_slash", NamedKey::character("/"));
        made.emplace("backquote", NamedKey::character("`"));
        return made;
    }();
    return table;
}

const std::unordered_map<std::string, uint16_t>& physicalCodes() {
    static const std::unordered_map<std::string, uint16_t> table = [] {
        std::unordered_map<std::string, uint16_t> made;
        for (KeyID key : allKeyIDs()) {
            if (kind(key) == KeyKind::modifier)
                continue;
            if (auto code = macKeyCode(key))
                made.emplace(unicode::lowercased(rawValue(key)), *code);
        }
        return made;
    }();
    return table;
}

std::optional<KeySignature> signature(KeyModifiers modifiers, std::string_view name, const Names& names,
                                      bool capitalAddsShift) {
    if (auto it = names.find(unicode::lowercased(name)); it != names.end())
        return it->second.signature(modifiers);
    if (unicode::graphemeCount(name) != 1)
        return std::nullopt;
    const std::u32string scalars = unicode::decodeUTF8(name);
    if (scalars.empty() || unicode::isWhiteSpace(scalars.front()))
        return std::nullopt;
    for (char32_t c : scalars)
        if (unicode::generalCategory(c) == unicode::GeneralCategory::control)
            return std::nullopt;
    if (capitalAddsShift && name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        modifiers |= KeyModifiers::shift;
    return KeySignature(modifiers, std::nullopt, name);
}

// Modifier words joined to the key by "+"; the first piece that is not a modifier word starts the
// key name, so "ctrl++" names the plus key.
std::pair<KeyModifiers, std::string_view> plusJoined(std::string_view step, const Modifiers& words) {
    KeyModifiers modifiers;
    while (true) {
        const auto plus = step.find('+');
        if (plus == std::string_view::npos)
            break;
        auto it = words.find(unicode::lowercased(step.substr(0, plus)));
        if (it == words.end())
            break;
        modifiers |= it->second;
        step.remove_prefix(plus + 1);
    }
    return {modifiers, step};
}

std::vector<std::string_view> whiteSpaceSplit(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
            ++i;
        std::size_t end = i;
        while (end < text.size() && !(text[end] == ' ' || (text[end] >= '\t' && text[end] <= '\r')))
            ++end;
        if (end > i)
            pieces.push_back(text.substr(i, end - i));
        i = end;
    }
    return pieces;
}

std::optional<KeySignature> vsCodeStep(std::string_view step) {
    auto [modifiers, name] = plusJoined(step, vsCodeModifiers());
    if (name.size() >= 3 && name.front() == '[' && name.back() == ']') {
        auto it = physicalCodes().find(std::string(name.substr(1, name.size() - 2)));
        if (it == physicalCodes().end())
            return std::nullopt;
        return KeySignature(modifiers, it->second, std::nullopt);
    }
    return signature(modifiers, name, vsCodeKeys(), false);
}

std::vector<std::string_view> dashSplit(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto dash = text.find('-', start);
        if (dash == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, dash - start));
        start = dash + 1;
    }
}

template <class Step>
std::optional<std::vector<KeySignature>> steps(const std::vector<std::string_view>& pieces, Step step) {
    if (pieces.empty() || pieces.size() > 2)
        return std::nullopt;
    std::vector<KeySignature> out;
    for (auto piece : pieces) {
        auto one = step(piece);
        if (!one)
            return std::nullopt;
        out.push_back(std::move(*one));
    }
    return out;
}

}  // namespace

namespace KeyGrammars {

std::optional<std::vector<KeySignature>> vsCode(std::string_view key) {
    const std::string lowered = unicode::lowercased(key);
    return steps(whiteSpaceSplit(lowered), vsCodeStep);
}

std::optional<KeySignature> zedStep(std::string_view step) {
    std::vector<std::string_view> words;
    std::string_view name;
    if (!step.ends_with('-')) {
        words = dashSplit(step);
        name = words.back();
        words.pop_back();
    } else {
        name = "-";
        std::string_view body = step.substr(0, step.size() - 1);
        if (!body.empty()) {
            if (!body.ends_with('-'))
                return std::nullopt;
            words = dashSplit(body.substr(0, body.size() - 1));
        }
    }
    KeyModifiers modifiers;
    for (auto word : words) {
        auto it = zedModifiers().find(unicode::lowercased(word));
        if (word.empty() || it == zedModifiers().end())
            return std::nullopt;
        modifiers |= it->second;
    }
    return signature(modifiers, name, zedKeys(), true);
}

std::optional<std::vector<KeySignature>> zed(std::string_view key) {
    return steps(whiteSpaceSplit(key), zedStep);
}

std::optional<std::vector<KeySignature>> sublime(const std::vector<std::string>& keys) {
    std::vector<std::string_view> pieces(keys.begin(), keys.end());
    return steps(pieces, [](std::string_view step) {
        auto [modifiers, name] = plusJoined(step, sublimeModifiers());
        return signature(modifiers, name, sublimeKeys(), true);
    });
}

}  // namespace KeyGrammars

namespace {

enum class CharClass { none, digit, capital, small };

bool isLetter(char32_t c) {
    using G = unicode::GeneralCategory;
    switch (unicode::generalCategory(c)) {
        case G::uppercaseLetter:
        case G::lowercaseLetter:
        case G::titlecaseLetter:
        case G::modifierLetter:
        case G::otherLetter:
            return true;
        default:
            return false;
    }
}

bool isDigit(char32_t c) {
    using G = unicode::GeneralCategory;
    const auto category = unicode::generalCategory(c);
    return category == G::decimalNumber || category == G::letterNumber || category == G::otherNumber;
}

bool isCapital(char32_t c) {
    return unicode::generalCategory(c) == unicode::GeneralCategory::uppercaseLetter;
}

CharClass classOf(char32_t c) {
    if (isDigit(c))
        return CharClass::digit;
    if (isLetter(c))
        return isCapital(c) ? CharClass::capital : CharClass::small;
    return CharClass::none;
}

const std::unordered_set<std::string>& acronyms() {
    static const std::unordered_set<std::string> set{"UI",   "URL", "ID",  "AI", "JSON",
                                                     "HTML", "CSS", "SQL", "PR"};
    return set;
}

std::string dressed(const std::u32string& word) {
    const std::string text = unicode::encodeUTF8(word);
    std::string upper = unicode::uppercased(text);
    if (acronyms().contains(upper))
        return upper;
    return unicode::uppercased(unicode::encodeUTF8(word.substr(0, 1))) +
           unicode::lowercased(unicode::encodeUTF8(word.substr(1)));
}

std::vector<std::u32string> wordsIn(const std::u32string& text) {
    std::vector<std::u32string> words;
    std::u32string current;
    CharClass previous = CharClass::none;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const CharClass now = classOf(text[i]);
        if (now == CharClass::none) {
            if (!current.empty())
                words.push_back(std::move(current));
            current.clear();
            previous = CharClass::none;
            continue;
        }
        bool split = false;
        if (previous == CharClass::small && (now == CharClass::capital || now == CharClass::digit))
            split = true;
        else if (previous == CharClass::digit && (now == CharClass::capital || now == CharClass::small))
            split = true;
        else if (previous == CharClass::capital && now == CharClass::digit)
            split = true;
        else if (previous == CharClass::capital && now == CharClass::capital && i + 1 < text.size() &&
                 isLetter(text[i + 1]) && !isCapital(text[i + 1]))
            split = true;
        if (split && !current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
        current.push_back(text[i]);
        previous = now;
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

std::size_t length(const std::string& text) {
    return unicode::decodeUTF8(text).size();
}

std::string joinWithin(const std::vector<std::string>& words) {
    std::string out;
    std::size_t outLength = 0;
    for (const auto& word : words) {
        const std::size_t wordLength = length(word);
        const std::size_t added = (out.empty() ? 0 : 1) + wordLength;
        if (outLength + added > CommandName::maxLength)
            break;
        if (!out.empty())
            out += ' ';
        out += word;
        outLength += added;
    }
    return out;
}

bool isPlain(std::string_view argument) {
    if (argument.empty() || argument.size() > 12)
        return false;
    bool alnum = false;
    for (char c : argument) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '.' && c != '+' && c != '-')
            return false;
        alnum = alnum || letterOrDigit;
    }
    if (!alnum)
        return false;
    if (argument.front() == '-' && (argument.size() < 2 || argument[1] < '0' || argument[1] > '9'))
        return false;
    return true;
}

}  // namespace

namespace CommandName {

std::string humanize(std::string_view identifier) {
    std::u32string text = unicode::decodeUTF8(identifier);
    std::size_t end = text.size();
    while (end > 0 && classOf(text[end - 1]) == CharClass::none)
        --end;
    if (end == 0)
        return {};
    text.resize(end);
    std::size_t start = 0;
    if (auto colons = text.rfind(U"::"); colons != std::u32string::npos)
        start = colons + 2;
    if (auto dot = text.rfind(U'.'); dot != std::u32string::npos)
        start = std::max(start, dot + 1);
    const auto words = wordsIn(text.substr(start));
    std::vector<std::string> dressedWords;
    for (const auto& word : words)
        dressedWords.push_back(dressed(word));
    std::string joined = joinWithin(dressedWords);
    if (joined.empty() && !dressedWords.empty())
        return unicode::encodeUTF8(unicode::decodeUTF8(dressedWords.front()).substr(0, maxLength));
    return joined;
}

std::string humanize(std::string_view identifier, const std::vector<std::string>& arguments) {
    const std::string base = humanize(identifier);
    if (base.empty())
        return base;
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i <= base.size()) {
        const auto space = std::min(base.find(' ', i), base.size());
        if (space > i)
            words.push_back(base.substr(i, space - i));
        i = space + 1;
    }
    for (std::size_t a = 0; a < arguments.size() && a < 2; ++a) {
        const std::string& argument = arguments[a];
        if (!isPlain(argument))
            break;
        const bool onlyWordCharacters = std::all_of(argument.begin(), argument.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
        });
        if (!onlyWordCharacters) {
            words.push_back(argument);
            continue;
        }
        std::size_t from = 0;
        while (from <= argument.size()) {
            std::size_t cut = argument.find_first_of("_-", from);
            if (cut == std::string::npos)
                cut = argument.size();
            if (cut > from)
                words.push_back(dressed(unicode::decodeUTF8(argument.substr(from, cut - from))));
            from = cut + 1;
        }
    }
    std::string joined = joinWithin(words);
    return joined.empty() ? base : joined;
}

}  // namespace CommandName

std::vector<std::string> ArgumentNames::allowed(const std::vector<std::string>& arguments) const {
    std::vector<std::string> kept;
    for (const auto& argument : arguments) {
        const bool number = numbers && isNumber(argument);
        const bool word = std::find(words.begin(), words.end(), unicode::lowercased(argument)) != words.end();
        if (!number && !word)
            break;
        kept.push_back(argument);
    }
    return kept;
}

bool ArgumentNames::isNumber(std::string_view text) {
    if (!text.empty() &&
        (text.front() == '+' || text.front() == '-' || text.front() == '*' || text.front() == '/'))
        text.remove_prefix(1);
    const auto dot = text.find('.');
    std::string_view first = text.substr(0, dot);
    std::string_view second = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    auto digits = [](std::string_view piece) {
        return !piece.empty() &&
               std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(first))
        return false;
    if (dot == std::string_view::npos)
        return true;
    return digits(second);
}

}  // namespace orvanta
