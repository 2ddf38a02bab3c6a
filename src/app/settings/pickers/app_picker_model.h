#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

#include "app/settings/pickers/installed_apps.h"
#include "app/settings/pickers/sheet_editor_book.h"
#include "core/settings/app_candidate.h"

namespace orvanta {

// The one model behind every application chooser of the settings window: the applications running
// now, those with a saved cheatsheet or a shortcut pack, and those installed, as titled sections in
// which every application is listed once, with icons read off the main thread and announced in
// batches. Main thread only.
class AppPickerModel final : public std::enable_shared_from_this<AppPickerModel> {
public:
    struct Section {
        std::string title;
        std::vector<AppCandidate> apps;
        bool operator==(const Section&) const = default;
    };
    struct Reading {
        std::function<void(std::function<void()>)> offMain;
        std::function<void(std::function<void()>)> toMain;
    };
    // Defers the redraw signal of arrived icons; the live one waits a tenth of a second.
    using Batching = std::function<void(std::function<void()>)>;

    static constexpr std::string_view running = "Running";
    static constexpr std::string_view withCheatsheet = "With a cheatsheet";
    static constexpr std::string_view installed = "Installed";
    // Shown while an icon is being read.
    static const QImage& placeholder();

    struct Parts {
        std::function<std::vector<AppCandidate>()> running;
        std::shared_ptr<InstalledApps> installed;
        SheetEditorBook* book = nullptr;
        // Reads one application's icon; called only through `reading.offMain`.
        std::function<QImage(const AppCandidate&)> icons;
        Reading reading;
        Batching batching;
        std::string ownBundleID;
        bool includesSheets = false;
    };
    static std::shared_ptr<AppPickerModel> make(Parts parts);

    // Re-reads the lists; `completion` runs once the installed list has been replaced.
    void refresh(std::function<void()> completion = nullptr);
    // The first application with exactly this identifier among the running, then the installed, then
    // (unless `installedOnly`) those with a sheet.
    std::optional<AppCandidate> app(const std::string& bundleID, bool installedOnly) const;
    // The cached icon, or the placeholder while it is read; never waits.
    QImage icon(const AppCandidate& app);
    std::vector<Section> sections() const;

    void setQuery(std::string query);
    const std::string& query() const { return query_; }
    int iconVersion() const { return iconVersion_; }
    const std::vector<AppCandidate>& runningApps() const { return runningApps_; }
    const std::vector<AppCandidate>& installedApps() const { return installedApps_; }
    const std::vector<AppCandidate>& savedSheets() const { return savedSheets_; }

    // Every change of the lists, the query or the icons.
    int observe(std::function<void()> changed);
    void forget(int token);

    // Case and accents ignored: "cafe" matches "Café".
    static bool matches(const AppCandidate& app, std::string_view query);

private:
    explicit AppPickerModel(Parts parts);
    void arrived(QImage image, const std::string& bundleID);
    void announce();

    Parts parts_;
    std::string query_;
    std::vector<AppCandidate> runningApps_;
    std::vector<AppCandidate> installedApps_;
    std::vector<AppCandidate> savedSheets_;
    bool drawAsked_ = false;
    int iconVersion_ = 0;
    std::set<std::string> loading_;
    std::map<std::string, QImage> iconCache_;
    std::map<int, std::function<void()>> observers_;
    int nextToken_ = 1;
};

}  // namespace orvanta
