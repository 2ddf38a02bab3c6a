#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation/automation_controller.h"
#include "app/automation/automation_parts.h"
#include "app/automation/document_opener.h"
#include "app/shell/application_lookup.h"
#include "app/studio/theme_store.h"

namespace orvanta {

class ProfileController;

// The profiles as the automation room reaches them.
class LiveAutomationProfiles final : public AutomationProfiles {
public:
    explicit LiveAutomationProfiles(ProfileController& controller) : controller_(controller) {}
    std::vector<AutomationListings::Candidate> profiles() const override;
    void choose(const UUID& id) override;

private:
    ProfileController& controller_;
};

// Where opened documents land: the Layers pane, the Cheatsheets pane and the theme library, through the
// closures the composition root fills.
class LiveDocumentDestinations final : public DocumentDestinations {
public:
    struct Parts {
        std::function<bool(Kind)> canTake;
        std::function<std::optional<std::string>(const std::optional<LayerFile>&)> placeLayers;
        std::function<std::optional<std::string>(const std::optional<SheetOverrides>&)> placeSheet;
        std::function<std::optional<std::vector<Theme>>()> ownThemes;
        std::function<void(const Theme&)> openTheme;
        std::function<void(const Theme&, Imported)> keepTheme;
        std::function<void(const std::filesystem::path&, const std::string&, Imported)> importTheme;
    };
    explicit LiveDocumentDestinations(Parts parts) : parts_(std::move(parts)) {}

    bool canTake(Kind kind) const override { return parts_.canTake && parts_.canTake(kind); }
    std::optional<std::string> placeLayers(const std::optional<LayerFile>& file) override {
        return parts_.placeLayers ? parts_.placeLayers(file) : std::nullopt;
    }
    std::optional<std::string> placeSheet(const std::optional<SheetOverrides>& sheet) override {
        return parts_.placeSheet ? parts_.placeSheet(sheet) : std::nullopt;
    }
    std::optional<std::vector<Theme>> ownThemes() const override {
        return parts_.ownThemes ? parts_.ownThemes() : std::nullopt;
    }
    void openTheme(const Theme& mine) override { parts_.openTheme(mine); }
    void keepTheme(const Theme& mine, Imported done) override {
        if (parts_.keepTheme)
            parts_.keepTheme(mine, std::move(done));
        else if (done)
            done(std::nullopt);
    }
    void importTheme(const std::filesystem::path& file, const std::string& name, Imported done) override {
        parts_.importTheme(file, name, std::move(done));
    }

private:
    Parts parts_;
};

// The board's notice when a theme file could not be taken into the library: `fileName` is the file's name
// without its extension, `themeName` the name the theme was given when it was read.
std::string themeImportNotice(ThemeStoreError error, const std::string& fileName,
                              const std::string& themeName);

// The screens by the ids the board uses: their names and numbers (1 for the first in the system's order).
AutomationController::Screens liveAutomationScreens();

// An installed application's desktop entry and name, by its identifier.
std::optional<AutomationApps::App> automationApp(AppLookup& lookup, const std::string& identifier);

}  // namespace orvanta
