#include "shortcuts/keybindings/kitty_reader.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/config_lines.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {

namespace {

const KeyModifiers defaultKittyMod = KeyModifiers::control | KeyModifiers::shift;

bool doesNothing(std::string_view word) {
    return word == "no_op" || word == "noop" || word == "no-op" || word == "discard_event";
}

const std::unordered_set<std::string>& sendsText() {
    static const std::unordered_set<std::string> set{"send_text", "send_key", "paste"};
    return set;
}

const std::unordered_set<std::string>& mapOptions() {
    static const std::unordered_set<std::string> set{
        "when_focus_on", "new_mode", "mode", "on_unknown", "on_action", "timeout", "allow_fallback"};
    return set;
}

bool isModeOption(std::string_view name) {
    return name == "mode" || name == "new_mode";
}

const std::unordered_map<std::string, KeyModifiers>& modifierNames() {
    static const std::unordered_map<std::string, KeyModifiers> table{
        {"CTRL", KeyModifiers::control}, {"CONTROL", KeyModifiers::control},
        {"⌃", KeyModifiers::control},    {"SHIFT", KeyModifiers::shift},
        {"⇧", KeyModifiers::shift},      {"ALT", KeyModifiers::option},
        {"OPT", KeyModifiers::option},   {"OPTION", KeyModifiers::option},
        {"⌥", KeyModifiers::option},     {"SUPER", KeyModifiers::command},
        {"CMD", KeyModifiers::command},  {"COMMAND", KeyModifiers::command},
        {"⌘", KeyModifiers::command},
    };
    return table;
}

const std::unordered_map<std::string, NamedKey>& characterAliases() {
    static const std::unordered_map<std::string, NamedKey> table{
        {"SPC", NamedKey::id(KeyID::space)},        {"SPACE", NamedKey::id(KeyID::space)},
        {"STAR", NamedKey::character("*")},         {"MULTIPLY", NamedKey::character("*")},
        {"PLUS", NamedKey::character("+")},         {"MINUS", NamedKey::character("-")},
        {"HYPHEN", NamedKey::character("-")},       {"BAR", NamedKey::character("|")},
        {"PIPE", NamedKey::character("|")},         {"EQUAL", NamedKey::character("=")},
        {"UNDERSCORE", NamedKey::character("_")},   {"COMMA", NamedKey::character(",")},
        {"PERIOD", NamedKey::character(".")},       {"DOT", NamedKey::character(".")},
        {"SLASH", NamedKey::character("/")},        {"BACKSLASH", NamedKey::character("\\")},
        {"TILDE", NamedKey::character("~")},        {"GRAVE", NamedKey::character("`")},
        {"GRAVE_ACCENT", NamedKey::character("`")}, {"APOSTROPHE", NamedKey::character("'")},
        {"SEMICOLON", NamedKey::character(";")},    {"COLON", NamedKey::character(":")},
        {"LEFT_BRACKET", NamedKey::character("[")}, {"RIGHT_BRACKET", NamedKey::character("]")},
    };
    return table;
}

const std::unordered_map<std::string, std::string>& functionalAliases() {
    static const std::unordered_map<std::string, std::string> table{
        {"ESC", "ESCAPE"},           {"PGUP", "PAGE_UP"},   {"PAGEUP", "PAGE_UP"}, {"PGDN", "PAGE_DOWN"},
        {"PAGEDOWN", "PAGE_DOWN"},   {"RETURN", "ENTER"},   {"ARROWUP", "UP"},     {"ARROWDOWN", "DOWN"},
        {"ARROWRIGHT", "RIGHT"},     {"ARROWLEFT", "LEFT"}, {"DEL", "DELETE"},     {"KP_PLUS", "KP_ADD"},
        {"KP_MINUS", "KP_SUBTRACT"},
    };
    return table;
}

const std::unordered_map<std::string, KeyID>& functionalKeys() {
    static const std::unordered_map<std::string, KeyID> table = [] {
        std::unordered_map<std::string, KeyID> made{
            {"ESCAPE", KeyID::escape},
            {"ENTER", KeyID::enter},
            {"TAB", KeyID::tab},
            {"BACKSPACE", KeyID::backspace},
            {"INSERT", KeyID::help},
            {"DELETE", KeyID::forwardDelete},
            {"LEFT", KeyID::arrowLeft},
            {"RIGHT", KeyID::arrowRight},
            {"UP", KeyID::arrowUp},
            {"DOWN", KeyID::arrowDown},
            {"PAGE_UP", KeyID::pageUp},
            {"PAGE_DOWN", KeyID::pageDown},
            {"HOME", KeyID::home},
            {"END", KeyID::end},
            {"KP_DECIMAL", KeyID::numpadDecimal},
            {"KP_DIVIDE", KeyID::numpadDivide},
            {"KP_MULTIPLY", KeyID::numpadMultiply},
            {"KP_SUBTRACT", KeyID::numpadSubtract},
            {"KP_ADD", KeyID::numpadAdd},
            {"KP_ENTER", KeyID::numpadEnter},
            {"KP_EQUAL", KeyID::numpadEqual},
        };
        for (int i = 0; i < 19; ++i)
            made.emplace("F" + std::to_string(i + 1), static_cast<KeyID>(static_cast<int>(KeyID::f1) + i));
        for (int d = 0; d < 10; ++d)
            made.emplace("KP_" + std::to_string(d), static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + d));
        return made;
    }();
    return table;
}

