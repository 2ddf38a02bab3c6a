#include "shortcuts/keybindings/ghostty_reader.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/config_lines.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {

namespace {

using Keys = std::unordered_map<std::string, NamedKey>;

const std::unordered_set<std::string_view>& flags() {
    static const std::unordered_set<std::string_view> set{"all", "global", "unconsumed", "performable"};
    return set;
}

bool doesNothing(std::string_view command) {
    return command == "unbind" || command == "ignore";
}

bool sendsText(std::string_view command) {
    return command == "text" || command == "csi" || command == "esc" || command == "cursor_key";
}

const std::unordered_map<std::string_view, KeyModifiers>& modifierNames() {
    static const std::unordered_map<std::string_view, KeyModifiers> table{
        {"shift", KeyModifiers::shift},   {"ctrl", KeyModifiers::control}, {"control", KeyModifiers::control},
        {"alt", KeyModifiers::option},    {"opt", KeyModifiers::option},   {"option", KeyModifiers::option},
        {"super", KeyModifiers::command}, {"cmd", KeyModifiers::command},  {"command", KeyModifiers::command},
    };
    return table;
}

bool isBoardKey(KeyID key) {
    const KeyKind k = kind(key);
    return k != KeyKind::modifier && k != KeyKind::inert && macKeyCode(key).has_value();
}

std::string snake(std::string_view text) {
    if (text.size() >= 2 && text[0] == 'F' &&
        text.substr(1).find_first_not_of("0123456789") == std::string_view::npos)
        return "f" + std::string(text.substr(1));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (i > 0 && (upper || digit))
            out += '_';
        out += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

const Keys& snakeKeys() {
    static const Keys table = [] {
        Keys made{{"insert", NamedKey::id(KeyID::help)},
                  {"intl_backslash", NamedKey::id(KeyID::intlSection)}};
        for (KeyID key : allKeyIDs())
            if (isBoardKey(key))
                made.insert_or_assign(snake(rawValue(key)), NamedKey::id(key));
        return made;
    }();
    return table;
}

const Keys& legacyKeys() {
    static const Keys table = [] {
        Keys made{{"plus", NamedKey::character("+")}, {"apostrophe", NamedKey::character("'")}};
        const char* numbers[] = {"zero", "one", "two",   "three", "four",
                                 "five", "six", "seven", "eight", "nine"};
        for (int d = 0; d < 10; ++d) {
            made.emplace(numbers[d], NamedKey::character(std::to_string(d)));
            made.emplace(std::string("physical:") + numbers[d],
                         NamedKey::id(static_cast<KeyID>(static_cast<int>(KeyID::digit0) + d)));
        }
        std::vector<std::pair<std::string, KeyID>> physical{
            {"grave_accent", KeyID::backquote},
            {"left_bracket", KeyID::bracketLeft},
            {"right_bracket", KeyID::bracketRight},
            {"up", KeyID::arrowUp},
            {"down", KeyID::arrowDown},
            {"left", KeyID::arrowLeft},
            {"right", KeyID::arrowRight},
            {"kp_add", KeyID::numpadAdd},
            {"kp_subtract", KeyID::numpadSubtract},
            {"kp_multiply", KeyID::numpadMultiply},
            {"kp_divide", KeyID::numpadDivide},
            {"kp_decimal", KeyID::numpadDecimal},
            {"kp_enter", KeyID::numpadEnter},
            {"kp_equal", KeyID::numpadEqual},
        };
        for (int d = 0; d < 10; ++d)
            physical.emplace_back("kp_" + std::to_string(d),
                                  static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + d));
        for (const auto& [name, key] : physical) {
            made.emplace(name, NamedKey::id(key));
            made.emplace("physical:" + name, NamedKey::id(key));
        }
        made.emplace("physical:apostrophe", NamedKey::id(KeyID::quote));
        return made;
    }();
    return table;
}

const std::unordered_map<std::string_view, ArgumentNames>& namedArguments() {
    static const std::unordered_map<std::string_view, ArgumentNames> table{
        {"goto_split", {false, {"left", "right", "up", "down", "previous", "next", "top", "bottom"}}},
        {"new_split", {false, {"left", "right", "up", "down", "auto"}}},
        {"resize_split", {true, {"left", "right", "up", "down"}}},
        {"goto_tab", ArgumentNames::numbersOnly()},
        {"move_tab", ArgumentNames::numbersOnly()},
        {"jump_to_prompt", ArgumentNames::numbersOnly()},
        {"increase_font_size", ArgumentNames::numbersOnly()},
        {"decrease_font_size", ArgumentNames::numbersOnly()},
        {"set_font_size", ArgumentNames::numbersOnly()},
        {"scroll_page_lines", ArgumentNames::numbersOnly()},
        {"scroll_page_fractional", ArgumentNames::numbersOnly()},
        {"adjust_selection",
         {false,
          {"left", "right", "up", "down", "page_up", "page_down", "home", "end", "beginning_of_line",
           "end_of_line"}}},
        {"write_scrollback_file", {false, {"copy", "paste", "open"}}},
        {"write_screen_file", {false, {"copy", "paste", "open"}}},
        {"write_selection_file", {false, {"copy", "paste", "open"}}},
        {"copy_to_clipboard", {false, {"plain", "vt", "html", "mixed"}}},
        {"inspector", {false, {"toggle", "show", "hide"}}},
        {"navigate_search", {false, {"next", "previous"}}},
    };
    return table;
}

// Where the trigger ends: the first "=" that is not the equals key ("=+" and "==" belong to it).
std::optional<std::size_t> triggerEnd(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == '=') {
            if (i + 1 >= value.size() || (value[i + 1] != '+' && value[i + 1] != '='))
                return i;
        }
        ++i;
    }
    return std::nullopt;
}

