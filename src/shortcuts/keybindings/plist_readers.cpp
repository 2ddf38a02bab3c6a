#include "shortcuts/keybindings/plist_readers.h"

#include <unordered_map>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {

namespace {

const std::unordered_map<char32_t, KeyID>& namedCharacters() {
    static const std::unordered_map<char32_t, KeyID> table = [] {
        std::unordered_map<char32_t, KeyID> made{
            {0xF700, KeyID::arrowUp},     {0xF701, KeyID::arrowDown}, {0xF702, KeyID::arrowLeft},
            {0xF703, KeyID::arrowRight},  {0xF727, KeyID::help},      {0xF728, KeyID::forwardDelete},
            {0xF729, KeyID::home},        {0xF72B, KeyID::end},       {0xF72C, KeyID::pageUp},
            {0xF72D, KeyID::pageDown},    {0xF746, KeyID::help},      {0x000D, KeyID::enter},
            {0x0003, KeyID::numpadEnter}, {0x0009, KeyID::tab},       {0x0019, KeyID::tab},
            {0x001B, KeyID::escape},      {0x007F, KeyID::backspace}, {0x0008, KeyID::backspace},
            {0x0020, KeyID::space},
        };
        for (int i = 0; i < 19; ++i)
            made.emplace(static_cast<char32_t>(0xF704 + i),
                         static_cast<KeyID>(static_cast<int>(KeyID::f1) + i));
        return made;
    }();
    return table;
}

std::optional<uint64_t> hex(std::string_view text) {
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    if (text.empty() || text.size() > 16)
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return value;
}

struct Action {
    const char* command;
    const char* name;
};

const std::vector<Action>& actions() {
    static const std::vector<Action> table{
        {"KEY_ACTION_NEXT_SESSION", "Next Tab"},
        {"KEY_ACTION_NEXT_WINDOW", "Next Window"},
        {"KEY_ACTION_PREVIOUS_SESSION", "Previous Tab"},
        {"KEY_ACTION_PREVIOUS_WINDOW", "Previous Window"},
        {"KEY_ACTION_SCROLL_END", "Scroll To End"},
        {"KEY_ACTION_SCROLL_HOME", "Scroll To Top"},
        {"KEY_ACTION_SCROLL_LINE_DOWN", "Scroll One Line Down"},
        {"KEY_ACTION_SCROLL_LINE_UP", "Scroll One Line Up"},
        {"KEY_ACTION_SCROLL_PAGE_DOWN", "Scroll One Page Down"},
        {"KEY_ACTION_SCROLL_PAGE_UP", "Scroll One Page Up"},
        {"KEY_ACTION_ESCAPE_SEQUENCE", "Send Text"},
        {"KEY_ACTION_HEX_CODE", "Send Text"},
        {"KEY_ACTION_TEXT", "Send Text"},
        {"KEY_ACTION_IGNORE", "Ignore"},
        {"KEY_ACTION_IR_FORWARD", "Unsupported Command"},
        {"KEY_ACTION_IR_BACKWARD", "Start Instant Replay"},
        {"KEY_ACTION_SEND_C_H_BACKSPACE", "Send ^H Backspace"},
        {"KEY_ACTION_SEND_C_QM_BACKSPACE", "Send ^? Backspace"},
        {"KEY_ACTION_SELECT_PANE_LEFT", "Select Split Pane on Left"},
        {"KEY_ACTION_SELECT_PANE_RIGHT", "Select Split Pane on Right"},
        {"KEY_ACTION_SELECT_PANE_ABOVE", "Select Split Pane Above"},
        {"KEY_ACTION_SELECT_PANE_BELOW", "Select Split Pane Below"},
        {"KEY_ACTION_DO_NOT_REMAP_MODIFIERS", "Do Not Remap Modifiers"},
        {"KEY_ACTION_TOGGLE_FULLSCREEN", "Toggle Fullscreen"},
        {"KEY_ACTION_REMAP_LOCALLY", "Remap Modifiers in iTerm2 Only"},
        {"KEY_ACTION_SELECT_MENU_ITEM", "Select Menu Item"},
        {"KEY_ACTION_NEW_WINDOW_WITH_PROFILE", "New Window with Profile"},
        {"KEY_ACTION_NEW_TAB_WITH_PROFILE", "New Tab with Profile"},
        {"KEY_ACTION_SPLIT_HORIZONTALLY_WITH_PROFILE", "Split Horizontally with Profile"},
        {"KEY_ACTION_SPLIT_VERTICALLY_WITH_PROFILE", "Split Vertically with Profile"},
        {"KEY_ACTION_NEXT_PANE", "Next Pane"},
        {"KEY_ACTION_PREVIOUS_PANE", "Previous Pane"},
        {"KEY_ACTION_NEXT_MRU_TAB", "Cycle Tabs Forward"},
        {"KEY_ACTION_MOVE_TAB_LEFT", "Move Tab Left"},
        {"KEY_ACTION_MOVE_TAB_RIGHT", "Move Tab Right"},
        {"KEY_ACTION_RUN_COPROCESS", "Run Coprocess"},
        {"KEY_ACTION_FIND_REGEX", "Find Regex"},
        {"KEY_ACTION_SET_PROFILE", "Change Profile"},
        {"KEY_ACTION_VIM_TEXT", "Send Text"},
        {"KEY_ACTION_PREVIOUS_MRU_TAB", "Cycle Tabs Backward"},
        {"KEY_ACTION_LOAD_COLOR_PRESET", "Load Color Preset"},
        {"KEY_ACTION_PASTE_SPECIAL", "Paste"},
        {"KEY_ACTION_PASTE_SPECIAL_FROM_SELECTION", "Paste from Selection"},
        {"KEY_ACTION_TOGGLE_HOTKEY_WINDOW_PINNING", "Toggle Pin Hotkey Window"},
        {"KEY_ACTION_UNDO", "Undo"},
        {"KEY_ACTION_MOVE_END_OF_SELECTION_LEFT", "Move End of Selection Left"},
        {"KEY_ACTION_MOVE_END_OF_SELECTION_RIGHT", "Move End of Selection Right"},
        {"KEY_ACTION_MOVE_START_OF_SELECTION_LEFT", "Move Start of Selection Left"},
        {"KEY_ACTION_MOVE_START_OF_SELECTION_RIGHT", "Move Start of Selection Right"},
        {"KEY_ACTION_DECREASE_HEIGHT", "Decrease Height"},
        {"KEY_ACTION_INCREASE_HEIGHT", "Increase Height"},
        {"KEY_ACTION_DECREASE_WIDTH", "Decrease Width"},
        {"KEY_ACTION_INCREASE_WIDTH", "Increase Width"},
        {"KEY_ACTION_SWAP_PANE_LEFT", "Swap With Split Pane on Left"},
        {"KEY_ACTION_SWAP_PANE_RIGHT", "Swap With Split Pane on Right"},
        {"KEY_ACTION_SWAP_PANE_ABOVE", "Swap With Split Pane Above"},
        {"KEY_ACTION_SWAP_PANE_BELOW", "Swap With Split Pane Below"},
        {"KEY_FIND_AGAIN_DOWN", "Find Again Down"},
        {"KEY_FIND_AGAIN_UP", "Find Again Up"},
        {"KEY_ACTION_TOGGLE_MOUSE_REPORTING", "Toggle Mouse Reporting"},
        {"KEY_ACTION_INVOKE_SCRIPT_FUNCTION", "Call Function"},
        {"KEY_ACTION_DUPLICATE_TAB", "Duplicate Tab"},
        {"KEY_ACTION_MOVE_TO_SPLIT_PANE", "Move to Split Pane"},
        {"KEY_ACTION_SEND_SNIPPET", "Send Snippet"},
        {"KEY_ACTION_COMPOSE", "Compose"},
        {"KEY_ACTION_SEND_TMUX_COMMAND", "Send tmux Command"},
        {"KEY_ACTION_SEQUENCE", "Action Sequence"},
        {"KEY_ACTION_SWAP_WITH_NEXT_PANE", "Swap with Next Pane"},
        {"KEY_ACTION_SWAP_WITH_PREVIOUS_PANE", "Swap with Previous Pane"},
        {"KEY_ACTION_COPY_OR_SEND", "Copy Selection or Send ^C"},
        {"KEY_ACTION_PASTE_OR_SEND", "Paste or Send ^V"},
        {"KEY_ACTION_ALERT_ON_NEXT_MARK", "Alert on Next Mark"},
        {"KEY_ACTION_COPY_INTERPOLATED_STRING", "Copy Interpolated String"},
        {"KEY_ACTION_COPY_MODE", "Copy Mode"},
        {"KEY_ACTION_BYPASS", "Bypass Terminal"},
        {"KEY_ACTION_TOGGLE_SETTING", "Toggle Setting"},
        {"KEY_ACTION_VIM_TEXT_NO_BROADCAST", "Send Text"},
        {"KEY_ACTION_NEW_FLOATING_PANE_WITH_PROFILE", "New Floating Pane with Profile"},
    };
    return table;
}

constexpr int64_t removalCode = 13;

void addKeyMap(const PropertyList* map, FileBindingList& list) {
    const PropertyList::Dictionary* entries = map ? map->dictionary() : nullptr;
    if (!entries)
        return;
    // The dictionary keeps its keys in ascending order.
    for (const auto& [text, entry] : *entries) {
        const PropertyList* action = entry.find("Action");
        const int64_t* code = action ? action->integer() : nullptr;
        if (!entry.dictionary() || !code || *code < 0)
            continue;
        auto signature = ITerm2Reader::keys(text);
        if (!signature)
            continue;
        if (*code == removalCode) {
            list.add(FileBinding{{*signature}, {}, CommandName::humanize(""), true});
        } else if (static_cast<uint64_t>(*code) < actions().size()) {
            const Action& row = actions()[static_cast<std::size_t>(*code)];
            list.add(FileBinding{{*signature}, row.command, row.name, false});
        } else {
            const std::string number = std::to_string(*code);
            list.add(FileBinding{{*signature}, "KEY_ACTION_" + number, "iTerm2 Action " + number, false});
        }
    }
}

constexpr std::string_view preferencesTail = "Library/Preferences/com.apple.dt.Xcode.plist";
constexpr std::string_view currentSetKey = "IDEKeyBindingCurrentPreferenceSet";

const LoadedFile* preferences(const std::vector<LoadedFile>& files) {
    for (const auto& file : files)
        if (endsWithComponent(file.path, preferencesTail))
            return &file;
    return nullptr;
}

}  // namespace

