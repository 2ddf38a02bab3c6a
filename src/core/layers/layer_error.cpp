#include "core/layers/layer_error.h"

namespace orvanta {

std::string_view caseName(LayerError::Kind kind) {
    switch (kind) {
        case LayerError::Kind::unsupportedVersion:
            return "unsupportedVersion";
        case LayerError::Kind::notJSON:
            return "notJSON";
        case LayerError::Kind::notLayers:
            return "notLayers";
        case LayerError::Kind::tooLarge:
            return "tooLarge";
        case LayerError::Kind::badLayer:
            return "badLayer";
        case LayerError::Kind::badKey:
            return "badKey";
        case LayerError::Kind::badAction:
            break;
    }
    return "badAction";
}

}  // namespace orvanta
