#include "app/shell/placement_slots.h"

namespace orvanta {

void PlacementSlots::setFollowed(const std::optional<std::string>& displayID) {
    if (displayID)
        follow_ = PlacementOverride{*displayID, std::nullopt, std::nullopt};
    else
        follow_.reset();
    push();
}

void PlacementSlots::setAutomation(const std::optional<PlacementOverride>& placement) {
    automation_ = placement;
    push();
}

std::optional<PlacementOverride> PlacementSlots::merged() const {
    if (!automation_)
        return follow_;
    if (!follow_)
        return automation_;
    return automation_->layered(follow_);
}

void PlacementSlots::push() const {
    const auto placement = merged();
    for (const Target& target : targets_)
        if (target)
            target(placement);
}

}  // namespace orvanta
