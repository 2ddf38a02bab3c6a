#include "app/settings/pickers/listed_apps.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "app/presentation/presentation_copy.h"

namespace orvanta {

namespace {

// Where the desktop mounts other drives, and the trash folders of the home folder and of drives.
constexpr std::array<std::string_view, 3> otherDrivePrefixes{"/media/", "/run/media/", "/mnt/"};
constexpr std::array<std::string_view, 3> trashMarkers{"/.local/share/Trash/", "/.Trash/", "/.Trash-"};

bool inTrash(std::string_view path) {
    for (std::string_view marker : trashMarkers)
        if (path.find(marker) != std::string_view::npos)
            return true;
    return false;
}

bool onOtherDrive(std::string_view path) {
    for (std::string_view prefix : otherDrivePrefixes)
        if (path.starts_with(prefix))
            return true;
    return false;
}

}  // namespace

ListedApps ListedApps::find(const std::vector<AppRef>& apps, const Known& known, const Locate& locate) {
    ListedApps found;
    for (const AppRef& ref : apps) {
        if (found.installed.contains(ref.bundleID) || found.otherDrive.contains(ref.bundleID))
            continue;
        if (auto candidate = known ? known(ref.bundleID) : std::nullopt) {
            found.installed.insert_or_assign(ref.bundleID, *candidate);
            continue;
        }
        const auto located = locate ? locate(ref.bundleID) : std::nullopt;
        if (!located)
            continue;
        const AppCandidate candidate{ref.bundleID, ref.name, *located, std::nullopt};
        const std::string path = std::filesystem::path(*located).lexically_normal().string();
        if (inTrash(path))
            continue;
        if (onOtherDrive(path))
            found.otherDrive.insert_or_assign(ref.bundleID, candidate);
        else
            found.installed.insert_or_assign(ref.bundleID, candidate);
    }
    return found;
}

const AppCandidate* ListedApps::installedApp(const AppRef& ref) const {
    const auto entry = installed.find(ref.bundleID);
    return entry == installed.end() ? nullptr : &entry->second;
}

std::optional<std::string> ListedApps::note(const AppRef& ref) const {
    if (installed.contains(ref.bundleID))
        return std::nullopt;
    if (otherDrive.contains(ref.bundleID))
        return std::string(PresentationCopy::AppList::onAnotherDrive);
    return std::string(PresentationCopy::AppList::notInstalled);
}

}  // namespace orvanta
