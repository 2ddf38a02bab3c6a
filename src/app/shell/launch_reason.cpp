#include "app/shell/launch_reason.h"

namespace orvanta {

std::string_view caseName(LaunchReason reason) {
    switch (reason) {
        case LaunchReason::opened:
            return "opened";
        case LaunchReason::loginItem:
            return "loginItem";
        case LaunchReason::link:
            return "link";
        case LaunchReason::installer:
            return "installer";
    }
    return "opened";
}

namespace LaunchReasons {

LaunchReason from(const QStringList& arguments, bool hasPendingLinks) {
    if (hasPendingLinks)
        return LaunchReason::link;
    const auto has = [&](std::string_view flag) {
        return arguments.contains(QString::fromUtf8(flag.data(), static_cast<qsizetype>(flag.size())));
    };
    if (has(installerFlag))
        return LaunchReason::installer;
    if (has(loginItemFlag))
        return LaunchReason::loginItem;
    return LaunchReason::opened;
}

}  // namespace LaunchReasons
}  // namespace orvanta
