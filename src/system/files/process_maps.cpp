#include "system/files/process_maps.h"

#include "system/files/regular_file.h"

namespace orvanta {

std::optional<std::string> readProcessMaps(int32_t pid, const std::string& procRoot) {
    if (pid <= 0)
        return std::nullopt;
    // A browser's map is some thousand lines, a few hundred kilobytes: the bound lies far above it.
    constexpr std::size_t mapsLimit = 16 * 1024 * 1024;
    auto maps = readRegularFile(procRoot + "/" + std::to_string(pid) + "/maps", mapsLimit);
    if (!maps)
        return std::nullopt;
    return std::move(*maps);
}

bool mapsName(std::string_view maps, std::string_view part) {
    return maps.find(part) != std::string_view::npos;
}

}  // namespace orvanta
