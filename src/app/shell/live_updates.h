#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "updates/update_controller.h"

namespace orvanta {

class AppPreferencesStore;

// The program's updater: checks run on a thread of their own against the update host only, wake-ups
// on the main loop's timers, and a ready package is read once, verified, copied into a private folder
// and that copy handed to the desktop's handler for Debian packages. Main thread only.
std::shared_ptr<UpdateController> makeLiveUpdateController(AppPreferencesStore& preferences,
                                                           UserDefaults& defaults, int64_t currentBuild,
                                                           std::string currentVersion,
                                                           std::function<void()> beforeInstall);

// This system's release from os-release's VERSION_ID ("12" is 12.0.0); 0.0.0 when it cannot be read.
OperatingSystemVersion liveSystemVersion(const std::filesystem::path& osRelease = "/etc/os-release");

}  // namespace orvanta
