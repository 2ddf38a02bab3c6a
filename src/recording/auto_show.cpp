#include "recording/auto_show.h"

#include <algorithm>
#include <vector>

namespace orvanta {

namespace {

const AppRef* find(const std::vector<AppRef>& apps, const std::optional<std::string>& bundleID) {
    if (!bundleID) {
        return nullptr;
    }
    const auto found = std::ranges::find(apps, *bundleID, &AppRef::bundleID);
    return found == apps.end() ? nullptr : &*found;
}

}  // namespace

void AutoShow::captureChanged(ScreenCapture now) {
    if (now == capture) {
        return;
    }
    // A recording that starts (also in a recorder that was only open) or a capture that ends undoes the
    // person's hiding; a recording that ends while its recorder stays open starts nothing new.
    if (now > capture || now == ScreenCapture::none) {
        dismissedRecording = false;
    }
    capture = now;
}

void AutoShow::frontAppChanged(const std::optional<std::string>& bundleID) {
    if (bundleID == front) {
        return;
    }
    front = bundleID;
    dismissedApp = false;
    forced = false;
}

const AppRef* AutoShow::blockingEntry() const {
    return find(settings.neverShowIn, front);
}

bool AutoShow::isShown(bool personVisible) const {
    if (blockingEntry() != nullptr && !forced) {
        return false;
    }
    if (personVisible) {
        return true;
    }
    if (settings.showWhenRecording && watched() && !dismissedRecording) {
        return true;
    }
    if (find(settings.showIn, front) != nullptr) {
        return !dismissedApp;
    }
    return false;
}

bool AutoShow::personToggled(bool personVisible) {
    const bool shown = isShown(personVisible);
    if (shown) {
        if (settings.showWhenRecording && watched()) {
            dismissedRecording = true;
        }
        if (find(settings.showIn, front) != nullptr) {
            dismissedApp = true;
        }
        forced = false;
    } else {
        dismissedRecording = false;
        dismissedApp = false;
        if (front && !forced && blockingEntry() != nullptr) {
            forced = true;
        }
    }
    return !shown;
}

}  // namespace orvanta
