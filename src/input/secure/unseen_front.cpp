#include "input/secure/unseen_front.h"

#include <array>

#include "system/files/process_maps.h"

namespace orvanta {

namespace {

constexpr std::array<std::string_view, 4> bridges{"/libatk-bridge-2.0.so", "/libgtk-4.so", "/libQt5Gui.so",
                                                  "/libQt6Gui.so"};

}  // namespace

std::optional<UnseenReason> unseenReason(const FrontFacts& facts) {
    if (!facts.onBus)
        return facts.holdsBridge ? std::optional(UnseenReason::notOnBus) : std::nullopt;
    if (facts.pagesOnRequest && !facts.contentShown)
        return UnseenReason::pageUnread;
    return std::nullopt;
}

bool mapsHoldBridge(std::string_view maps) {
    for (std::string_view bridge : bridges)
        if (mapsName(maps, bridge))
            return true;
    return false;
}

bool processHoldsBridge(int32_t pid, const std::string& procRoot) {
    const auto maps = readProcessMaps(pid, procRoot);
    return maps && mapsHoldBridge(*maps);
}

}  // namespace orvanta
