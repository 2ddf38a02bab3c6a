#include "core/layers/layer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/json/json_object_reader.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_names.h"
#include "core/layers/layer_reading.h"
#include "core/text/unicode.h"

namespace orvanta {
namespace {

constexpr double maxRemovedCharacters = 2'000'000;
constexpr double maxLeftOutKeys = 100'000;

int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, 0, std::numeric_limits<int>::max()));
}

bool isBlank(std::string_view text) {
    const std::u32string scalars = unicode::decodeUTF8(text);
    return std::all_of(scalars.begin(), scalars.end(), [](char32_t c) { return unicode::isWhiteSpace(c); });
}

// A finite number above 0, capped and truncated toward zero; anything else gives 0.
int positiveCount(const JSONValue* member, double cap) {
    const JSONNumber* number = member == nullptr ? nullptr : member->asNumber();
    if (number == nullptr || !number->isFinite() || !(number->value() > 0))
        return 0;
    return static_cast<int>(std::trunc(std::min(number->value(), cap)));
}

}  // namespace

std::string_view rawValue(LayerKind kind) {
    return kind == LayerKind::apps ? "apps" : "custom";
}

std::optional<LayerKind> layerKindFromRawValue(std::string_view text) {
    if (text == "custom")
        return LayerKind::custom;
    if (text == "apps")
        return LayerKind::apps;
    return std::nullopt;
}

JSONValue toJSON(LayerKind kind) {
    return JSONValue(rawValue(kind));
}

std::expected<LayerKind, DecodeError> layerKindFromJSON(const JSONValue& json) {
    const std::string* text = json.asString();
    if (text == nullptr)
        return std::unexpected(
            DecodeError{DecodeError::Kind::typeMismatch, {}, "Expected a layer kind text"});
    if (auto kind = layerKindFromRawValue(*text))
        return *kind;
    return std::unexpected(
        DecodeError{DecodeError::Kind::dataCorrupted, {}, "No layer kind is named \"" + *text + "\""});
}

double Layer::defaultHoldDelay(LayerKind kind) {
    return kind == LayerKind::apps ? appsHoldDelay : customHoldDelay;
}

double Layer::cleanDelay(double seconds, LayerKind kind) {
    if (!std::isfinite(seconds) || seconds < 0)
        return defaultHoldDelay(kind);
    // Adding zero turns -0 into 0, so equal delays are also written alike.
    return std::min(seconds, maxHoldDelay) + 0.0;
}

Layer::Layer(UUID id, std::string name, bool enabled, LayerKind kind, LayerTrigger trigger,
             std::optional<double> holdDelay, std::optional<std::string> appScope,
             std::optional<FillMode> fill, std::map<KeyID, LayerKey> keys, JSONObject extras,
             bool needsReview, int removedCharacters, int leftOutKeys)
    : id(id),
      name(std::move(name)),
      trigger(std::move(trigger)),
      appScope(std::move(appScope)),
      keys(std::move(keys)),
      extras(std::move(extras)),
      needsReview(needsReview),
      removedCharacters(std::max(removedCharacters, 0)),
      leftOutKeys(std::max(leftOutKeys, 0)),
      enabled_(enabled),
      kind_(kind),
      holdDelay_(cleanDelay(holdDelay.value_or(defaultHoldDelay(kind)), kind)),
      fill_(fill) {}

void Layer::setEnabled(bool enabled) {
    enabled_ = enabled;
    extras.erase("enabled");
}

void Layer::setKind(LayerKind kind) {
    kind_ = kind;
    extras.erase("kind");
}

void Layer::setHoldDelay(double seconds) {
    holdDelay_ = cleanDelay(seconds, kind_);
    extras.erase("holdDelay");
}

void Layer::setFill(std::optional<FillMode> fill) {
    fill_ = fill;
    extras.erase("fill");
}

LayerArming Layer::arming() const {
    return LayerArming{id, trigger, holdDelay_};
}