std::vector<std::string_view> splitKeeping(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

const std::string& GhosttyReader::id() const {
    static const std::string value = "ghostty";
    return value;
}

const std::vector<std::string>& GhosttyReader::bundleIDs() const {
    static const std::vector<std::string> value{"com.mitchellh.ghostty"};
    return value;
}

std::vector<std::string> GhosttyReader::candidateFiles(const HomeFolders& home) const {
    return {home.config + "/ghostty/config.ghostty", home.config + "/ghostty/config"};
}

bool GhosttyReader::isConfigFile(std::string_view path) {
    return endsWithComponent(path, "ghostty/config.ghostty") || endsWithComponent(path, "ghostty/config");
}

std::vector<std::pair<std::string, std::string>> GhosttyReader::settings(std::string_view data) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& raw : ConfigLines::split(ConfigLines::decode(data), false)) {
        const std::u32string line = ConfigLines::trimmed(raw);
        if (line.empty() || line.front() == U'#')
            continue;
        const auto equals = line.find(U'=');
        if (equals == std::u32string::npos)
            continue;
        std::u32string key = ConfigLines::trimmed(std::u32string_view(line).substr(0, equals));
        if (key.empty())
            continue;
        pairs.emplace_back(
            ConfigLines::utf8(key),
            ConfigLines::utf8(ConfigLines::trimmed(std::u32string_view(line).substr(equals + 1))));
    }
    return pairs;
}

std::optional<std::string> GhosttyReader::includeTarget(std::string_view value, std::string_view from) {
    if (value.starts_with('?'))
        value.remove_prefix(1);
    return IncludePath::resolve(unquoted(value), from);
}

std::vector<std::string> GhosttyReader::includes(const LoadedFile& file) const {
    std::vector<std::string> targets;
    for (const auto& [key, value] : settings(file.data))
        if (key == "config-file")
            if (auto target = includeTarget(value, file.path))
                targets.push_back(std::move(*target));
    return targets;
}

