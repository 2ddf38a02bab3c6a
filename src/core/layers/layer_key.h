#pragma once
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/combos/combo.h"
#include "core/faces/cap_face.h"
#include "core/json/json_value.h"
#include "core/layers/layer_action.h"
#include "core/layers/layer_error.h"

namespace orvanta {

struct LegendSet;

// Whether the application with this identifier is installed.
using InstalledTest = std::function<bool(const std::string& bundleID)>;
// The spoken or written name of a combination, none when it has none.
using ComboNamer = std::function<std::optional<std::string>(const Combo&)>;

// A key a layer assigns.
struct LayerKey {
    // Shown on a key whose application is not installed.
    static constexpr std::string_view missingAppSymbol = "questionmark.app.dashed";

    explicit LayerKey(LayerAction action, std::optional<CapFace> display = std::nullopt,
                      std::optional<std::string> caption = std::nullopt, JSONObject extras = {})
        : action(std::move(action)),
          display(std::move(display)),
          caption(std::move(caption)),
          extras(std::move(extras)) {}

    LayerAction action;
    // An explicit look for the cap; none (or an application icon) means the look follows from the action.
    std::optional<CapFace> display;
    // Explicit words for the key; none or empty means the words follow from the action.
    std::optional<std::string> caption;
    // Members of the key's object this version does not know, written back as they were.
    JSONObject extras;

    // Keeps a look within the cap's text limits: clean(text, limit) is applied with 120 to a label and to
    // a symbol's caption and with 24 to a text; symbols and application icons are left alone.
    static CapFace limited(CapFace face, const std::function<std::string(const std::string&, int)>& clean);

    // What the cap shows while the layer is active.
    CapFace face(const LegendSet& legends, const InstalledTest& isInstalled) const;

    bool operator==(const LayerKey&) const = default;
};

// The words the caption shows when the key runs. (A free function, as the member caption holds the key's
// own words.)
std::string caption(const LayerKey& key, const ComboNamer& name, const InstalledTest& isInstalled);

// A key fails as badKey, with its action's badAction, or with the decoding error of a look of a shape
// this version does not know.
using LayerKeyError = std::variant<LayerError, DecodeError>;

// {"action": ..., "display": look, "caption": s} plus the kept members; "display" and "caption" only when
// set.
JSONValue toJSON(const LayerKey& key);
// Texts are cleaned and cut, and every character the cleaning removed is added to removed.
std::expected<LayerKey, LayerKeyError> layerKeyFromJSON(const JSONValue& json, int& removed);
std::expected<LayerKey, LayerKeyError> layerKeyFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::LayerKey> {
    std::size_t operator()(const orvanta::LayerKey& key) const noexcept;
};
