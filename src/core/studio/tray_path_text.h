#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

struct TrayPathPoint {
    double x = 0;
    double y = 0;
    bool operator==(const TrayPathPoint&) const = default;
};

// The small path language of the tray's waveform art: "M x y" moves, "h dx…" steps across, "l dx dy…"
// steps by pairs; numbers part at spaces, commas and minus signs, and any other command is skipped with
// its numbers. Coordinates are points in the art's 64 × 42 box, y downwards.
namespace TrayPathText {

// The points a path text visits, in order.
std::vector<TrayPathPoint> points(std::string_view text);
// Every sound pack's waveform text, by pack id.
const std::vector<std::pair<std::string, std::string>>& waveforms();
// The waveform text of a pack; the flat "off" line for none or an unknown pack.
std::string waveform(const std::optional<std::string>& id);

}  // namespace TrayPathText
}  // namespace orvanta
