#include "shortcuts/keybindings/jetbrains_reader.h"

#include <unordered_map>

#include "core/keys/key_id.h"
#include "core/text/unicode.h"
#include "shortcuts/keybindings/key_grammars.h"

namespace orvanta {

namespace {

// Where the IDEs keep the options file, newest layout first.
constexpr std::string_view optionsTails[] = {"options/linux/keymap.xml", "options/keymap.xml"};

bool isOptionsFile(std::string_view path) {
    for (auto tail : optionsTails)
        if (endsWithComponent(path, tail))
            return true;
    return false;
}

const std::unordered_map<std::string, KeyModifiers>& modifierNames() {
    static const std::unordered_map<std::string, KeyModifiers> table{
        {"META", KeyModifiers::command}, {"CONTROL", KeyModifiers::control}, {"CTRL", KeyModifiers::control},
        {"ALT", KeyModifiers::option},   {"SHIFT", KeyModifiers::shift},
    };
    return table;
}

const std::unordered_map<std::string, NamedKey>& keyNames() {
    static const std::unordered_map<std::string, NamedKey> table = [] {
        std::unordered_map<std::string, NamedKey> made{
            {"COMMA", NamedKey::character(",")},
            {"PERIOD", NamedKey::character(".")},
            {"SLASH", NamedKey::character("/")},
            {"SEMICOLON", NamedKey::character(";")},
            {"QUOTE", NamedKey::character("'")},
            {"OPEN_BRACKET", NamedKey::character("[")},
            {"CLOSE_BRACKET", NamedKey::character("]")},
            {"BACK_SLASH", NamedKey::character("\\")},
            {"MINUS", NamedKey::character("-")},
            {"EQUALS", NamedKey::character("=")},
            {"BACK_QUOTE", NamedKey::character("`")},
            {"ENTER", NamedKey::id(KeyID::enter)},
            {"TAB", NamedKey::id(KeyID::tab)},
            {"SPACE", NamedKey::id(KeyID::space)},
            {"BACK_SPACE", NamedKey::id(KeyID::backspace)},
            {"DELETE", NamedKey::id(KeyID::forwardDelete)},
            {"ESCAPE", NamedKey::id(KeyID::escape)},
            {"UP", NamedKey::id(KeyID::arrowUp)},
            {"DOWN", NamedKey::id(KeyID::arrowDown)},
            {"LEFT", NamedKey::id(KeyID::arrowLeft)},
            {"RIGHT", NamedKey::id(KeyID::arrowRight)},
            {"HOME", NamedKey::id(KeyID::home)},
            {"END", NamedKey::id(KeyID::end)},
            {"PAGE_UP", NamedKey::id(KeyID::pageUp)},
            {"PAGE_DOWN", NamedKey::id(KeyID::pageDown)},
            {"INSERT", NamedKey::id(KeyID::help)},
            {"HELP", NamedKey::id(KeyID::help)},
            {"ADD", NamedKey::id(KeyID::numpadAdd)},
            {"SUBTRACT", NamedKey::id(KeyID::numpadSubtract)},
            {"MULTIPLY", NamedKey::id(KeyID::numpadMultiply)},
            {"DIVIDE", NamedKey::id(KeyID::numpadDivide)},
            {"DECIMAL", NamedKey::id(KeyID::numpadDecimal)},
        };
        for (int i = 0; i < 19; ++i)
            made.emplace("F" + std::to_string(i + 1),
                         NamedKey::id(static_cast<KeyID>(static_cast<int>(KeyID::f1) + i)));
        for (int d = 0; d < 10; ++d)
            made.emplace("NUMPAD" + std::to_string(d),
                         NamedKey::id(static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + d)));
        for (char c = 'A'; c <= 'Z'; ++c)
            made.emplace(std::string(1, c),
                         NamedKey::character(std::string(1, static_cast<char>(c - 'A' + 'a'))));
        for (char c = '0'; c <= '9'; ++c)
            made.emplace(std::string(1, c), NamedKey::character(std::string(1, c)));
        return made;
    }();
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

const std::string* attribute(const XMLTags::Tag& tag, const std::string& name) {
    auto it = tag.attributes.find(name);
    return it == tag.attributes.end() ? nullptr : &it->second;
}

}  // namespace

JetBrainsReader::JetBrainsReader(std::string product, std::string folderPrefix,
                                 std::vector<std::string> bundleIDs, std::string vendorFolder)
    : id_("jetbrains-" + unicode::lowercased(folderPrefix)),
      product_(std::move(product)),
      folderPrefix_(std::move(folderPrefix)),
      vendorFolder_(std::move(vendorFolder)),
      bundleIDs_(std::move(bundleIDs)) {}

const std::vector<JetBrainsReader>& JetBrainsReader::all() {
    static const std::vector<JetBrainsReader> readers{
        {"IntelliJ IDEA", "IntelliJIdea", {"com.jetbrains.intellij", "jetbrains-idea"}, "JetBrains"},
        {"IntelliJ IDEA Community",
         "IdeaIC",
         {"com.jetbrains.intellij.ce", "jetbrains-idea-ce"},
         "JetBrains"},
        {"PyCharm", "PyCharm", {"com.jetbrains.pycharm", "jetbrains-pycharm"}, "JetBrains"},
        {"PyCharm Community", "PyCharmCE", {"com.jetbrains.pycharm.ce", "jetbrains-pycharm-ce"}, "JetBrains"},
        {"WebStorm", "WebStorm", {"com.jetbrains.WebStorm", "jetbrains-webstorm"}, "JetBrains"},
        {"GoLand", "GoLand", {"com.jetbrains.goland", "jetbrains-goland"}, "JetBrains"},
        {"CLion", "CLion", {"com.jetbrains.CLion", "jetbrains-clion"}, "JetBrains"},
        {"Rider", "Rider", {"com.jetbrains.rider", "jetbrains-rider"}, "JetBrains"},
        {"RubyMine", "RubyMine", {"com.jetbrains.rubymine", "jetbrains-rubymine"}, "JetBrains"},
        {"PhpStorm", "PhpStorm", {"com.jetbrains.PhpStorm", "jetbrains-phpstorm"}, "JetBrains"},
        {"DataGrip", "DataGrip", {"com.jetbrains.datagrip", "jetbrains-datagrip"}, "JetBrains"},
        {"RustRover", "RustRover", {"com.jetbrains.rustrover", "jetbrains-rustrover"}, "JetBrains"},
        {"Android Studio",
         "AndroidStudio",
         {"com.google.android.studio", "jetbrains-studio", "android-studio"},
         "Google"},
    };
    return readers;
}

std::vector<std::string> JetBrainsReader::listedFolders(const HomeFolders& home) const {
    return {home.config + "/" + vendorFolder_};
}

std::optional<std::vector<long>> JetBrainsReader::version(std::string_view text) {
    std::vector<long> numbers;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        const std::string_view piece =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (piece.empty() || piece.size() > 6)
            return std::nullopt;
        long value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        numbers.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (numbers.size() < 2 || numbers.size() > 4)
        return std::nullopt;
    return numbers;
}

std::optional<std::string> JetBrainsReader::newest(const std::vector<std::string>& names,
                                                   std::string_view prefix) {
    std::optional<std::string> best;
    std::vector<long> bestVersion;
    for (const auto& name : names) {
        if (!name.starts_with(prefix))
            continue;
        auto v = version(std::string_view(name).substr(prefix.size()));
        if (!v)
            continue;
        // Element by element; a leading part of a longer version is older.
        if (!best ||
            std::lexicographical_compare(bestVersion.begin(), bestVersion.end(), v->begin(), v->end())) {
            best = name;
            bestVersion = std::move(*v);
        }
    }
    return best;
}

std::vector<std::string> JetBrainsReader::candidateFiles(const HomeFolders& home) const {
    const std::string vendor = home.config + "/" + vendorFolder_;
    auto chosen = newest(FolderListing::names(vendor, home.home), folderPrefix_);
    if (!chosen)
        return {};
    const std::string folder = vendor + "/" + *chosen;
    std::vector<std::string> files;
    for (auto tail : optionsTails)
        files.push_back(folder + "/" + std::string(tail));
    for (auto& file : FolderListing::files(folder + "/keymaps", home.home, "xml"))
        files.push_back(std::move(file));
    return files;
}

bool JetBrainsReader::parses(const LoadedFile& file) const {
    return XMLTags::collect(file.data).has_value();
}

std::optional<std::string> JetBrainsReader::activeKeymapName(std::string_view data) {
    auto tags = XMLTags::collect(data);
    if (!tags)
        return std::nullopt;
    for (const auto& tag : *tags)
        if (tag.kind == XMLTags::Tag::Kind::start && tag.name == "active_keymap")
            if (const std::string* name = attribute(tag, "name"))
                return name->empty() ? std::nullopt : std::optional<std::string>(*name);
    return std::nullopt;
}

const LoadedFile* JetBrainsReader::optionsFile(const std::vector<LoadedFile>& files) {
    for (auto tail : optionsTails)
        for (const auto& file : files)
            if (endsWithComponent(file.path, tail))
                return &file;
    return nullptr;
}

const LoadedFile* JetBrainsReader::activeKeymap(const std::vector<LoadedFile>& files) {
    const LoadedFile* options = optionsFile(files);
    if (!options)
        return nullptr;
    auto name = activeKeymapName(options->data);
    if (!name)
        return nullptr;
    for (const auto& file : files)
        if (!isOptionsFile(file.path) && lastComponent(file.path) == *name + ".xml")
            return &file;
    for (const auto& file : files) {
        if (isOptionsFile(file.path))
            continue;
        auto tags = XMLTags::collect(file.data);
        if (!tags || tags->empty())
            continue;
        const auto& first = tags->front();
        if (first.kind == XMLTags::Tag::Kind::start && first.name == "keymap")
            if (const std::string* named = attribute(first, "name"); named && *named == *name)
                return &file;
    }
    return nullptr;
}

std::vector<std::string> JetBrainsReader::filesUsed(const std::vector<LoadedFile>& files) const {
    const LoadedFile* options = optionsFile(files);
    if (!options)
        return {};
    std::vector<std::string> used{options->path};
    if (const LoadedFile* keymap = activeKeymap(files))
        used.push_back(keymap->path);
    return used;
}

std::optional<KeySignature> JetBrainsReader::keystroke(std::string_view text) {
    KeyModifiers modifiers;
    std::optional<NamedKey> key;
    for (const auto& word : words(text)) {
        const std::string upper = unicode::uppercased(word);
        if (auto it = modifierNames().find(upper); it != modifierNames().end()) {
            modifiers |= it->second;
            continue;
        }
        if (upper == "PRESSED")
            continue;
        auto it = keyNames().find(upper);
        if (it == keyNames().end() || key)
            return std::nullopt;
        key = it->second;
    }
    if (!key)
        return std::nullopt;
    return key->signature(modifiers);
}

std::vector<FileBinding> JetBrainsReader::read(const std::vector<LoadedFile>& files) const {
    const LoadedFile* keymap = activeKeymap(files);
    if (!keymap)
        return {};
    auto tags = XMLTags::collect(keymap->data);
    if (!tags)
        return {};
    FileBindingList list;
    std::optional<std::string> action;
    std::vector<std::vector<KeySignature>> gathered;
    bool unreadable = false;
    for (const auto& tag : *tags) {
        if (tag.kind == XMLTags::Tag::Kind::start && tag.name == "action") {
            const std::string* id = attribute(tag, "id");
            action = id && !id->empty() ? std::optional<std::string>(*id) : std::nullopt;
            gathered.clear();
            unreadable = false;
        } else if (tag.kind == XMLTags::Tag::Kind::start && tag.name == "keyboard-shortcut" && action) {
            const std::string* first = attribute(tag, "first-keystroke");
            const std::string* second = attribute(tag, "second-keystroke");
            auto one = first ? keystroke(*first) : std::nullopt;
            if (!one) {
                unreadable = true;
                continue;
            }
            std::vector<KeySignature> steps{*one};
            if (second) {
                auto two = keystroke(*second);
                if (!two) {
                    unreadable = true;
                    continue;
                }
                steps.push_back(*two);
            }
            gathered.push_back(std::move(steps));
        } else if (tag.kind == XMLTags::Tag::Kind::end && tag.name == "action" && action) {
            const std::string name = CommandName::humanize(*action);
            if (!gathered.empty()) {
                for (auto& steps : gathered)
                    list.add(FileBinding{std::move(steps), *action, name, false});
            } else if (!unreadable) {
                list.add(FileBinding{{}, *action, name, true});
            }
            action.reset();
            gathered.clear();
        }
    }
    return list.bindings();
}

}  // namespace orvanta
