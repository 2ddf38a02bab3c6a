#pragma once
#include <string_view>
#include <vector>

#include <QStringList>

namespace orvanta {

// Why this process was started: opened by the person, at login, by a link or document, or by the
// update installer.
enum class LaunchReason { opened, loginItem, link, installer };

std::string_view caseName(LaunchReason reason);

namespace LaunchReasons {
// The argument with which the update installer starts the new copy.
inline constexpr std::string_view installerFlag = "--opened-by-installer";
// The argument the login item's autostart entry starts the program with.
inline constexpr std::string_view loginItemFlag = "--opened-at-login";

// `arguments` without the program path. Queued links win, then the installer, then the login item.
LaunchReason from(const QStringList& arguments, bool hasPendingLinks);
}  // namespace LaunchReasons

}  // namespace orvanta
