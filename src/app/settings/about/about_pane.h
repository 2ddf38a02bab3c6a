#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/settings/frame/settings_model.h"
#include "core/json/json_value.h"
#include "updates/update_controller.h"

class QUrl;

namespace orvanta {

// Every text of the About pane, and the About item of the status menu.
namespace AboutCopy {
inline constexpr std::string_view paneTitle = "About";
inline constexpr std::string_view tagline =
    "A keyboard overlay for screen recordings, demos and learning shortcuts. Made by Brindlewick.";
inline constexpr std::string_view developmentBuild = "A development build";
inline constexpr std::string_view updatesHeader = "Updates";
inline constexpr std::string_view helpHeader = "Help";
inline constexpr std::string_view licencesHeader = "Licences";
inline constexpr std::string_view licencesNote =
    "These libraries and fonts are part of what you run. Click one to read its licence.";
inline constexpr std::string_view privacy = "Privacy";
inline constexpr std::string_view performanceReport = "Performance Report…";
inline constexpr std::string_view showWelcomeAgain = "Show the Welcome Again";
const std::string& menuAbout();
std::string version(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);
std::string headLabel(std::string_view versionLine);
std::string siteLink();
const std::string& email();
const std::string& privacyStatement();
// Every text above with sample values, in a fixed order; the pane does not read it.
std::vector<std::string> all();
}  // namespace AboutCopy

// One library or font the program runs with, and where this system keeps its licence.
struct LibraryLicence {
    std::string_view name;
    std::string_view licence;
    std::string_view package;  // the package whose copyright file holds the full text

    std::filesystem::path file() const;
};

// The About pane: who the program is (icon, name, version and build from the application directory, a
// line of what it does), where to get help, and the licences of the libraries it runs with. Main thread
// only.
class AboutPaneModel final : public SettingsPaneModel {
public:
    // What the Updates section needs: present only when the program has an updater.
    struct Updates {
        std::shared_ptr<UpdateController> controller;
        // The person's automatic-check setting, read and written whole.
        std::function<bool()> checksAutomatically;
        std::function<void(bool)> setChecksAutomatically;
        // Shows a file in the file manager.
        std::function<void(const std::filesystem::path&)> reveal;
    };

    // `info` is the application directory's Info.json; `openURL` opens a link or a file; without
    // `showWelcome` there is no way back into the first run.
    AboutPaneModel(JSONObject info, std::function<void(const QUrl&)> openURL,
                   std::function<void()> performanceReport, std::function<void()> showWelcome = {});

    // The version and the build as Info.json gives them; a value that is not a text, or an empty one,
    // counts as missing.
    static std::pair<std::optional<std::string>, std::optional<std::string>> version(const JSONObject& info);
    // The build as a whole number: 0 when it is missing or not a decimal whole number.
    static int64_t build(const JSONObject& info);
    static std::optional<std::string> mailURL();
    static const std::vector<LibraryLicence>& licences();

    std::string versionLine() const;
    bool canShowWelcome() const { return static_cast<bool>(showWelcome_); }

    void openSite() const;
    void email() const;
    void openPrivacy() const;
    void showPerformanceReport() const;
    void showWelcomeAgain() const;
    // Opens the licence's text; answers false when this system has no copy of it.
    bool openLicence(const LibraryLicence& licence) const;

    // Follows the updater from now on: its changes are announced to the pane after whoever listened
    // before.
    void attachUpdates(Updates updates);
    bool hasUpdates() const { return updates_.controller != nullptr; }
    std::string updateLine() const;
    bool checksAutomatically() const;
    // Stores the setting only when it changes, announces it, then tells the updater.
    void setChecksAutomatically(bool on);
    bool isChecking() const;
    bool canShowUpdateInFileManager() const;
    std::optional<std::string> installTitle() const;
    void checkNow();
    void showUpdateInFileManager();
    void install();
    // The pane's view listens here; one listener.
    std::function<void()> onChange;

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;

private:
    void announce() const {
        if (onChange)
            onChange();
    }
    Updates updates_;
    std::shared_ptr<AboutPaneModel*> self_ = std::make_shared<AboutPaneModel*>(this);
    JSONObject info_;
    std::function<void(const QUrl&)> openURL_;
    std::function<void()> performanceReport_;
    std::function<void()> showWelcome_;
};

}  // namespace orvanta
