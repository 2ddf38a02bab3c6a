#pragma once
#include <cstdint>
#include <vector>

#include "core/json/json_value.h"
#include "core/layers/layer.h"

namespace orvanta {

// A set of layers as one file holds it: the layers file in the support folder, an exported layer
// document, the one-layer file of a deleted layer. What could not be taken is kept to be written back.
struct LayerFile {
    int64_t version = 1;        // as the file declared it, at least 1
    std::vector<Layer> layers;  // in file order, with distinct ids
    // Entries of "layers" that could not be read or repeat an id, in file order; written after the layers.
    JSONArray unparsed;
    // Top-level members other than "version" and "layers".
    JSONObject extras;
    // How many unreadable entries came from a file of another version, so may be a newer version's.
    int unparsedFromNewer = 0;

    bool operator==(const LayerFile&) const = default;
};

}  // namespace orvanta
