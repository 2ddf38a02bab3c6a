#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// What a process has mapped (`procRoot`/PID/maps), read through the one bounded reader; none when it
// cannot be read (the process is gone, or is another user's).
std::optional<std::string> readProcessMaps(int32_t pid, const std::string& procRoot = "/proc");

// Whether a map names a file whose path holds `part` ("/libgtk-4.so" matches every version of it).
bool mapsName(std::string_view maps, std::string_view part);

}  // namespace orvanta
