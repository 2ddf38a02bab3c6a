#include "app/automation/automation_layers.h"

#include <algorithm>

#include "core/automation/key_name.h"
#include "core/automation/trigger_text.h"
#include "core/brand.h"
#include "core/text/name_order.h"

namespace orvanta {

const std::string& AutomationLayers::tooMany() {
    static const std::string text = "Automation already keeps " + std::to_string(maxLayers) +
                                    " layers, the most it may. Remove some with layer/remove, or delete them "
                                    "in Layers, then store again.";
    return text;
}

const std::string& AutomationLayers::layersFileFull() {
    static const std::string text = "The layer would make the layers file larger than " +
                                    std::string(Brand::name) +
                                    " can read back, so nothing was stored. Remove layers first.";
    return text;
}

const std::string& AutomationLayers::catchesTyping() {
    static const std::string text =
        "modifiers would catch normal typing: Shift alone, or Alt with or without Shift on either side. "
        "Add super or ctrl, or name a right side key such as ralt.";
    return text;
}

AutomationLayers::AutomationLayers(AutomationLayerEditing& editor, CommandKeyMap keyMap, AppName appName)
    : editor_(editor), keyMap_(std::move(keyMap)), appName_(std::move(appName)) {}

bool AutomationLayers::isAutomations(const Layer& layer) {
    const auto found = layer.extras.find("madeBy");
    if (found == layer.extras.end())
        return false;
    const std::string* text = found->second.asString();
    return text && *text == "automation";
}

std::vector<Layer> AutomationLayers::automationLayers() const {
    std::vector<Layer> mine;
    for (const Layer& layer : editor_.layers())
        if (isAutomations(layer))
            mine.push_back(layer);
    return mine;
}

AutomationLayers::Found AutomationLayers::find(const LayerSelector& selector) const {
    const std::vector<Layer> mine = automationLayers();
    if (selector.trigger) {
        for (const Layer& layer : mine)
            if (layer.trigger == *selector.trigger && layer.appScope == selector.appScope)
                return {layer, std::nullopt};
        return {};
    }
    if (!selector.name)
        return {};
    std::optional<Layer> match;
    for (const Layer& layer : mine) {
        if (!unicode::equalIgnoringCaseAndDiacritics(layer.name, *selector.name))
            continue;
        if (selector.appScope && layer.appScope != selector.appScope)
            continue;
        if (match)
            return {std::nullopt,
                    "More than one layer automation made has that name. Give modifiers too, to pick one."};
        match = layer;
    }
    return {match, std::nullopt};
}

std::optional<std::string> AutomationLayers::layerKeys(
    const std::map<std::string, std::optional<KeyAssignment>>& changes,
    std::map<KeyID, std::optional<LayerKey>>& out) const {
    // The map of changes is ordered by name, which is the order the rules below are applied in.
    for (const auto& [name, assignment] : changes) {
        const auto key = KeyName::key(name, keyMap_);
        const std::string said = KeyName::spoken(name);
        if (!key)
            return "The key " + said + " is not one a layer can use on this keyboard.";
        if (editor_.keySendsMedia(*key))
            return "The key " + said + " sends brightness, sound or media here, so a layer never sees it. " +
                   "Name another key.";
        if (out.contains(*key))
            return "The key " + said + " names a key already given. Name each key once.";
        out.emplace(*key, assignment ? std::optional(assignment->layerKey(appName_)) : std::nullopt);
    }
    return std::nullopt;
}

Layer AutomationLayers::made(UUID id, std::string name, const LayerTrigger& trigger,
                             std::optional<std::string> appScope, std::optional<double> holdDelay,
                             std::optional<FillMode> fill, std::map<KeyID, LayerKey> keys) const {
    return Layer(id, std::move(name), false, LayerKind::custom, trigger, holdDelay, std::move(appScope), fill,
                 std::move(keys), JSONObject{{"madeBy", JSONValue("automation")}}, true);
}

std::optional<std::string> AutomationLayers::store(const StoredLayerSpec& spec) {
    if (spec.trigger.catchesTyping())
        return catchesTyping();
    std::map<KeyID, std::optional<LayerKey>> changed;
    std::map<std::string, std::optional<KeyAssignment>> changes;
    for (const auto& [name, assignment] : spec.keys)
        changes.emplace(name, assignment);
    if (auto refusal = layerKeys(changes, changed))
        return refusal;
    std::map<KeyID, LayerKey> keys;
    for (auto& [key, layerKey] : changed)
        if (layerKey)
            keys.emplace(key, std::move(*layerKey));

    const Found existing = find(LayerSelector{spec.trigger, spec.appScope, std::nullopt});
    UUID id = existing.layer ? existing.layer->id : UUID::random();
    if (!existing.layer && automationLayers().size() >= maxLayers)
        return tooMany();
    const Layer layer = made(id, spec.name.value_or(TriggerText::format(spec.trigger)), spec.trigger,
                             spec.appScope, spec.holdDelay, spec.fill, std::move(keys));
    if (!editor_.put(layer))
        return layersFileFull();
    return std::nullopt;
}

std::optional<std::string> AutomationLayers::edit(
    const LayerSelector& selector, const std::map<std::string, std::optional<KeyAssignment>>& changes) {
    const Found found = find(selector);
    if (found.refusal)
        return found.refusal;
    std::map<KeyID, std::optional<LayerKey>> changed;
    if (auto refusal = layerKeys(changes, changed))
        return refusal;

    if (!found.layer) {
        if (!selector.trigger)
            return "No layer automation made has that name. Give modifiers too, to make one.";
        if (selector.trigger->catchesTyping())
            return catchesTyping();
        if (automationLayers().size() >= maxLayers)
            return tooMany();
        std::map<KeyID, LayerKey> keys;
        for (auto& [key, layerKey] : changed)
            if (layerKey)
                keys.emplace(key, std::move(*layerKey));
        const Layer layer =
            made(UUID::random(), selector.name.value_or(TriggerText::format(*selector.trigger)),
                 *selector.trigger, selector.appScope, std::nullopt, std::nullopt, std::move(keys));
        if (!editor_.put(layer))
            return layersFileFull();
        return std::nullopt;
    }

    Layer layer = *found.layer;
    for (auto& [key, layerKey] : changed) {
        if (layerKey)
            layer.keys.insert_or_assign(key, std::move(*layerKey));
        else
            layer.keys.erase(key);
    }
    layer.setEnabled(false);
    layer.needsReview = true;
    if (!editor_.put(layer))
        return layersFileFull();
    return std::nullopt;
}

const std::string& AutomationLayers::couldNotTrash() {
    static const std::string text =
        "The layer could not be put in the Trash, so it stays. Check the Trash and the disk.";
    return text;
}

std::optional<std::string> AutomationLayers::remove(const LayerSelector& selector) {
    const Found found = find(selector);
    if (found.refusal)
        return found.refusal;
    if (!found.layer)
        return "No layer automation made matches, so nothing was removed. Layers you made are never removed "
               "this way.";
    if (!editor_.remove(found.layer->id))
        return couldNotTrash();
    return std::nullopt;
}

}  // namespace orvanta
