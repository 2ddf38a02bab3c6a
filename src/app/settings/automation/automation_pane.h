#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/settings/automation/command_line_installer.h"
#include "app/settings/frame/settings_model.h"

namespace orvanta {

// The developers' helper file among the program's resources, and its copy to where the person chooses.
struct HelperFile {
    struct Saved {
        std::filesystem::path path;
        bool operator==(const Saved&) const = default;
    };
    struct Cancelled {
        bool operator==(const Cancelled&) const = default;
    };
    struct NoHelper {
        bool operator==(const NoHelper&) const = default;
    };
    struct CouldNotSave {
        bool operator==(const CouldNotSave&) const = default;
    };
    using Outcome = std::variant<Saved, Cancelled, NoHelper, CouldNotSave>;

    std::optional<std::filesystem::path> source;
    // Asks where to save, given the suggested name; none: the person cancelled.
    std::function<std::optional<std::filesystem::path>(const std::string& suggested)> chooseDestination;

    // Read before any question is asked, so a broken copy of the program never asks for a place.
    Outcome save() const;
};

// The Automation pane: example links to copy, the command-line tool's link in ~/.local/bin, and what
// developers need to drive the board from their own programs. It keeps no settings. Main thread only.
class AutomationPaneModel final : public SettingsPaneModel {
public:
    struct Parts {
        CommandLineInstaller installer;
        std::function<void(const std::string&)> copyText;
        HelperFile helper;
    };

    explicit AutomationPaneModel(Parts parts);

    const CommandLineInstaller& installer() const { return parts_.installer; }
    const CommandLineInstaller::Status& installStatus() const { return status_; }
    bool isInstalled() const { return std::holds_alternative<CommandLineInstaller::Installed>(status_); }
    std::string statusLine() const;
    // Whether the pane tells how to put the link's folder on the search path: only for its own link
    // there, while a shell finds the tool nowhere on it.
    bool advisesSearchPath() const;
    // The note of the last failed install or removal, unless it repeats the status line.
    std::optional<std::string> shownNote() const;
    const std::optional<std::string>& lastCopied() const { return lastCopied_; }
    const std::optional<std::string>& helperNote() const { return helperNote_; }

    void copy(const std::string& text);
    void install();
    void remove();
    void saveHelper();
    // The disk's present state, with no stale notes and no copy mark.
    void refresh();

    std::function<void()> onChange;

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    // The view itself, which needs nothing of the settings model.
    std::unique_ptr<QWidget> makePaneView();
    void paneAppeared() override { refresh(); }

private:
    void changed() {
        if (onChange)
            onChange();
    }

    Parts parts_;
    CommandLineInstaller::Status status_;
    std::optional<std::string> note_;
    std::optional<std::string> lastCopied_;
    std::optional<std::string> helperNote_;
};

}  // namespace orvanta
