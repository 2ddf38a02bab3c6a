#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/automation/automation_parts.h"
#include "core/automation/automation_command.h"
#include "core/legends/command_key_map.h"

namespace orvanta {

// The stored layers automation keeps: made, changed and removed only through the layer editing model,
// only layers carrying automation's mark, and always left off and marked for review until the person
// checks them in Layers and turns them on. Each operation answers no value when it succeeded, else the
// sentence of its refusal; a refusal changes nothing. Made for one request; main thread only.
class AutomationLayers final {
public:
    using AppName = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr std::size_t maxLayers = 64;
    static const std::string& tooMany();
    static const std::string& layersFileFull();
    static const std::string& catchesTyping();
    // A removal the Trash did not take: a file problem, not a refusal.
    static const std::string& couldNotTrash();

    AutomationLayers(AutomationLayerEditing& editor, CommandKeyMap keyMap, AppName appName);

    std::optional<std::string> store(const StoredLayerSpec& spec);
    std::optional<std::string> edit(const LayerSelector& selector,
                                    const std::map<std::string, std::optional<KeyAssignment>>& changes);
    std::optional<std::string> remove(const LayerSelector& selector);

    // The layer carries "madeBy": "automation" among its kept extras.
    static bool isAutomations(const Layer& layer);

private:
    struct Found {
        std::optional<Layer> layer;
        std::optional<std::string> refusal;
    };
    std::vector<Layer> automationLayers() const;
    Found find(const LayerSelector& selector) const;
    std::optional<std::string> layerKeys(const std::map<std::string, std::optional<KeyAssignment>>& changes,
                                         std::map<KeyID, std::optional<LayerKey>>& out) const;
    Layer made(UUID id, std::string name, const LayerTrigger& trigger, std::optional<std::string> appScope,
               std::optional<double> holdDelay, std::optional<FillMode> fill,
               std::map<KeyID, LayerKey> keys) const;

    AutomationLayerEditing& editor_;
    CommandKeyMap keyMap_;
    AppName appName_;
};

}  // namespace orvanta
