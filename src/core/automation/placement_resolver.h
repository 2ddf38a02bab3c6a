#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "core/automation/automation_command.h"
#include "core/overlay/overlay_placement.h"

namespace orvanta {

// Turns where and how wide a showing asks for into a placement laid over the stored one: the display,
// the board's position on it and the key size that gives the asked width.
namespace PlacementResolver {

inline constexpr double minUnit = 26;
inline constexpr double maxUnit = 64;

struct Screens {
    std::span<const DisplayInfo> displays;
    std::map<std::string, std::string> names;  // display id to the screen's name
    std::map<std::string, uint32_t> numbers;   // display id to the screen's number
    std::optional<std::string> current;        // the display the board is on now
};

std::optional<PlacementOverride> override(const ShowOptions& options, ScreenSize boardSize, double unitNow,
                                          const Screens& screens);
const DisplayInfo* display(const std::optional<ScreenRequest>& request, const Screens& screens);

}  // namespace PlacementResolver

}  // namespace orvanta
