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

void AutoShow::recordingChanged(bool on) {
    if (on == recording) {
        return;
    }
    recording = on;
    dismissedRecording = false;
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
    if (settings.showWhenRecording && recording && !dismissedRecording) {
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
        if (settings.showWhenRecording && recording) {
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