std::optional<NamedKey> GhosttyReader::key(std::string_view name) {
    if (auto it = snakeKeys().find(std::string(name)); it != snakeKeys().end())
        return it->second;
    if (unicode::decodeUTF8(name).size() == 1)
        return NamedKey::printable(name);
    if (auto id = keyIDFromName(name); id && isBoardKey(*id))
        return NamedKey::id(*id);
    if (name == "Insert")
        return NamedKey::id(KeyID::help);
    if (auto it = legacyKeys().find(std::string(name)); it != legacyKeys().end())
        return it->second;
    return std::nullopt;
}

std::optional<KeySignature> GhosttyReader::step(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    KeyModifiers modifiers;
    std::optional<NamedKey> named;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto plus = text.find('+', i);
        const std::size_t end = plus == std::string_view::npos ? text.size() : plus;
        const std::string_view piece = text.substr(i, end - i);
        i = end + 1;
        if (auto it = modifierNames().find(piece); it != modifierNames().end()) {
            if (modifiers.contains(it->second))
                return std::nullopt;
            modifiers |= it->second;
            continue;
        }
        if (named)
            return std::nullopt;
        named = piece.empty() ? std::optional<NamedKey>(NamedKey::character("+")) : key(piece);
        if (!named)
            return std::nullopt;
    }
    if (!named)
        return std::nullopt;
    return named->signature(modifiers);
}

std::optional<FileBinding> GhosttyReader::binding(std::string_view value) {
    bool global = false;
    while (true) {
        const auto colon = value.find(':');
        if (colon == std::string_view::npos || !flags().contains(value.substr(0, colon)))
            break;
        const auto flag = value.substr(0, colon);
        global = global || flag == "global" || flag == "all";
        value.remove_prefix(colon + 1);
    }
    const auto end = triggerEnd(value);
    if (!end)
        return std::nullopt;
    const std::string_view trigger = value.substr(0, *end);
    const std::string_view action = value.substr(*end + 1);
    if (trigger == "chain")
        return std::nullopt;
    const auto pieces = splitKeeping(trigger, '>');
    if (pieces.size() > 2 || (global && pieces.size() == 2))
        return std::nullopt;
    std::vector<KeySignature> keys;
    for (auto piece : pieces) {
        auto one = step(piece);
        if (!one)
            return std::nullopt;
        keys.push_back(std::move(*one));
    }
    const auto colon = action.find(':');
    const std::string command(action.substr(0, colon));
    const std::string_view argumentText =
        colon == std::string_view::npos ? std::string_view() : action.substr(colon + 1);
    if (command.empty())
        return std::nullopt;
    if (doesNothing(command))
        return FileBinding{std::move(keys), {}, CommandName::humanize(""), true};
    if (sendsText(command))
        return FileBinding{std::move(keys), command, "Send Text", false};
    std::vector<std::string> arguments;
    for (auto piece : splitKeeping(argumentText, ','))
        arguments.emplace_back(piece);
    auto row = namedArguments().find(command);
    const ArgumentNames names = row == namedArguments().end() ? ArgumentNames::none() : row->second;
    return FileBinding{std::move(keys), command, CommandName::humanize(command, names.allowed(arguments)),
                       false};
}

std::vector<FileBinding> GhosttyReader::read(const std::vector<LoadedFile>& files) const {
    const auto index = IncludePath::index(files);
    std::unordered_set<std::string> visited;
    std::deque<const LoadedFile*> queue;
    for (const auto& file : files)
        if (isConfigFile(file.path)) {
            visited.insert(IncludePath::normalised(file.path));
            queue.push_back(&file);
        }
    FileBindingList list;
    while (!queue.empty()) {
        const LoadedFile* file = queue.front();
        queue.pop_front();
        for (const auto& [key, value] : settings(file->data)) {
            if (key == "keybind") {
                if (auto made = binding(unquoted(value)))
                    list.add(std::move(*made));
            } else if (key == "config-file") {
                auto target = includeTarget(value, file->path);
                if (!target)
                    continue;
                auto it = index.find(IncludePath::normalised(*target));
                if (it == index.end() || !visited.insert(it->first).second)
                    continue;
                queue.push_back(it->second);
            }
        }
    }
    return list.bindings();
}

}  // namespace orvanta
