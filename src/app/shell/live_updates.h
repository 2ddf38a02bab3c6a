#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "updates/curl_update_transport.h"
#include "updates/update_controller.h"

namespace orvanta {

class AppPreferencesStore;

// The program's updater: checks run on a thread of their own against the update host only, wake-ups
// on a timer of the wall clock, and a ready package is read once, verified, copied into a private folder
// of the runtime folder and that copy handed to the desktop's handler for Debian packages. The copy is
// removed when the handler did not open it or a later install replaces it, and copies an earlier run
// left are removed at start. Each check has a cancel of its own, set when its thread is asked to stop;
// once the program ends no check starts. Main thread only.
// `transport` makes the transport of one check from that check's cancel; none: the live transport to
// the update host (tests give one of their own).
using UpdateTransportMaker = std::function<std::shared_ptr<UpdateTransport>(CurlUpdateTransport::Cancel)>;
std::shared_ptr<UpdateController> makeLiveUpdateController(AppPreferencesStore& preferences,
                                                           UserDefaults& defaults, int64_t currentBuild,
                                                           std::string currentVersion,
                                                           std::function<void()> beforeInstall,
                                                           UpdateTransportMaker transport = {});

// This system's distribution and release from os-release's ID and VERSION_ID ("debian", "12" being
// 12.0.0); 0.0.0 and no distribution when they cannot be read.
OperatingSystemVersion liveSystemVersion(const std::filesystem::path& osRelease = "/etc/os-release");

}  // namespace orvanta
