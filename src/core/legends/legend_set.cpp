#include "core/legends/legend_set.h"

namespace orvanta {

bool LegendSet::operator==(const LegendSet& other) const {
    if (legends != other.legends || sourceName != other.sourceName || command != other.command ||
        altGr != other.altGr || composeKeys != other.composeKeys) {
        return false;
    }
    if (!typing || !other.typing) {
        return !typing && !other.typing;
    }
    return typing->identity() == other.typing->identity();
}

}  // namespace orvanta