const std::unordered_map<std::string_view, ArgumentNames>& namedArguments() {
    static const std::vector<std::string> layouts{"fat",   "grid", "horizontal", "splits",
                                                  "stack", "tall", "vertical"};
    static const std::vector<std::string> sides{"left", "right", "up", "down", "top", "bottom"};
    static const std::unordered_map<std::string_view, ArgumentNames> table{
        {"goto_tab", ArgumentNames::numbersOnly()},
        {"nth_window", ArgumentNames::numbersOnly()},
        {"nth_os_window", ArgumentNames::numbersOnly()},
        {"scroll_to_prompt", ArgumentNames::numbersOnly()},
        {"change_font_size", {true, {"all", "current"}}},
        {"set_background_opacity", {true, {"default"}}},
        {"neighboring_window", {false, sides}},
        {"move_window", {false, sides}},
        {"resize_window", {true, {"narrower", "wider", "taller", "shorter", "reset"}}},
        {"goto_layout", {false, layouts}},
        {"toggle_layout", {false, layouts}},
        {"clear_terminal",
         {false,
          {"reset", "clear", "scrollback", "scroll", "to_cursor", "to_cursor_scroll", "last_command",
           "active", "all"}}},
        {"kitten", {false, {"hints", "unicode_input", "themes", "diff", "choose_files"}}},
    };
    return table;
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::u32string current;
    for (char32_t c : unicode::decodeUTF8(text)) {
        if (unicode::isWhiteSpace(c)) {
            if (!current.empty())
                out.push_back(unicode::encodeUTF8(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        out.push_back(unicode::encodeUTF8(current));
    return out;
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

bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

const std::string& KittyReader::id() const {
    static const std::string value = "kitty";
    return value;
}

const std::vector<std::string>& KittyReader::bundleIDs() const {
    static const std::vector<std::string> value{"net.kovidgoyal.kitty", "kitty"};
    return value;
}

std::vector<std::string> KittyReader::candidateFiles(const HomeFolders& home) const {
    std::vector<std::string> files;
    if (!home.kittyConfig.empty())
        files.push_back(home.kittyConfig + "/kitty.conf");
    files.push_back(home.config + "/kitty/kitty.conf");
    return files;
}

bool KittyReader::isConfigFile(std::string_view path) {
    return endsWithComponent(path, "kitty.conf");
}

std::vector<std::pair<std::string, std::string>> KittyReader::lines(std::string_view data) {
    std::vector<std::u32string> joined;
    for (const auto& raw : ConfigLines::split(ConfigLines::decode(data), true)) {
        std::u32string line = ConfigLines::trimmed(raw);
        if (!line.empty() && line.front() == U'\\' && !joined.empty()) {
            joined.back().append(line, 1);
            continue;
        }
        joined.push_back(std::move(line));
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& line : joined) {
        if (line.empty() || line.front() == U'#')
            continue;
        const auto space =
            std::find_if(line.begin(), line.end(), [](char32_t c) { return unicode::isWhiteSpace(c); });
        if (space == line.end())
            continue;
        const std::string key = ConfigLines::utf8(
            std::u32string_view(line.data(), static_cast<std::size_t>(space - line.begin())));
        const std::string value = ConfigLines::utf8(ConfigLines::trimmed(
            std::u32string_view(line).substr(static_cast<std::size_t>(space - line.begin()))));
        if (value.empty() || key.empty() ||
            !((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
            continue;
        if (!std::all_of(key.begin(), key.end(), isKeyCharacter))
            continue;
        pairs.emplace_back(key, value);
    }
    return pairs;
}

std::vector<std::string> KittyReader::includes(const LoadedFile& file) const {
    std::vector<std::string> targets;
    for (const auto& [key, value] : lines(file.data))
        if (key == "include")
            if (auto target = IncludePath::resolve(value, file.path))
                targets.push_back(std::move(*target));
    return targets;
}

std::optional<NamedKey> KittyReader::key(std::string_view name) {
    const std::string upper = unicode::uppercased(name);
    if (auto it = characterAliases().find(upper); it != characterAliases().end())
        return it->second;
    if (unicode::decodeUTF8(name).size() == 1)
        return NamedKey::printable(name);
    if (upper.starts_with("0X"))
        return std::nullopt;
    std::string functional = upper;
    if (auto it = functionalAliases().find(upper); it != functionalAliases().end())
        functional = it->second;
    if (auto it = functionalKeys().find(functional); it != functionalKeys().end())
        return NamedKey::id(it->second);
    return std::nullopt;
}

std::optional<KittyReader::Step> KittyReader::step(std::string_view text) {
    std::string written(text);
    if (written.size() >= 2 && written.back() == '+') {
        written.pop_back();
        written += "plus";
    }
    const auto pieces = splitKeeping(written, '+');
    auto named = key(pieces.back());
    if (!named)
        return std::nullopt;
    Step made{KeyModifiers{}, false, std::move(*named)};
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        const std::string upper = unicode::uppercased(pieces[i]);
        if (upper == "KITTY_MOD") {
            made.usesKittyMod = true;
            continue;
        }
        auto it = modifierNames().find(upper);
        if (it == modifierNames().end())
            return std::nullopt;
        made.modifiers |= it->second;
    }
    return made;
}

std::optional<KittyReader::Map> KittyReader::map(std::string_view value) {
    auto list = words(value);
    std::size_t at = 0;
    while (at < list.size() && list[at].starts_with("--")) {
        const std::string option = list[at++];
        const auto equals = option.find('=');
        std::string name = option.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        std::replace(name.begin(), name.end(), '-', '_');
        if (!mapOptions().contains(name) || isModeOption(name))
            return std::nullopt;
        if (equals == std::string::npos) {
            if (at >= list.size())
                return std::nullopt;
            ++at;
        }
    }
    if (at >= list.size())
        return std::nullopt;
    std::string_view keyText = list[at++];
    while (!keyText.empty() && keyText.front() == '>')
        keyText.remove_prefix(1);
    while (!keyText.empty() && keyText.back() == '>')
        keyText.remove_suffix(1);
    const auto pieces = splitKeeping(keyText, '>');
    if (pieces.size() > 2)
        return std::nullopt;
    Map made;
    for (auto piece : pieces) {
        auto one = step(piece);
        if (!one)
            return std::nullopt;
        made.steps.push_back(std::move(*one));
    }
    made.action.assign(list.begin() + static_cast<std::ptrdiff_t>(at), list.end());
    return made;
}

FileBinding KittyReader::Map::binding(KeyModifiers kittyMod) const {
    std::vector<KeySignature> keys;
    for (const auto& s : steps)
        keys.push_back(s.key.signature(s.usesKittyMod ? s.modifiers | kittyMod : s.modifiers));
    if (action.empty() || doesNothing(action.front()))
        return FileBinding{std::move(keys), {}, CommandName::humanize(""), true};
    const std::string& command = action.front();
    for (const auto& word : action) {
        std::string folded = unicode::lowercased(word);
        std::replace(folded.begin(), folded.end(), '-', '_');
        if (sendsText().contains(folded))
            return FileBinding{std::move(keys), command, "Send Text", false};
    }
    const std::vector<std::string> arguments(action.begin() + 1, action.end());
    auto row = namedArguments().find(command);
    const ArgumentNames names = row == namedArguments().end() ? ArgumentNames::none() : row->second;
    return FileBinding{std::move(keys), command, CommandName::humanize(command, names.allowed(arguments)),
                       false};
}

std::vector<FileBinding> KittyReader::read(const std::vector<LoadedFile>& files) const {
    const LoadedFile* root = nullptr;
    for (const auto& file : files)
        if (isConfigFile(file.path)) {
            root = &file;
            break;
        }
    if (!root)
        return {};
    const auto index = IncludePath::index(files);
    std::unordered_set<std::string> visited{IncludePath::normalised(root->path)};
    std::vector<Map> maps;
    KeyModifiers kittyMod = defaultKittyMod;
    // Includes are read at their place; an explicit stack keeps deep chains off the call stack.
    struct Frame {
        std::vector<std::pair<std::string, std::string>> lines;
        std::size_t next = 0;
        std::string path;
    };
    std::vector<Frame> stack;
    stack.push_back({lines(root->data), 0, root->path});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.lines.size()) {
            stack.pop_back();
            continue;
        }
        const auto [key, value] = frame.lines[frame.next++];
        if (key == "include") {
            auto target = IncludePath::resolve(value, frame.path);
            if (!target)
                continue;
            auto it = index.find(IncludePath::normalised(*target));
            if (it == index.end() || !visited.insert(it->first).second)
                continue;
            stack.push_back({lines(it->second->data), 0, it->second->path});
        } else if (key == "kitty_mod") {
            KeyModifiers made;
            bool known = true;
            for (auto piece : splitKeeping(value, '+')) {
                auto it = modifierNames().find(unicode::uppercased(piece));
                if (it == modifierNames().end()) {
                    known = false;
                    break;
                }
                made |= it->second;
            }
            kittyMod = known ? made : KeyModifiers{};
        } else if (key == "map") {
            if (auto m = map(value))
                maps.push_back(std::move(*m));
        }
    }
    FileBindingList list;
    for (const auto& m : maps)
        list.add(m.binding(kittyMod));
    return list.bindings();
}

}  // namespace orvanta
