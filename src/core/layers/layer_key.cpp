#include "core/layers/layer_key.h"

#include <type_traits>

#include "core/json/json_object_reader.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_reading.h"

namespace orvanta {

CapFace LayerKey::limited(CapFace face, const std::function<std::string(const std::string&, int)>& clean) {
    std::visit(
        [&clean]<class Case>(Case& c) {
            if constexpr (std::is_same_v<Case, CapFace::Label>) {
                c.text = clean(c.text, TextLimits::name);
            } else if constexpr (std::is_same_v<Case, CapFace::Text>) {
                c.text = clean(c.text, TextLimits::textFace);
            } else if constexpr (std::is_same_v<Case, CapFace::SymbolCaption>) {
                c.caption = clean(c.caption, TextLimits::name);
            }
        },
        face.value);
    return face;
}

JSONValue toJSON(const LayerKey& key) {
    JSONObject object = key.extras;
    object.insert_or_assign("action", toJSON(key.action));
    if (key.display)
        object.insert_or_assign("display", toJSON(*key.display));
    else
        object.erase("display");
    if (key.caption)
        object.insert_or_assign("caption", JSONValue(*key.caption));
    else
        object.erase("caption");
    return JSONValue(std::move(object));
}

namespace {

// A look from a file may name only plausible symbols and applications.
bool isPlausible(const CapFace& face) {
    if (const auto* symbol = std::get_if<CapFace::Symbol>(&face.value))
        return LayerNames::isSymbolName(symbol->name);
    if (const auto* symbol = std::get_if<CapFace::SymbolCaption>(&face.value))
        return LayerNames::isSymbolName(symbol->symbol);
    if (const auto* icon = std::get_if<CapFace::AppIcon>(&face.value))
        return LayerNames::isBundleID(icon->bundleID);
    return true;
}

}  // namespace

std::expected<LayerKey, LayerKeyError> layerKeyFromJSON(const JSONValue& json, int& removed) {
    if (!json.isObject())
        return std::unexpected(LayerError::badKey());
    JSONObjectReader reader(json);
    const JSONValue* actionJSON = reader.member("action");
    if (actionJSON == nullptr)
        return std::unexpected(LayerError::badKey());
    auto action = layerActionFromJSON(*actionJSON, removed);
    if (!action)
        return std::unexpected(action.error());

    std::optional<CapFace> display;
    if (const JSONValue* member = reader.present("display")) {
        auto face = capFaceFromJSON(*member);
        if (!face)
            return std::unexpected(face.error());
        if (!isPlausible(*face))
            return std::unexpected(LayerError::badKey());
        display = LayerKey::limited(std::move(*face), [&removed](const std::string& text, int limit) {
            return layersdetail::cleaned(text, limit, removed);
        });
    }

    std::optional<std::string> caption;
    if (const JSONValue* member = reader.member("caption")) {
        if (const std::string* text = member->asString())
            caption = layersdetail::cleaned(*text, TextLimits::name, removed);
    }

    return LayerKey{std::move(*action), std::move(display), std::move(caption), reader.extras()};
}

std::expected<LayerKey, LayerKeyError> layerKeyFromJSON(const JSONValue& json) {
    int removed = 0;
    return layerKeyFromJSON(json, removed);
}

}  // namespace orvanta

std::size_t std::hash<orvanta::LayerKey>::operator()(const orvanta::LayerKey& key) const noexcept {
    using orvanta::layersdetail::combine;
    std::size_t seed = std::hash<orvanta::LayerAction>{}(key.action);
    seed = combine(seed, key.display ? std::hash<orvanta::CapFace>{}(*key.display) + 1 : 0);
    seed = combine(seed, key.caption ? std::hash<std::string>{}(*key.caption) + 1 : 0);
    return combine(seed, orvanta::layersdetail::hashObject(key.extras));
}
