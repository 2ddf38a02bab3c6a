#include "shortcuts/live_menu_reader.h"

#include <chrono>

#include "system/files/process_maps.h"

namespace orvanta::LiveMenuReader {

bool lacksGtk2Bridge(int32_t pid, const std::string& procRoot) {
    const auto maps = readProcessMaps(pid, procRoot);
    return maps && mapsName(*maps, "/libgtk-x11-2.0.so") &&
           !mapsName(*maps, "/gtk-2.0/modules/libatk-bridge.so");
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ShortcutTable read(AccessibilityBus& bus, int32_t pid, const std::string& bundleID,
                   const std::string& appName, HarvestTrace* trace) {
    if (!bus.connect()) {
        if (trace != nullptr)
            trace->fail({}, "AXMenuBar", AXError::apiDisabled);
        return ShortcutTable(bundleID, appName, {}, wallSeconds(), 0, false, 1, true);
    }
    const MenuHarvester::Clock clock = steadySeconds;
    return MenuHarvester::harvestSettled(
        bundleID, appName,
        [&](double timeLeft) {
            auto app = openAtspiApplication(bus.link(), pid);
            return MenuHarvester::harvest(*app, bundleID, appName, MenuHarvester::Budget::limited(timeLeft),
                                          wallSeconds(), clock, trace);
        },
        maxReads, pause, budget, clock, [&](double seconds) { bus.pump(seconds); }, wallSeconds());
}

}  // namespace orvanta::LiveMenuReader
