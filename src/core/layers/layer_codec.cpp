#include "core/layers/layer_codec.h"
#include "core/json/json_object_reader.h"

#include <unordered_set>

namespace orvanta::LayerCodec {

std::expected<LayerFile, LayerError> decodeFile(std::string_view bytes) {
    if (bytes.size() > maxFileBytes)
        return std::unexpected(LayerError::tooLarge());
    auto parsed = JSONValue::parse(bytes);
    if (!parsed)
        return std::unexpected(LayerError::notJSON());
    if (!parsed->isObject())
        return std::unexpected(LayerError::notJSON());
    JSONObjectReader reader(std::move(*parsed));

    LayerFile file;
    file.version = reader.integer("version", currentVersion);
    if (file.version < 1)
        return std::unexpected(LayerError::unsupportedVersion(file.version));

    const JSONValue* layers = reader.member("layers");
    if (layers == nullptr || !layers->isArray())
        return std::unexpected(LayerError::notLayers());
    const JSONArray& entries = *layers->asArray();
    file.extras = reader.extras();

    std::unordered_set<UUID> taken;
    for (const JSONValue& entry : entries) {
        auto layer = layerFromJSON(entry);
        if (!layer) {
            file.unparsed.push_back(entry);
            if (file.version != currentVersion)
                ++file.unparsedFromNewer;
        } else if (taken.insert(layer->id).second) {
            file.layers.push_back(std::move(*layer));
        } else {
            file.unparsed.push_back(entry);
        }
    }
    return file;
}

std::expected<Decoded, LayerError> decode(std::string_view bytes) {
    auto file = decodeFile(bytes);
    if (!file)
        return std::unexpected(file.error());
    const int skipped = static_cast<int>(file->unparsed.size());
    return Decoded{std::move(file->layers), skipped};
}

std::expected<std::string, JSONError> encode(const LayerFile& file) {
    JSONObject object = file.extras;
    JSONArray layers;
    layers.reserve(file.layers.size() + file.unparsed.size());
    for (const Layer& layer : file.layers)
        layers.push_back(toJSON(layer));
    layers.insert(layers.end(), file.unparsed.begin(), file.unparsed.end());
    object.insert_or_assign("version", JSONValue(file.version));
    object.insert_or_assign("layers", JSONValue(std::move(layers)));
    return JSONValue(std::move(object)).write(JSONStyle::pretty);
}

std::expected<std::string, JSONError> encode(std::span<const Layer> layers) {
    return encode(LayerFile{currentVersion, std::vector<Layer>(layers.begin(), layers.end()), {}, {}, 0});
}

}  // namespace orvanta::LayerCodec
