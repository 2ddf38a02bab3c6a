#pragma once
#include <cstdint>
#include <string>

#include "core/shortcuts/harvested_table.h"
#include "shortcuts/menu_harvester.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {

// How an application's menus are read for the shortcut book: reads until two agree, at most five,
// 0.15 s apart, two seconds for all together; each read gets the time left.
namespace LiveMenuReader {

constexpr int maxReads = 5;
constexpr double pause = 0.15;
constexpr double budget = 2.0;

// On the accessibility bus thread only. While pausing between reads the bus's events are dispatched,
// so other listeners on the thread are not held up for the whole reading.
ShortcutTable read(AccessibilityBus& bus, int32_t pid, const std::string& bundleID,
                   const std::string& appName, HarvestTrace* trace = nullptr);

// Whether the process is a GTK 2 program without the toolkit's accessibility bridge loaded: its menus
// never reach the bus until it is started with the bridge (GTK_MODULES=gail:atk-bridge). Read from the
// libraries the process has mapped under `procRoot`.
bool lacksGtk2Bridge(int32_t pid, const std::string& procRoot = "/proc");

// Seconds of a steady clock, for deadlines; and of the wall clock, for dating tables.
double steadySeconds();
double wallSeconds();

}  // namespace LiveMenuReader
}  // namespace orvanta