void Layer::dropUnknownParts() {
    if (auto kept = extras.find("keys"); kept != extras.end()) {
        if (const JSONObject* entries = kept->second.asObject())
            leftOutKeys = saturatingAdd(leftOutKeys, static_cast<int>(std::min<std::size_t>(
                                                         entries->size(), std::numeric_limits<int>::max())));
    }
    extras.clear();
    for (auto& [key, layerKey] : keys)
        layerKey.extras.clear();
}

JSONValue toJSON(const Layer& layer) {
    JSONObject object = layer.extras;
    const auto keepOr = [&object](std::string_view key, JSONValue value) {
        if (object.find(key) == object.end())
            object.emplace(std::string(key), std::move(value));
    };
    object.insert_or_assign("id", JSONValue(layer.id.string()));
    object.insert_or_assign("name", JSONValue(layer.name));
    keepOr("enabled", JSONValue(layer.enabled()));
    keepOr("kind", toJSON(layer.kind()));
    object.insert_or_assign("trigger", toJSON(layer.trigger));
    keepOr("holdDelay", JSONValue(layer.holdDelay()));
    object.insert_or_assign("appScope", layer.appScope ? JSONValue(*layer.appScope) : JSONValue());
    if (layer.needsReview) {
        object.insert_or_assign("needsReview", JSONValue(true));
        if (layer.removedCharacters > 0)
            object.insert_or_assign("removedCharacters", JSONValue(layer.removedCharacters));
        else
            object.erase("removedCharacters");
        if (layer.leftOutKeys > 0)
            object.insert_or_assign("leftOutKeys", JSONValue(layer.leftOutKeys));
        else
            object.erase("leftOutKeys");
    } else {
        object.erase("needsReview");
        object.erase("removedCharacters");
        object.erase("leftOutKeys");
    }
    if (layer.fill())
        object.insert_or_assign("fill", JSONValue(rawValue(*layer.fill())));

    // Key entries this version could not read go back out beside the keys it did read.
    const auto keptKeys = object.find("keys");
    const JSONValue* kept = keptKeys == object.end() ? nullptr : &keptKeys->second;
    JSONObject keys;
    if (kept != nullptr && kept->isObject())
        keys = *kept->asObject();
    for (const auto& [key, layerKey] : layer.keys)
        keys.insert_or_assign(std::string(rawValue(key)), toJSON(layerKey));
    if (!(keys.empty() && kept != nullptr && !kept->isObject()))
        object.insert_or_assign("keys", JSONValue(std::move(keys)));
    return JSONValue(std::move(object));
}

