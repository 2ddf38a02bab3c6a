#include "shortcuts/menu_harvester.h"

#include <fmt/format.h>

#include <unordered_map>
#include <unordered_set>

#include "core/keys/key_id.h"
#include "core/shortcuts/menu_title.h"
#include "core/text/unicode.h"

namespace orvanta {

void HarvestTrace::add(RawItem item) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
}

void HarvestTrace::fail(std::vector<std::string> path, std::string_view attribute, AXError error) {
    std::lock_guard lock(mutex_);
    failures_.push_back(Failure{std::move(path), std::string(attribute), code(error)});
}

AXFailureReport HarvestTrace::reporter(std::vector<std::string> path) {
    return [this, path = std::move(path)](std::string_view attribute, AXError error) {
        fail(path, attribute, error);
    };
}

std::vector<HarvestTrace::Failure> HarvestTrace::failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

std::vector<HarvestTrace::RawItem> HarvestTrace::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

namespace {

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += " > ";
        text += part;
    }
    return text;
}

}  // namespace

std::vector<std::string> HarvestTrace::errorLines() const {
    std::vector<std::string> lines;
    for (const Failure& failure : failures()) {
        std::string line = fmt::format("AX error {}", failure.code);
        if (failure.code <= -25200 && failure.code >= -25214)
            line += fmt::format(" ({})", caseName(static_cast<AXError>(failure.code)));
        line += " at " + (failure.path.empty() ? std::string("the menu bar") : joined(failure.path));
        line += ": " + failure.attribute;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> HarvestTrace::rawLines() const {
    std::vector<std::string> lines;
    for (const RawItem& item : items()) {
        std::string scalars;
        for (char32_t scalar : unicode::decodeUTF8(item.keyBinding)) {
            if (!scalars.empty())
                scalars += ' ';
            scalars += fmt::format("U+{:04X}", static_cast<uint32_t>(scalar));
        }
        lines.push_back(fmt::format("{}: binding \"{}\" ({})", joined(item.path), item.keyBinding, scalars));
    }
    return lines;
}

namespace MenuHarvester {

namespace {

struct WalkState {
    AXApplication& app;
    const Budget& budget;
    double deadline;
    const Clock& clock;
    HarvestTrace* trace;
    std::vector<WalkedItem> items;
    // Top-level menus that list the application's windows.
    std::set<int> windowMenus;
    int topMenu = 0;
    int visited = 0;
    bool truncated = false;
    int64_t errors = 0;
    // Top menus with a title, and those of them that had no items when read.
    int topMenus = 0;
    int emptyTopMenus = 0;
};

AXFailureReport reporterAt(HarvestTrace* trace, std::vector<std::string> path) {
    if (trace == nullptr)
        return {};
    return trace->reporter(std::move(path));
}

bool isItemRole(AXRole role) {
    // GTK shows an item that opens a submenu as a menu of its own.
    return role == AXRole::menuItem || role == AXRole::checkMenuItem || role == AXRole::radioMenuItem ||
           role == AXRole::menu;
}

void walk(WalkState& state, const AXElement& menu, const std::vector<std::string>& path, int depth);

// The menus an item opens: GTK's item is the menu itself; Qt's item holds a popup menu.
void walkSubmenus(WalkState& state, const AXElement& item, AXRole role, const std::vector<std::string>& path,
                  const std::vector<std::string>& reportPath, int depth) {
    if (role == AXRole::menu) {
        walk(state, item, path, depth);
        return;
    }
    for (const AXElement& child :
         AX::children(state.app, item, state.errors, reporterAt(state.trace, reportPath))) {
        if (state.truncated)
            return;
        auto childRole = state.app.role(child);
        if (childRole && *childRole == AXRole::menu)
            walk(state, child, path, depth);
    }
}

void walk(WalkState& state, const AXElement& menu, const std::vector<std::string>& path, int depth) {
    if (depth > state.budget.maxDepth)
        return;
    const auto children = AX::children(state.app, menu, state.errors, reporterAt(state.trace, path));
    if (depth == 1 && children.empty())
        ++state.emptyTopMenus;
    int position = 0;
    for (const AXElement& child : children) {
        ++position;
        if (++state.visited > state.budget.maxItems || state.clock() > state.deadline) {
            state.truncated = true;
            return;
        }
        std::vector<std::string> itemPath = path;
        itemPath.push_back(fmt::format("item {}", position));
        const AXItemAttributes read =
            AX::attributes(state.app, child, state.errors, reporterAt(state.trace, itemPath));
        if (!read.role || !isItemRole(*read.role))
            continue;
        if (read.identifier && MenuHarvester::isWindowCommand(*read.identifier))
            state.windowMenus.insert(state.topMenu);
        if (!read.title || read.title->empty())
            continue;
        const std::string title = MenuTitle::normalize(*read.title);
        if (state.trace != nullptr && read.keyBinding && !read.keyBinding->empty()) {
            std::vector<std::string> rawPath = path;
            rawPath.push_back(*read.title);
            state.trace->add({std::move(rawPath), *read.keyBinding});
        }
        if (read.keyBinding) {
            if (auto signature = MenuHarvester::signature(*read.keyBinding, title)) {
                const Suspicion suspicion = MenuHarvester::suspicion(*signature, mnemonic(*read.keyBinding));
                // The underlined letter pressed alone, or with Alt, is the mnemonic itself: no shortcut.
                const bool mnemonicItself =
                    suspicion.namesMnemonic &&
                    (suspicion.printableAlone || signature->modifiers == KeyModifiers::option);
                if (!mnemonicItself) {
                    std::vector<std::string> menuPath = path;
                    menuPath.push_back(title);
                    state.items.push_back(
                        WalkedItem{HarvestedItem{title, *signature, std::move(menuPath), suspicion.any()},
                                   read.identifier, state.topMenu});
                }
            }
        }
        std::vector<std::string> subPath = path;
        subPath.push_back(title);
        std::vector<std::string> reportPath = path;
        reportPath.push_back(*read.title);
        walkSubmenus(state, child, *read.role, subPath, reportPath, depth + 1);
        if (state.truncated)
            return;
    }
}

ShortcutTable emptyTable(const std::string& bundleID, const std::string& appName, double now,
                         int64_t errors) {
    return ShortcutTable(bundleID, appName, {}, now, 0, false, errors, false);
}

}  // namespace

ShortcutTable harvest(AXApplication& app, const std::string& bundleID, const std::string& appName,
                      const Budget& budget, double now, const Clock& clock, HarvestTrace* trace) {
    auto bar = app.menuBar();
    if (!bar) {
        if (!isCounted(bar.error()))
            return emptyTable(bundleID, appName, now, 0);
        if (trace != nullptr)
            trace->fail({}, "AXMenuBar", bar.error());
        return emptyTable(bundleID, appName, now, 1);
    }
    if (!*bar)
        return emptyTable(bundleID, appName, now, 0);

    std::set<std::string> windowTitles;
    for (const std::string& title : app.windowTitles())
        windowTitles.insert(MenuTitle::normalize(title));

    WalkState state{app, budget, clock() + budget.timeLimit, clock, trace, {}, {}};
    std::vector<std::string> topTitles;
    const auto topItems = AX::children(app, **bar, state.errors, reporterAt(trace, {}));
    for (std::size_t i = 0; i < topItems.size(); ++i) {
        if (clock() > state.deadline) {
            state.truncated = true;
            break;
        }
        std::string title;
        if (auto read = app.title(topItems[i])) {
            title = *read;
        } else if (isCounted(read.error())) {
            ++state.errors;
            if (trace != nullptr)
                trace->fail({fmt::format("menu {}", i + 1)}, "AXTitle", read.error());
        }
        topTitles.push_back(title);
        if (title.empty())
            continue;
        state.topMenu = static_cast<int>(i);
        ++state.topMenus;
        if (isWindowMenu(MenuTitle::normalize(title)))
            state.windowMenus.insert(state.topMenu);
        auto role = app.role(topItems[i]);
        walkSubmenus(state, topItems[i], role ? *role : AXRole::other, {title}, {title}, 1);
        if (state.truncated)
            break;
    }
    // Some toolkits put a menu's items on the bus only once it has been opened: a bar of such menus is
    // not the application's whole menu.
    const bool unopened = state.topMenus > 0 && state.emptyTopMenus == state.topMenus;
    return ShortcutTable(bundleID, appName, leavingOutWindows(state.items, state.windowMenus, windowTitles),
                         now, fingerprint(topTitles), state.truncated, state.errors, false, unopened);
}

ShortcutTable harvestSettled(const std::string& bundleID, const std::string& appName, const Read& read,
                             int maxReads, double pause, double budget, const Clock& clock,
                             const std::function<void(double)>& sleep, double now) {
    const double start = clock();
    std::optional<ShortcutTable> best;
    std::optional<std::unordered_set<KeySignature>> previous;
    if (maxReads >= 1) {
        for (int attempt = 0; budget - (clock() - start) > 0; ++attempt) {
            ShortcutTable table = read(budget - (clock() - start));
            std::unordered_set<KeySignature> signatures;
            for (const HarvestedItem& item : table.items())
                signatures.insert(item.signature);
            if (!signatures.empty() && previous && signatures == *previous)
                return table;
            // A complete reading with nothing in it (no menu bar, or menus without shortcuts) is the
            // application's whole answer: reading again only costs the application bus traffic. Not
            // after a read that found items: the tree was changing, and the reads disagree. Menus
            // that are not built before they open stay empty however often they are read.
            if (table.items().empty() && (!table.incomplete() || table.awaitsOpening()) &&
                (!best || best->items().empty()))
                return table;
            if (!best || table.items().size() >= best->items().size())
                best = table;
            if (attempt == maxReads - 1 || (clock() - start) + pause >= budget)
                break;
            sleep(pause);
            previous = std::move(signatures);
        }
    }
    if (best)
        return best->markedIncomplete();
    return ShortcutTable(bundleID, appName, {}, now, 0, false, 0, true);
}

std::optional<std::string> mnemonic(std::string_view keyBinding) {
    const auto end = keyBinding.find(';');
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view field = keyBinding.substr(0, end);
    // A top menu's mnemonic comes with the modifier that opens it: "<Alt>f".
    while (!field.empty() && field.front() == '<') {
        const auto close = field.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        field.remove_prefix(close + 1);
    }
    if (unicode::decodeUTF8(field).size() != 1)
        return std::nullopt;
    return unicode::lowercased(field);
}

Suspicion suspicion(const KeySignature& signature, const std::optional<std::string>& mnemonic) {
    Suspicion found;
    if (!signature.character)
        return found;
    found.printableAlone = signature.modifiers.removing(KeyModifiers::shift).isEmpty();
    found.namesMnemonic = mnemonic && unicode::lowercased(*signature.character) == *mnemonic;
    return found;
}

bool isWindowMenu(std::string_view normalizedTitle) {
    static const std::set<std::string, std::less<>> titles{"Window", "Windows"};
    return titles.contains(normalizedTitle);
}

bool isWindowCommand(std::string_view identifier) {
    static const std::set<std::string, std::less<>> identifiers{
        "makeKeyAndOrderFront:", "miniaturizeAll:", "zoomAll:", "alternateArrangeInFront:",
        "arrangeInFront:"};
    return identifiers.contains(identifier);
}

std::vector<HarvestedItem> leavingOutWindows(const std::vector<WalkedItem>& items,
                                             const std::set<int>& windowMenus,
                                             const std::set<std::string>& windowTitles) {
    std::vector<HarvestedItem> kept;
    for (const WalkedItem& walked : items) {
        if (windowMenus.contains(walked.topMenu) && windowTitles.contains(walked.item.title))
            continue;
        kept.push_back(walked.item);
    }
    return kept;
}

int64_t fingerprint(const std::vector<std::string>& topLevelTitles) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    const auto mix = [&](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (const std::string& title : topLevelTitles) {
        for (char c : title)
            mix(static_cast<uint8_t>(c));
        mix(0);
    }
    return static_cast<int64_t>(hash);
}

namespace {

struct KeyName {
    std::optional<KeyID> key;         // a key that types no character
    std::optional<std::string> text;  // the character a named key types
};

// Key names of both toolkits: GTK's keysym names and Qt's key texts.
const std::unordered_map<std::string, KeyName>& keyNames() {
    static const std::unordered_map<std::string, KeyName> table = [] {
        std::unordered_map<std::string, KeyName> names;
        const auto key = [&](std::initializer_list<const char*> spellings, KeyID id) {
            for (const char* spelling : spellings)
                names[unicode::lowercased(spelling)] = KeyName{id, std::nullopt};
        };
        const auto text = [&](std::initializer_list<const char*> spellings, const char* typed) {
            for (const char* spelling : spellings)
                names[unicode::lowercased(spelling)] = KeyName{std::nullopt, std::string(typed)};
        };
        key({"Return", "Enter"}, KeyID::enter);
        key({"KP_Enter"}, KeyID::numpadEnter);
        key({"Escape", "Esc"}, KeyID::escape);
        key({"Tab", "ISO_Left_Tab", "Backtab"}, KeyID::tab);
        key({"BackSpace", "Backspace"}, KeyID::backspace);
        key({"Delete", "Del", "KP_Delete"}, KeyID::forwardDelete);
        key({"Insert", "Ins", "Help"}, KeyID::help);
        key({"Home", "KP_Home"}, KeyID::home);
        key({"End", "KP_End"}, KeyID::end);
        key({"Page_Up", "Prior", "PgUp", "KP_Page_Up"}, KeyID::pageUp);
        key({"Page_Down", "Next", "PgDown", "KP_Page_Down"}, KeyID::pageDown);
        key({"Left", "KP_Left"}, KeyID::arrowLeft);
        key({"Right", "KP_Right"}, KeyID::arrowRight);
        key({"Up", "KP_Up"}, KeyID::arrowUp);
        key({"Down", "KP_Down"}, KeyID::arrowDown);
        key({"KP_Add"}, KeyID::numpadAdd);
        key({"KP_Subtract"}, KeyID::numpadSubtract);
        key({"KP_Multiply"}, KeyID::numpadMultiply);
        key({"KP_Divide"}, KeyID::numpadDivide);
        key({"KP_Decimal"}, KeyID::numpadDecimal);
        key({"KP_Equal"}, KeyID::numpadEqual);
        for (int n = 0; n <= 9; ++n)
            names[fmt::format("kp_{}", n)] =
                KeyName{static_cast<KeyID>(static_cast<int>(KeyID::numpad0) + n), std::nullopt};
        for (int n = 1; n <= 19; ++n)
            names[fmt::format("f{}", n)] =
                KeyName{static_cast<KeyID>(static_cast<int>(KeyID::f1) + n - 1), std::nullopt};
        text({"space", "Space"}, " ");
        text({"plus"}, "+");
        text({"minus"}, "-");
        text({"equal"}, "=");
        text({"comma"}, ",");
        text({"period"}, ".");
        text({"slash"}, "/");
        text({"backslash"}, "\\");
        text({"semicolon"}, ";");
        text({"colon"}, ":");
        text({"apostrophe"}, "'");
        text({"quotedbl"}, "\"");
        text({"grave"}, "`");
        text({"asciitilde"}, "~");
        text({"bracketleft"}, "[");
        text({"bracketright"}, "]");
        text({"braceleft"}, "{");
        text({"braceright"}, "}");
        text({"parenleft"}, "(");
        text({"parenright"}, ")");
        text({"less"}, "<");
        text({"greater"}, ">");
        text({"question"}, "?");
        text({"exclam"}, "!");
        text({"at"}, "@");
        text({"numbersign"}, "#");
        text({"dollar"}, "$");
        text({"percent"}, "%");
        text({"asciicircum"}, "^");
        text({"ampersand"}, "&");
        text({"asterisk"}, "*");
        text({"underscore"}, "_");
        text({"bar"}, "|");
        return names;
    }();
    return table;
}

std::optional<KeyModifiers> modifierNamed(std::string_view name) {
    const std::string word = unicode::lowercased(name);
    if (word == "primary" || word == "control" || word == "ctrl" || word == "ctl")
        return KeyModifiers::control;
    if (word == "shift")
        return KeyModifiers::shift;
    if (word == "alt" || word == "mod1")
        return KeyModifiers::option;
    if (word == "super" || word == "meta" || word == "hyper" || word == "mod4")
        return KeyModifiers::command;
    return std::nullopt;
}

std::optional<KeySignature> keyed(KeyModifiers modifiers, std::string_view name) {
    if (name.empty())
        return std::nullopt;
    if (auto it = keyNames().find(unicode::lowercased(name)); it != keyNames().end()) {
        if (it->second.key) {
            if (auto code = macKeyCode(*it->second.key))
                return KeySignature(modifiers, *code);
            return std::nullopt;
        }
        return KeySignature(modifiers, std::nullopt, *it->second.text);
    }
    // One character (a letter, a digit, a sign): the key is whatever types it.
    if (unicode::decodeUTF8(name).size() == 1)
        return KeySignature(modifiers, std::nullopt, name);
    return std::nullopt;
}

std::optional<KeySignature> gtkAccelerator(std::string_view text) {
    KeyModifiers modifiers;
    while (!text.empty() && text.front() == '<') {
        const auto close = text.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        auto modifier = modifierNamed(text.substr(1, close - 1));
        if (!modifier)
            return std::nullopt;
        modifiers = modifiers.inserting(*modifier);
        text.remove_prefix(close + 1);
    }
    return keyed(modifiers, text);
}

std::optional<KeySignature> qtSequence(std::string_view text, std::string_view title) {
    // A sequence of two or more keystrokes ("Ctrl+K, Ctrl+C") is not one key on the board.
    if (text.find(", ") != std::string_view::npos)
        return std::nullopt;
    KeyModifiers modifiers;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        auto plus = text.find('+', start);
        // "Ctrl++": the plus key itself.
        if (plus == start && plus + 1 == text.size()) {
            parts.push_back(text.substr(start));
            break;
        }
        if (plus == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, plus - start));
        start = plus + 1;
    }
    if (parts.empty())
        return std::nullopt;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto modifier = modifierNamed(parts[i]);
        if (!modifier)
            return std::nullopt;
        modifiers = modifiers.inserting(*modifier);
    }
    const std::string_view key = parts.back();
    // Qt reports an item's mnemonic, Alt and the title's underlined letter as written in the title,
    // where the item has no shortcut.
    if (modifiers == KeyModifiers::option && unicode::decodeUTF8(key).size() == 1 &&
        title.find(key) != std::string_view::npos)
        return std::nullopt;
    return keyed(modifiers, key);
}

}  // namespace

std::optional<KeySignature> signature(std::string_view keyBinding, std::string_view title) {
    if (keyBinding.find(';') != std::string_view::npos) {
        // GTK: the accelerator comes after the mnemonic and the mnemonic path.
        const auto last = keyBinding.rfind(';');
        return gtkAccelerator(keyBinding.substr(last + 1));
    }
    if (!keyBinding.empty() && keyBinding.front() == '<')
        return gtkAccelerator(keyBinding);
    return qtSequence(keyBinding, title);
}

}  // namespace MenuHarvester
}  // namespace orvanta
