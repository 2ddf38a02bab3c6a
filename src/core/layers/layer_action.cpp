#include "core/layers/layer_action.h"

#include <type_traits>

#include "core/json/json_object_reader.h"
#include "core/keys/key_id.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_reading.h"

namespace orvanta {
namespace {

using layersdetail::cleaned;

std::expected<LayerAction, LayerError> readOpenApp(JSONObjectReader& reader, int& removed) {
    const std::string* bundleID = reader.text("bundleID");
    if (bundleID == nullptr || !LayerNames::isBundleID(*bundleID))
        return std::unexpected(LayerError::badAction());
    std::string name;
    if (const std::string* written = reader.text("name"))
        name = cleaned(*written, TextLimits::name, removed);
    if (name.empty())
        name = *bundleID;
    return LayerAction::openApp(*bundleID, std::move(name));
}

std::expected<LayerAction, LayerError> readTypeText(JSONObjectReader& reader, int& removed) {
    const std::string* text = reader.text("text");
    if (text == nullptr)
        return std::unexpected(LayerError::badAction());
    std::string typed = cleaned(*text, LayerAction::maxTextLength, removed);
    if (typed.empty())
        return std::unexpected(LayerError::badAction());
    return LayerAction::typeText(std::move(typed));
}

std::expected<LayerAction, LayerError> readSendShortcut(JSONObjectReader& reader) {
    const std::string* keyName = reader.text("key");
    const std::optional<KeyID> key = keyName == nullptr ? std::nullopt : keyIDFromName(*keyName);
    if (!key)
        return std::unexpected(LayerError::badAction());
    const JSONValue* modifiers = reader.member("modifiers");
    const JSONArray* names = modifiers == nullptr ? nullptr : modifiers->asArray();
    if (names == nullptr)
        return std::unexpected(LayerError::badAction());
    KeyModifiers bits;
    for (const JSONValue& element : *names) {
        const std::string* name = element.asString();
        if (name == nullptr)
            return std::unexpected(LayerError::badAction());
        bool known = false;
        for (const auto& row : LayerAction::modifierNames()) {
            if (row.name == *name) {
                bits |= row.bits;
                known = true;
            }
        }
        if (!known)
            return std::unexpected(LayerError::badAction());
    }
    return LayerAction::sendShortcut(Combo(bits, *key));
}

std::expected<LayerAction, LayerError> readShowSymbol(JSONObjectReader& reader, int& removed) {
    const std::string* name = reader.text("name");
    if (name == nullptr || !LayerNames::isSymbolName(*name))
        return std::unexpected(LayerError::badAction());
    std::optional<std::string> caption;
    if (const JSONValue* member = reader.present("caption")) {
        const std::string* text = member->asString();
        if (text == nullptr)
            return std::unexpected(LayerError::badAction());
        caption = cleaned(*text, TextLimits::name, removed);
    }
    return LayerAction::showSymbol(*name, std::move(caption));
}

}  // namespace

const std::array<LayerAction::ModifierName, 5>& LayerAction::modifierNames() {
    static const std::array<ModifierName, 5> names{{
        {"fn", KeyModifiers::function},
        {"control", KeyModifiers::control},
        {"option", KeyModifiers::option},
        {"shift", KeyModifiers::shift},
        {"command", KeyModifiers::command},
    }};
    return names;
}

JSONValue toJSON(const LayerAction& action) {
    return std::visit(
        []<class Case>(const Case& c) -> JSONValue {
            JSONObject object;
            if constexpr (std::is_same_v<Case, LayerAction::OpenApp>) {
                object.emplace("type", "openApp");
                object.emplace("bundleID", c.bundleID);
                object.emplace("name", c.name);
            } else if constexpr (std::is_same_v<Case, LayerAction::TypeText>) {
                object.emplace("type", "typeText");
                object.emplace("text", c.text);
            } else if constexpr (std::is_same_v<Case, LayerAction::SendShortcut>) {
                JSONArray names;
                for (const auto& row : LayerAction::modifierNames()) {
                    if (c.combo.modifiers.contains(row.bits))
                        names.emplace_back(row.name);
                }
                object.emplace("type", "sendShortcut");
                object.emplace("modifiers", std::move(names));
                object.emplace("key", rawValue(c.combo.key));
            } else {
                object.emplace("type", "showSymbol");
                object.emplace("name", c.name);
                if (c.caption)
                    object.emplace("caption", *c.caption);
            }
            return JSONValue(std::move(object));
        },
        action.value);
}

std::expected<LayerAction, LayerError> layerActionFromJSON(const JSONValue& json, int& removed) {
    if (!json.isObject())
        return std::unexpected(LayerError::badAction());
    JSONObjectReader reader(json);
    const std::string* type = reader.text("type");
    if (type == nullptr)
        return std::unexpected(LayerError::badAction());
    if (*type == "openApp")
        return readOpenApp(reader, removed);
    if (*type == "typeText")
        return readTypeText(reader, removed);
    if (*type == "sendShortcut")
        return readSendShortcut(reader);
    if (*type == "showSymbol")
        return readShowSymbol(reader, removed);
    return std::unexpected(LayerError::badAction());
}

std::expected<LayerAction, LayerError> layerActionFromJSON(const JSONValue& json) {
    int removed = 0;
    return layerActionFromJSON(json, removed);
}

}  // namespace orvanta

std::size_t std::hash<orvanta::LayerAction>::operator()(const orvanta::LayerAction& action) const noexcept {
    using orvanta::LayerAction;
    using orvanta::layersdetail::combine;
    const std::hash<std::string> text;
    const std::size_t payload = std::visit(
        [&text]<class Case>(const Case& c) -> std::size_t {
            if constexpr (std::is_same_v<Case, LayerAction::OpenApp>) {
                return combine(text(c.bundleID), text(c.name));
            } else if constexpr (std::is_same_v<Case, LayerAction::TypeText>) {
                return text(c.text);
            } else if constexpr (std::is_same_v<Case, LayerAction::SendShortcut>) {
                return std::hash<orvanta::Combo>{}(c.combo);
            } else {
                return combine(text(c.name), c.caption ? text(*c.caption) + 1 : 0);
            }
        },
        action.value);
    return combine(payload, action.value.index());
}
