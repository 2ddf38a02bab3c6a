#pragma once
// Helpers shared by the readers of layers, keys and actions.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "core/keys/text_limits.h"
#include "core/layers/layer_text.h"

namespace orvanta::layersdetail {

// The text cleaned and cut to limit characters, with what the cleaning removed added to removed.
inline std::string cleaned(std::string_view text, int limit, int& removed) {
    LayerText::Cleaned clean = LayerText::clean(text);
    removed += clean.removed;
    return TextLimits::cut(clean.text, limit);
}

inline std::size_t combine(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

inline std::size_t hashObject(const JSONObject& object) {
    std::size_t seed = object.size();
    for (const auto& [key, value] : object)
        seed = combine(combine(seed, std::hash<std::string>{}(key)), value.hash());
    return seed;
}

}  // namespace orvanta::layersdetail