std::optional<KeySignature> CocoaKey::signature(KeyModifiers modifiers, char32_t scalar,
                                                bool capitalAddsShift) {
    if (auto it = namedCharacters().find(scalar); it != namedCharacters().end())
        return KeySignature(modifiers, macKeyCode(it->second), std::nullopt);
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        return std::nullopt;
    const std::string text = unicode::encodeUTF8(scalar);
    if (!NamedKey::printable(text))
        return std::nullopt;
    if (capitalAddsShift && scalar >= U'A' && scalar <= U'Z')
        modifiers |= KeyModifiers::shift;
    return KeySignature(modifiers, std::nullopt, text);
}

const std::string& ITerm2Reader::id() const {
    static const std::string value = "iterm2";
    return value;
}

const std::vector<std::string>& ITerm2Reader::bundleIDs() const {
    static const std::vector<std::string> value{"com.googlecode.iterm2"};
    return value;
}

std::vector<std::string> ITerm2Reader::candidateFiles(const HomeFolders& home) const {
    return {home.home + "/Library/Preferences/com.googlecode.iterm2.plist"};
}

std::optional<KeySignature> ITerm2Reader::keys(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto dash = text.find('-', start);
        pieces.push_back(
            text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
        if (dash == std::string_view::npos)
            break;
        start = dash + 1;
    }
    if (pieces.size() < 2 || pieces.size() > 4)
        return std::nullopt;
    auto character = hex(pieces[0]);
    auto mask = hex(pieces[1]);
    if (!character || !mask || (*mask & 0x1000000))
        return std::nullopt;
    KeyModifiers modifiers;
    if (*mask & 0x100000)
        modifiers |= KeyModifiers::command;
    if (*mask & 0x80000)
        modifiers |= KeyModifiers::option;
    if (*mask & 0x40000)
        modifiers |= KeyModifiers::control;
    if (*mask & 0x20000)
        modifiers |= KeyModifiers::shift;
    if (pieces.size() >= 3) {
        auto code = hex(pieces[2]);
        if (code && *code < 0x10000 &&
            (pieces.size() == 4 || *code != 0 || *character == 0x61 || *character == 0x41)) {
            if (auto key = keyIDFromMacKeyCode(static_cast<uint16_t>(*code))) {
                const KeyKind k = kind(*key);
                if (k != KeyKind::modifier && k != KeyKind::inert)
                    return KeySignature(modifiers, macKeyCode(*key), std::nullopt);
            }
        }
    }
    if (*character > 0x10FFFF || (*character >= 0xD800 && *character <= 0xDFFF))
        return std::nullopt;
    return CocoaKey::signature(modifiers, static_cast<char32_t>(*character), false);
}

