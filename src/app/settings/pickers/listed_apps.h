#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/app_candidate.h"
#include "core/settings/app_ref.h"

namespace orvanta {

// Where the applications of a settings list are now: installed here, only on another drive (a mounted
// volume), or missing (in neither map). A list outlives its applications, so every row asks this value
// for its icon, name and grey note.
struct ListedApps {
    std::map<std::string, AppCandidate> installed;
    std::map<std::string, AppCandidate> otherDrive;

    using Known = std::function<std::optional<AppCandidate>(const std::string& bundleID)>;
    // The desktop entry of an application with that identifier, as the system finds it.
    using Locate = std::function<std::optional<std::string>(const std::string& bundleID)>;

    // A known application counts as installed wherever it lies; a located one by its path: under a
    // mount folder of removable drives it is on another drive, in a trash folder it is missing.
    static ListedApps find(const std::vector<AppRef>& apps, const Known& known, const Locate& locate);

    const AppCandidate* installedApp(const AppRef& ref) const;
    // "On another drive", "Not installed", or none for an installed application.
    std::optional<std::string> note(const AppRef& ref) const;
    // An application just added through a list: present at once, before the next resolution.
    void added(const AppCandidate& app) { installed.insert_or_assign(app.bundleID, app); }

    bool operator==(const ListedApps&) const = default;
};

}  // namespace orvanta
