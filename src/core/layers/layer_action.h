#pragma once
#include <array>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/combos/combo.h"
#include "core/combos/key_modifiers.h"
#include "core/json/json_value.h"
#include "core/layers/layer_error.h"

namespace orvanta {

// What pressing a key of a layer does.
struct LayerAction {
    // Opens the application with this identifier; name is what people see.
    struct OpenApp {
        std::string bundleID;
        std::string name;
        bool operator==(const OpenApp&) const = default;
    };
    // Types the text.
    struct TypeText {
        std::string text;
        bool operator==(const TypeText&) const = default;
    };
    // Posts the key combination.
    struct SendShortcut {
        Combo combo;
        bool operator==(const SendShortcut&) const = default;
    };
    // Does nothing when pressed: the cap only shows the symbol, with the caption when there is one.
    struct ShowSymbol {
        std::string name;
        std::optional<std::string> caption;
        bool operator==(const ShowSymbol&) const = default;
    };

    static constexpr int maxTextLength = 2000;

    struct ModifierName {
        std::string_view name;
        KeyModifiers bits;
    };
    // "fn", "control", "option", "shift", "command": the names of modifier bits in files, in the order
    // they are written.
    static const std::array<ModifierName, 5>& modifierNames();

    std::variant<OpenApp, TypeText, SendShortcut, ShowSymbol> value;

    static LayerAction openApp(std::string bundleID, std::string name) {
        return {OpenApp{std::move(bundleID), std::move(name)}};
    }
    static LayerAction typeText(std::string text) { return {TypeText{std::move(text)}}; }
    static LayerAction sendShortcut(Combo combo) { return {SendShortcut{combo}}; }
    static LayerAction showSymbol(std::string name, std::optional<std::string> caption = std::nullopt) {
        return {ShowSymbol{std::move(name), std::move(caption)}};
    }

    bool operator==(const LayerAction&) const = default;
};

// {"type": "openApp", "bundleID": s, "name": s}, {"type": "typeText", "text": s},
// {"type": "sendShortcut", "modifiers": [names], "key": code name} or {"type": "showSymbol", "name": s}
// with "caption" when there is one; nothing else is written.
JSONValue toJSON(const LayerAction& action);
// Texts are cleaned and cut, and every character the cleaning removed is added to removed. Anything that
// cannot be an action fails with badAction; other members of the object are ignored.
std::expected<LayerAction, LayerError> layerActionFromJSON(const JSONValue& json, int& removed);
std::expected<LayerAction, LayerError> layerActionFromJSON(const JSONValue& json);

}  // namespace orvanta

template <>
struct std::hash<orvanta::LayerAction> {
    std::size_t operator()(const orvanta::LayerAction& action) const noexcept;
};