std::vector<FileBinding> ITerm2Reader::read(const std::vector<LoadedFile>& files) const {
    if (files.empty())
        return {};
    auto top = PropertyList::parse(files.front().data);
    if (!top || !top->dictionary())
        return {};
    FileBindingList list;
    addKeyMap(top->find("GlobalKeyMap"), list);
    const PropertyList* guid = top->find("Default Bookmark Guid");
    const PropertyList* profiles = top->find("New Bookmarks");
    if (guid && guid->string() && profiles && profiles->array()) {
        for (const auto& profile : *profiles->array()) {
            const PropertyList* own = profile.find("Guid");
            if (own && own->string() && *own->string() == *guid->string()) {
                addKeyMap(profile.find("Keyboard Map"), list);
                break;
            }
        }
    }
    return list.bindings();
}

const std::string& XcodeReader::id() const {
    static const std::string value = "xcode";
    return value;
}

const std::vector<std::string>& XcodeReader::bundleIDs() const {
    static const std::vector<std::string> value{"com.apple.dt.Xcode"};
    return value;
}

std::vector<std::string> XcodeReader::candidateFiles(const HomeFolders& home) const {
    std::vector<std::string> files{home.home + "/" + std::string(preferencesTail)};
    for (auto& file : FolderListing::files(home.home + "/Library/Developer/Xcode/UserData/KeyBindings",
                                           home.home, "idekeybindings"))
        files.push_back(std::move(file));
    return files;
}

