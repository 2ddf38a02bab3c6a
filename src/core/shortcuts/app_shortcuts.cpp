#include "core/shortcuts/app_shortcuts.h"

#include <algorithm>
#include <utility>

#include "core/combos/key_spec.h"
#include "core/text/text_fold.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

const KeyModifiers command = KeyModifiers::command;
const KeyModifiers shift = KeyModifiers::shift;
const KeyModifiers option = KeyModifiers::option;
const KeyModifiers control = KeyModifiers::control;

std::vector<KeyModifiers> ordered(const std::map<KeyModifiers, AppShortcuts::Page, ModifiersOrder>& sheets) {
    std::vector<KeyModifiers> sets;
    for (KeyModifiers set : AppShortcuts::setOrder())
        if (sheets.contains(set))
            sets.push_back(set);
    // The map is ordered by raw value already.
    for (const auto& [set, page] : sheets) {
        if (set.isEmpty() || set == KeyModifiers::function)
            continue;
        if (std::ranges::find(AppShortcuts::setOrder(), set) == AppShortcuts::setOrder().end())
            sets.push_back(set);
    }
    return sets;
}

// A typed query read as keys: "super+shift+k", "⌘K", "ctrl+" or "⌥".
struct KeyQuery {
    KeyModifiers modifiers;
    std::optional<Combo> combo;  // none: the query named modifiers only

    static std::optional<KeyQuery> read(std::string_view text, const CommandKeyMap& keyMap);
};

std::optional<KeyModifiers> modifierWord(std::string_view token) {
    static const std::unordered_map<std::string, KeyModifiers> words{
        {"cmd", command},
        {"command", command},
        // The name the board and the menus give the key.
        {"super", command},
        {"shift", shift},
        {"opt", option},
        {"option", option},
        {"alt", option},
        {"ctrl", control},
        {"control", control},
        {"fn", KeyModifiers::function},
        {"globe", KeyModifiers::function},
    };
    const auto found = words.find(unicode::lowercased(token));
    if (found == words.end())
        return std::nullopt;
    return found->second;
}

std::string prefix(KeyModifiers modifiers) {
    std::string text;
    if (modifiers.contains(control))
        text += "ctrl+";
    if (modifiers.contains(option))
        text += "opt+";
    if (modifiers.contains(shift))
        text += "shift+";
    if (modifiers.contains(command))
        text += "cmd+";
    if (modifiers.contains(KeyModifiers::function))
        text += "fn+";
    return text;
}

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::optional<KeyQuery> KeyQuery::read(std::string_view text, const CommandKeyMap& keyMap) {
    static const std::pair<char32_t, std::u32string_view> glyphs[] = {
        {U'⌘', U"cmd"}, {U'⇧', U"shift"}, {U'⌥', U"opt"}, {U'⌃', U"ctrl"}};
    std::u32string expanded;
    for (char32_t c : unicode::decodeUTF8(text)) {
        const auto glyph = std::ranges::find(glyphs, c, &std::pair<char32_t, std::u32string_view>::first);
        if (glyph == std::end(glyphs)) {
            expanded.push_back(c);
            continue;
        }
        expanded.push_back(U' ');
        expanded += glyph->second;
        expanded.push_back(U' ');
    }
    std::u32string_view trimmed = expanded;
    while (!trimmed.empty() && unicode::isWhiteSpace(trimmed.back()) && trimmed.back() != U'\n' &&
           trimmed.back() != U'\r')
        trimmed.remove_suffix(1);
    const bool trailingPlus = trimmed.ends_with(U'+');

    std::vector<std::u32string> tokens;
    std::u32string piece;
    for (char32_t c : expanded) {
        if (isBlank(c) || c == U'+') {
            if (!piece.empty())
                tokens.push_back(std::exchange(piece, {}));
        } else {
            piece.push_back(c);
        }
    }
    if (!piece.empty())
        tokens.push_back(piece);
    if (trailingPlus)
        tokens.push_back(U"+");
    if (tokens.empty())
        return std::nullopt;

    KeyModifiers modifiers;
    bool namedModifier = false;
    std::optional<std::string> key;
    for (const std::u32string& token : tokens) {
        const std::string utf8 = unicode::encodeUTF8(token);
        if (const auto word = modifierWord(utf8)) {
            modifiers |= *word;
            namedModifier = true;
        } else if (key) {
            return std::nullopt;
        } else {
            key = utf8;
        }
    }
    if (!namedModifier)
        return std::nullopt;
    if (!key)
        return KeyQuery{modifiers, std::nullopt};
    const auto steps = KeySpec::parse(prefix(modifiers) + (*key == "+" ? std::string("plus") : *key));
    if (!steps || steps->empty())
        return std::nullopt;
    const auto combo = keyMap.combo(steps->front());
    if (!combo)
        return std::nullopt;
    return KeyQuery{modifiers, *combo};
}

