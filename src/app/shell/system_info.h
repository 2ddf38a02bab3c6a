#pragma once
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

namespace orvanta {

namespace SystemInfo {

// The kind of every power source of the machine: "InternalBattery" for a battery that powers the
// machine itself (not a mouse's or a headset's), "AC Power" for mains, "UPS Power" for a UPS.
// `root` is the kernel's list of power supplies.
std::vector<std::string> livePowerSourceTypes(const std::string& root = "/sys/class/power_supply");

// A laptop has a battery of its own. Asked once at launch.
bool isLaptop(const std::vector<std::string>& powerSourceTypes);

}  // namespace SystemInfo

// Hands a verified installer package to the desktop's default handler for its type (a software
// centre or package installer); `completion` gets, on the main thread, whether it was opened.
void openInInstaller(const QUrl& package, std::function<void(bool)> completion,
                     std::function<bool(const QUrl&)> open = {});

}  // namespace orvanta
