#include "core/layers/apps_layer_builder.h"

#include <algorithm>

#include "core/text/search_fold.h"
#include "core/text/unicode.h"

namespace orvanta::AppsLayerBuilder {

namespace {

bool isLetter(std::string_view character) {
    const std::u32string scalars = unicode::decodeUTF8(character);
    if (scalars.size() != 1)
        return false;
    switch (unicode::generalCategory(scalars[0])) {
        case unicode::GeneralCategory::uppercaseLetter:
        case unicode::GeneralCategory::lowercaseLetter:
        case unicode::GeneralCategory::titlecaseLetter:
        case unicode::GeneralCategory::modifierLetter:
        case unicode::GeneralCategory::otherLetter:
            return true;
        default:
            return false;
    }
}

std::string trimmed(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    std::size_t start = 0, end = scalars.size();
    while (start < end && unicode::isWhiteSpace(scalars[start]))
        ++start;
    while (end > start && unicode::isWhiteSpace(scalars[end - 1]))
        --end;
    return unicode::encodeUTF8(std::u32string_view(scalars).substr(start, end - start));
}

}  // namespace

const LayerTrigger& trigger() {
    static const LayerTrigger right({TriggerPart(TriggerModifier::command, TriggerPart::Side::right)});
    return right;
}

LetterKeys letterKeys(const CommandKeyMap& keyMap) {
    LetterKeys table;
    for (KeyID key : allKeyIDs()) {
        if (kind(key) != KeyKind::character)
            continue;
        const auto entry = keyMap.plain().find(key);
        if (entry == keyMap.plain().end())
            continue;
        const std::vector<std::string> characters = unicode::graphemeClusters(entry->second);
        if (characters.size() != 1 || !isLetter(characters[0]))
            continue;
        table.emplace(characters[0], key);  // the first key in key order keeps the letter
    }
    return table;
}

std::vector<std::string> letters(std::string_view name) {
    std::string text = trimmed(name);
    for (std::string_view prefix : droppedPrefixes) {
        if (text.starts_with(prefix)) {
            text.erase(0, prefix.size());
            break;
        }
    }
    return unicode::graphemeClusters(unicode::searchFolded(text));
}

std::vector<KeyID> placeable(const AppCandidate& app, const LetterKeys& letterKeys,
                             const BundleName& bundleName) {
    std::vector<std::string> names{app.name};
    if (app.bundleName)
        names.push_back(*app.bundleName);
    else if (bundleName)
        if (auto found = bundleName(app.bundleID))
            names.push_back(*found);
    std::string last;
    std::size_t start = 0;
    while (start <= app.bundleID.size()) {
        const std::size_t dot = std::min(app.bundleID.find('.', start), app.bundleID.size());
        if (dot > start)
            last = app.bundleID.substr(start, dot - start);
        start = dot + 1;
    }
    if (!last.empty())
        names.push_back(last);
    for (const std::string& name : names) {
        std::vector<KeyID> keys;
        for (const std::string& letter : letters(name))
            if (auto found = letterKeys.find(letter); found != letterKeys.end())
                keys.push_back(found->second);
        if (!keys.empty())
            return keys;
    }
    return {};
}

Placed build(const std::vector<AppCandidate>& dock, const std::vector<AppCandidate>& running,
             const LetterKeys& letterKeys, const std::set<KeyID>& taken, const BundleName& bundleName) {
    std::vector<AppCandidate> candidates;
    std::set<std::string> seen;
    for (const auto* list : {&dock, &running})
        for (const AppCandidate& app : *list)
            if (seen.insert(app.bundleID).second)
                candidates.push_back(app);
    Placed placed;
    std::set<KeyID> used = taken;
    for (const AppCandidate& app : candidates) {
        std::optional<KeyID> chosen;
        for (KeyID key : placeable(app, letterKeys, bundleName)) {
            if (!used.contains(key)) {
                chosen = key;
                break;
            }
        }
        if (!chosen) {
            placed.unplaced.push_back(app);
            continue;
        }
        used.insert(*chosen);
        placed.keys.emplace(*chosen, LayerKey(LayerAction::openApp(app.bundleID, app.name)));
    }
    return placed;
}

Made makeLayer(const std::vector<AppCandidate>& dock, const std::vector<AppCandidate>& running,
               const LetterKeys& letterKeys, const UUID& id, const BundleName& bundleName) {
    Placed placed = build(dock, running, letterKeys, {}, bundleName);
    Layer layer(id, std::string(layerName), true, LayerKind::apps, trigger(), 0.0, std::nullopt, std::nullopt,
                std::move(placed.keys));
    return {std::move(layer), std::move(placed.unplaced)};
}

}  // namespace orvanta::AppsLayerBuilder
