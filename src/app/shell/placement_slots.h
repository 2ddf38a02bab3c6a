#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/overlay_placement.h"

namespace orvanta {

// Two temporary placements laid over the stored one: the display the follower follows, and what
// automation asked for one showing. Their merge goes to the board and the pill. Main thread only.
class PlacementSlots final {
public:
    using Target = std::function<void(const std::optional<PlacementOverride>&)>;

    // Each target is told the merged placement after every change; board first, then pill.
    explicit PlacementSlots(std::vector<Target> targets) : targets_(std::move(targets)) {}

    void setFollowed(const std::optional<std::string>& displayID);
    void setAutomation(const std::optional<PlacementOverride>& placement);

    const std::optional<PlacementOverride>& follow() const { return follow_; }
    const std::optional<PlacementOverride>& automation() const { return automation_; }
    // Automation's fields where it has them, the followed display's otherwise.
    std::optional<PlacementOverride> merged() const;

private:
    void push() const;

    std::vector<Target> targets_;
    std::optional<PlacementOverride> follow_;
    std::optional<PlacementOverride> automation_;
};

}  // namespace orvanta