std::size_t XcodeReader::maxBytes(const std::string& path) const {
    return endsWithComponent(path, preferencesTail) ? maxPreferencesBytes : defaultMaxBytes;
}

bool XcodeReader::parses(const LoadedFile& file) const {
    if (endsWithComponent(file.path, preferencesTail))
        return true;
    return PropertyList::parse(file.data).has_value();
}

std::optional<std::string> XcodeReader::currentSetName(std::string_view data) {
    if (auto lookup = BinaryPlist::topLevelString(currentSetKey, data)) {
        if (lookup->found && !lookup->text.empty())
            return lookup->text;
        return std::nullopt;
    }
    auto top = PropertyList::parse(data);
    const PropertyList* name = top ? top->find(currentSetKey) : nullptr;
    if (!name || !name->string() || name->string()->empty())
        return std::nullopt;
    return *name->string();
}

const LoadedFile* XcodeReader::currentSet(const std::vector<LoadedFile>& files) {
    const LoadedFile* prefs = preferences(files);
    if (!prefs)
        return nullptr;
    auto name = currentSetName(prefs->data);
    if (!name)
        return nullptr;
    for (const auto& file : files) {
        if (&file == prefs)
            continue;
        const std::string last = lastComponent(file.path);
        if (last == *name || last == *name + ".idekeybindings")
            return &file;
    }
    return nullptr;
}

