#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/layers/layer.h"
#include "core/layers/layer_error.h"
#include "core/layers/layer_file.h"

namespace orvanta {

// The one JSON format of every set of layers: {"version": 1, "layers": [...]}.
namespace LayerCodec {

inline constexpr int64_t currentVersion = 1;
// Larger files are refused before any parsing.
inline constexpr std::size_t maxFileBytes = JSONValue::maxDocumentBytes;
inline constexpr std::string_view fileExtension = "orvantalayer";

struct Decoded {
    std::vector<Layer> layers;
    int skipped = 0;  // entries set aside

    bool operator==(const Decoded&) const = default;
};

// Refuses with tooLarge, notJSON, unsupportedVersion or notLayers, and never with a partial file; a
// layer entry that cannot be read or repeats an id is set aside instead.
std::expected<LayerFile, LayerError> decodeFile(std::string_view bytes);
std::expected<Decoded, LayerError> decode(std::string_view bytes);

// Pretty-printed with sorted keys and "/" unescaped; set-aside entries follow the layers.
std::expected<std::string, JSONError> encode(const LayerFile& file);
// A version-1 file holding exactly these layers.
std::expected<std::string, JSONError> encode(std::span<const Layer> layers);

}  // namespace LayerCodec
}  // namespace orvanta
