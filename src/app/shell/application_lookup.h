#pragma once
#include <QImage>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/shell/front_app_tracker.h"
#include "system/desktop/desktop_entries.h"

namespace orvanta {

// The application a window belongs to: the desktop entry its launcher recorded in the process's
// environment, else the entry its WM_CLASS or program names, else the bare WM_CLASS. Nothing when the
// window names neither a class nor a process. `procRoot` is where processes are listed.
std::optional<FrontApp> lookUpApplication(const DesktopEntries& entries, const ActiveWindow& window,
                                          const std::string& procRoot = "/proc");

// Where an application is installed and what its icon looks like, by identifier, each asked of the
// system once and remembered (a "not installed" answer too), so that drawing layer faces and checking
// layer actions never reads the desktop entries twice. An application is forgotten when it starts or
// quits, and when the layers stop naming it. Main thread only.
class AppLookup final {
public:
    // The desktop entry file of an application, none when it is not installed.
    using URLReader = std::function<std::optional<std::filesystem::path>(const std::string& bundleID)>;
    // The icon of an application, given its identifier and desktop entry; called on the main thread.
    using IconReader = std::function<std::optional<QImage>(const std::string& bundleID,
                                                           const std::optional<std::filesystem::path>&)>;

    // The size icons are read at, in pixels.
    static constexpr int iconSize = 128;

    AppLookup(URLReader appURL, IconReader readIcon);

    std::optional<std::filesystem::path> url(const std::string& bundleID);
    std::optional<QImage> icon(const std::string& bundleID);
    bool isInstalled(const std::string& bundleID) { return url(bundleID).has_value(); }

    void forget(const std::vector<std::string>& bundleIDs);
    void forget(const std::set<std::string>& bundleIDs);
    void forget();
    // An application started or quit; none when it is not known which: everything is forgotten.
    void applicationLaunchedOrQuit(const std::optional<std::string>& bundleID);

    // The desktop entry of an installed application, from the application folders; the live URL reader.
    static std::optional<std::filesystem::path> liveURL(const std::string& bundleID);
    // The icon its desktop entry names, through the icon theme (or the file it names); the live icon
    // reader.
    static std::optional<QImage> liveIcon(const std::string& bundleID,
                                          const std::optional<std::filesystem::path>& entry);

private:
    URLReader appURL_;
    IconReader readIcon_;
    std::map<std::string, std::optional<std::filesystem::path>> urls_;
    std::map<std::string, std::optional<QImage>> icons_;
};

}  // namespace orvanta