std::vector<std::string> XcodeReader::filesUsed(const std::vector<LoadedFile>& files) const {
    const LoadedFile* prefs = preferences(files);
    if (!prefs)
        return {};
    std::vector<std::string> used{prefs->path};
    if (const LoadedFile* set = currentSet(files))
        used.push_back(set->path);
    return used;
}

std::optional<KeySignature> XcodeReader::keyEquivalent(std::string_view text) {
    std::u32string scalars = unicode::decodeUTF8(text);
    KeyModifiers modifiers;
    std::size_t at = 0;
    while (scalars.size() - at >= 2) {
        const char32_t c = scalars[at];
        if (c == U'@')
            modifiers |= KeyModifiers::command;
        else if (c == U'^')
            modifiers |= KeyModifiers::control;
        else if (c == U'~')
            modifiers |= KeyModifiers::option;
        else if (c == U'$')
            modifiers |= KeyModifiers::shift;
        else if (c != U'#')
            break;
        ++at;
    }
    if (scalars.size() - at != 1)
        return std::nullopt;
    return CocoaKey::signature(modifiers, scalars[at], true);
}

std::vector<FileBinding> XcodeReader::textBindings(const PropertyList& top) {
    const PropertyList* text = top.find("Text Key Bindings");
    const PropertyList* bindings = text ? text->find("Key Bindings") : nullptr;
    if (!bindings || !bindings->dictionary())
        return {};
    std::vector<FileBinding> out;
    for (const auto& [key, value] : *bindings->dictionary()) {
        const std::string* command = value.string();
        if (!command)
            if (const auto* list = value.array(); list && !list->empty())
                command = list->front().string();
        if (!command || command->empty())
            continue;
        auto signature = keyEquivalent(key);
        if (!signature)
            continue;
        out.push_back(FileBinding{{*signature}, *command, CommandName::humanize(*command), false});
    }
    return out;
}

std::vector<FileBinding> XcodeReader::menuBindings(const PropertyList& top) {
    const PropertyList* menu = top.find("Menu Key Bindings");
    const PropertyList* bindings = menu ? menu->find("Key Bindings") : nullptr;
    if (!bindings || !bindings->array())
        return {};
    std::vector<FileBinding> out;
    for (const auto& element : *bindings->array()) {
        if (!element.dictionary())
            continue;
        std::string command;
        for (const char* field : {"CommandID", "Command ID", "Action"})
            if (const PropertyList* v = element.find(field); v && v->string() && !v->string()->empty()) {
                command = *v->string();
                break;
            }
        if (command.empty())
            continue;
        std::string name;
        if (const PropertyList* title = element.find("Title");
            title && title->string() && !title->string()->empty() &&
            unicode::decodeUTF8(*title->string()).size() <= 200)
            name = *title->string();
        else
            name = CommandName::humanize(command);
        const PropertyList* shortcut = element.find("Keyboard Shortcut");
        if (!shortcut || (shortcut->string() && shortcut->string()->empty())) {
            out.push_back(FileBinding{{}, command, name, true});
            continue;
        }
        if (!shortcut->string())
            continue;
        auto signature = keyEquivalent(*shortcut->string());
        if (!signature)
            continue;
        out.push_back(FileBinding{{*signature}, command, name, false});
    }
    return out;
}

std::vector<FileBinding> XcodeReader::read(const std::vector<LoadedFile>& files) const {
    const LoadedFile* set = currentSet(files);
    if (!set)
        return {};
    auto top = PropertyList::parse(set->data);
    if (!top || !top->dictionary())
        return {};
    FileBindingList list;
    for (auto& binding : textBindings(*top))
        list.add(std::move(binding));
    for (auto& binding : menuBindings(*top))
        list.add(std::move(binding));
    return list.bindings();
}

}  // namespace orvanta