std::expected<Layer, LayerError> layerFromJSON(const JSONValue& json) {
    if (!json.isObject())
        return std::unexpected(LayerError::badLayer());
    JSONObjectReader reader(json);
    JSONObject kept;
    int removed = 0;

    const JSONValue* idJSON = reader.member("id");
    const std::string* idText = idJSON == nullptr ? nullptr : idJSON->asString();
    const std::optional<UUID> id = idText == nullptr ? std::nullopt : UUID::parse(*idText);
    if (!id)
        return std::unexpected(LayerError::badLayer());

    const JSONValue* triggerJSON = reader.member("trigger");
    if (triggerJSON == nullptr)
        return std::unexpected(LayerError::badLayer());
    auto trigger = layerTriggerFromJSON(*triggerJSON);
    if (!trigger || trigger->parts().empty())
        return std::unexpected(LayerError::badLayer());

    LayerKind kind = LayerKind::custom;
    if (const JSONValue* member = reader.present("kind")) {
        const std::string* text = member->asString();
        const std::optional<LayerKind> named = text == nullptr ? std::nullopt : layerKindFromRawValue(*text);
        if (named)
            kind = *named;
        else
            kept.emplace("kind", *member);
    }

    std::string name;
    if (const JSONValue* member = reader.member("name")) {
        if (const std::string* text = member->asString())
            name = layersdetail::cleaned(*text, TextLimits::layerName, removed);
    }
    if (isBlank(name))
        name = "Layer";

    std::optional<double> holdDelay;
    if (const JSONValue* member = reader.present("holdDelay")) {
        if (const JSONNumber* number = member->asNumber())
            holdDelay = number->value();
        else
            kept.emplace("holdDelay", *member);
    }

    std::optional<FillMode> fill;
    if (const JSONValue* member = reader.present("fill")) {
        const std::string* text = member->asString();
        fill = text == nullptr ? std::nullopt : fillModeFromRawValue(*text);
        if (!fill)
            kept.emplace("fill", *member);
    }

    std::optional<std::string> appScope;
    if (const JSONValue* member = reader.present("appScope")) {
        const std::string* text = member->asString();
        if (text == nullptr || (!text->empty() && !LayerNames::isBundleID(*text)))
            return std::unexpected(LayerError::badLayer());
        if (!text->empty())
            appScope = *text;
    }

    bool enabled = false;
    if (const JSONValue* member = reader.present("enabled")) {
        if (const std::optional<bool> truth = member->asBool())
            enabled = *truth;
        else
            kept.emplace("enabled", *member);
    }

    bool needsReview = false;
    if (const JSONValue* member = reader.present("needsReview")) {
        // A review flag that cannot be read errs on the side of review.
        needsReview = member->asBool().value_or(true);
    }
    if (needsReview)
        enabled = false;

    removed = saturatingAdd(removed, positiveCount(reader.member("removedCharacters"), maxRemovedCharacters));
    const int leftOutKeys = positiveCount(reader.member("leftOutKeys"), maxLeftOutKeys);

    std::map<KeyID, LayerKey> keys;
    JSONObject unreadKeys;
    if (const JSONValue* member = reader.present("keys")) {
        if (const JSONObject* entries = member->asObject()) {
            for (const auto& [entryName, value] : *entries) {
                const std::optional<KeyID> key = keyIDFromName(entryName);
                int keyRemoved = 0;
                auto layerKey =
                    key ? layerKeyFromJSON(value, keyRemoved)
                        : std::expected<LayerKey, LayerKeyError>(std::unexpected(LayerError::badKey()));
                if (layerKey) {
                    keys.insert_or_assign(*key, std::move(*layerKey));
                    removed = saturatingAdd(removed, keyRemoved);
                } else {
                    unreadKeys.emplace(entryName, value);
                }
            }
        } else {
            kept.emplace("keys", *member);
        }
    }
    if (!unreadKeys.empty())
        kept.insert_or_assign("keys", JSONValue(std::move(unreadKeys)));

    JSONObject extras = reader.extras();
    extras.merge(kept);

    const double delay = holdDelay.value_or(Layer::defaultHoldDelay(kind));
    return Layer(*id, std::move(name), enabled, kind, std::move(*trigger), delay, std::move(appScope), fill,
                 std::move(keys), std::move(extras), needsReview, removed, leftOutKeys);
}

}  // namespace orvanta

std::size_t std::hash<orvanta::Layer>::operator()(const orvanta::Layer& layer) const noexcept {
    using orvanta::layersdetail::combine;
    std::size_t seed = std::hash<orvanta::UUID>{}(layer.id);
    seed = combine(seed, std::hash<std::string>{}(layer.name));
    seed = combine(seed, layer.enabled());
    seed = combine(seed, static_cast<std::size_t>(layer.kind()));
    seed = combine(seed, std::hash<orvanta::LayerTrigger>{}(layer.trigger));
    seed = combine(seed, std::hash<double>{}(layer.holdDelay()));
    seed = combine(seed, layer.appScope ? std::hash<std::string>{}(*layer.appScope) + 1 : 0);
    seed = combine(seed, layer.fill() ? static_cast<std::size_t>(*layer.fill()) + 1 : 0);
    for (const auto& [key, layerKey] : layer.keys)
        seed = combine(combine(seed, orvanta::ordinal(key)), std::hash<orvanta::LayerKey>{}(layerKey));
    seed = combine(seed, orvanta::layersdetail::hashObject(layer.extras));
    seed = combine(seed, layer.needsReview);
    seed = combine(seed, static_cast<std::size_t>(layer.removedCharacters));
    return combine(seed, static_cast<std::size_t>(layer.leftOutKeys));
}
