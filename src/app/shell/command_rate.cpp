#include "app/shell/command_rate.h"

#include <algorithm>

namespace orvanta {

CommandRate::Admission CommandRate::admit(double now) {
    std::erase_if(taken_, [now](double at) { return now - at >= 1.0; });
    if (static_cast<int>(taken_.size()) < perSecond_) {
        taken_.push_back(now);
        return {true, false};
    }
    const bool floodStart = !lastDrop_ || now - *lastDrop_ >= 1.0;
    lastDrop_ = now;
    return {false, floodStart};
}

}  // namespace orvanta