bool isASCII(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::size_t characterCount(std::string_view text) {
    return isASCII(text) ? text.size() : unicode::graphemeCount(text);
}

// 0 for a whole word, 1 for the start of a word, 2 for anywhere else; none when the query is absent.
std::optional<int> nameTier(std::u32string_view name, std::u32string_view query) {
    std::optional<int> best;
    for (std::size_t at = name.find(query); at != std::u32string_view::npos; at = name.find(query, at + 1)) {
        const bool startsWord = at == 0 || !unicode::isLetterOrNumber(name[at - 1]);
        const std::size_t end = at + query.size();
        const bool endsWord = end == name.size() || !unicode::isLetterOrNumber(name[end]);
        const int tier = startsWord ? (endsWord ? 0 : 1) : 2;
        if (!best || tier < *best)
            best = tier;
        if (tier == 0)
            break;
    }
    return best;
}

}  // namespace

std::span<const KeyModifiers, 12> AppShortcuts::setOrder() {
    static const std::array<KeyModifiers, 12> order{
        command,
        shift | command,
        option | command,
        control | command,
        option | shift | command,
        control | shift | command,
        control | option | command,
        control,
        control | shift,
        control | option,
        option,
        option | shift,
    };
    return order;
}

bool AppShortcuts::isToolKey(KeyID key) {
    return kind(key) == KeyKind::character && key != KeyID::space;
}

AppShortcuts::AppShortcuts() : AppShortcuts(std::nullopt, {}, {}, {}, 0, CommandKeyMap::us(), {}) {}

AppShortcuts::AppShortcuts(std::optional<std::string> bundleID, std::string appName,
                           std::vector<Shortcut> entries, std::vector<Shortcut> hiddenEntries,
                           CommandKeyMap keyMap)
    : AppShortcuts(std::move(bundleID), std::move(appName), std::move(entries), std::move(hiddenEntries), 0,
                   std::move(keyMap), {}) {}

AppShortcuts::AppShortcuts(std::optional<std::string> bundleID, std::string appName,
                           std::vector<Shortcut> entries, std::vector<Shortcut> hiddenEntries,
                           int64_t dropped, CommandKeyMap keyMap,
                           std::map<std::string, std::string, std::less<>> originalNames) {
    auto data = std::make_shared<Data>(Data{
        .bundleID = std::move(bundleID),
        .appName = std::move(appName),
        .entries = std::move(entries),
        .hiddenEntries = std::move(hiddenEntries),
        .dropped = dropped,
        .keyMap = std::move(keyMap),
        .toolKeys = {},
        .modifierSets = {},
        .byCombo = {},
        .chords = {},
        .sheets = {},
        .originalNames = std::move(originalNames),
    });
    // The lookups point into the entries, which never move once the store is made.
    data->byCombo.reserve(data->entries.size());
    for (const Shortcut& entry : data->entries) {
        if (entry.then) {
            data->chords[entry.combo].try_emplace(*entry.then, &entry);
            continue;
        }
        if (data->byCombo.try_emplace(entry.combo, &entry).second)
            data->sheets[entry.combo.modifiers].emplace(entry.combo.key, &entry);
    }
    // Where the plain and the fn page bind one key, the fn shortcut is the tool.
    for (KeyModifiers set : {KeyModifiers{}, KeyModifiers::function}) {
        if (const auto page = data->sheets.find(set); page != data->sheets.end())
            for (const auto& [key, shortcut] : page->second)
                if (isToolKey(key))
                    data->toolKeys.insert_or_assign(key, shortcut);
    }
    data->modifierSets = ordered(data->sheets);
    data_ = std::move(data);
}

const Shortcut* AppShortcuts::shortcut(const Combo& combo) const {
    const auto found = data_->byCombo.find(combo);
    return found == data_->byCombo.end() ? nullptr : found->second;
}

const Shortcut* AppShortcuts::chord(const Combo& first, const Combo& second) const {
    const auto level = data_->chords.find(first);
    if (level == data_->chords.end())
        return nullptr;
    const auto found = level->second.find(second);
    return found == level->second.end() ? nullptr : found->second;
}

const Shortcut* AppShortcuts::tool(const Combo& combo) const {
    if (!shift.contains(combo.modifiers) || !isToolKey(combo.key))
        return nullptr;
    return shortcut(combo);
}

std::optional<std::string> AppShortcuts::originalName(std::string_view id) const {
    const auto found = data_->originalNames.find(id);
    if (found == data_->originalNames.end())
        return std::nullopt;
    return found->second;
}

const AppShortcuts::Page& AppShortcuts::sheet(KeyModifiers modifiers) const {
    static const Page empty;
    const auto found = data_->sheets.find(modifiers);
    return found == data_->sheets.end() ? empty : found->second;
}

FreeKeys AppShortcuts::freeKeys(KeyModifiers modifiers, const KeyboardGeometry& geometry,
                                const SystemShortcutIndex& system) const {
    const Page& page = sheet(modifiers);
    FreeKeys result;
    for (const KeyCap& cap : geometry.caps) {
        const KeyID key = cap.id;
        const KeyKind keyKind = kind(key);
        const bool candidate = keyKind == KeyKind::character || keyKind == KeyKind::accent ||
                               keyKind == KeyKind::navigation || fRow().contains(key);
        if (!candidate)
            continue;
        // A key the application itself leaves alone is free even when the desktop's shortcut sits on it.
        const auto bound = page.find(key);
        if (bound != page.end() && bound->second->source != ShortcutSource::system)
            continue;
        result.free.push_back(key);
        if (const Shortcut* taken = system.shortcut(Combo(modifiers, key)))
            result.system.emplace(key, *taken);
    }
    return result;
}

std::vector<const Shortcut*> AppShortcuts::search(std::string_view text) const {
    std::u32string query;
    unicode::foldForSearch(text, query);
    const auto blank = [](char32_t c) { return unicode::isWhiteSpace(c); };
    while (!query.empty() && blank(query.back()))
        query.pop_back();
    const auto firstKept = std::ranges::find_if_not(query, blank);
    query.erase(query.begin(), firstKept);

    std::vector<const Shortcut*> results;
    if (query.empty()) {
        results.reserve(entries().size());
        for (const Shortcut& entry : entries())
            results.push_back(&entry);
        return results;
    }
    const std::optional<KeyQuery> keys = KeyQuery::read(text, keyMap());

    struct Ranked {
        const Shortcut* shortcut;
        std::size_t length;
    };
    std::vector<Ranked> tiers[2];
    std::vector<const Shortcut*> rest;
    std::u32string name, group;
    for (const Shortcut& entry : entries()) {
        unicode::foldForSearch(entry.name, name);
        if (const auto tier = nameTier(name, query)) {
            if (*tier == 2)
                rest.push_back(&entry);
            else
                tiers[*tier].push_back({&entry, characterCount(entry.name)});
            continue;
        }
        bool matches = false;
        if (keys) {
            if (!keys->combo)
                matches = entry.combo.modifiers.contains(keys->modifiers);
            else
                matches = entry.combo == *keys->combo || (entry.then && *entry.then == *keys->combo);
        }
        if (!matches) {
            unicode::foldForSearch(entry.group, group);
            matches = group.find(query) != std::u32string::npos;
        }
        if (matches)
            rest.push_back(&entry);
    }
    results.reserve(tiers[0].size() + tiers[1].size() + rest.size());
    for (auto& tier : tiers) {
        std::ranges::stable_sort(tier, {}, &Ranked::length);
        for (const Ranked& ranked : tier)
            results.push_back(ranked.shortcut);
    }
    results.insert(results.end(), rest.begin(), rest.end());
    return results;
}

bool AppShortcuts::operator==(const AppShortcuts& other) const {
    if (data_ == other.data_)
        return true;
    const Data& a = *data_;
    const Data& b = *other.data_;
    return a.bundleID == b.bundleID && a.appName == b.appName && a.entries == b.entries &&
           a.hiddenEntries == b.hiddenEntries && a.dropped == b.dropped && a.keyMap == b.keyMap &&
           a.originalNames == b.originalNames;
}

}  // namespace orvanta
