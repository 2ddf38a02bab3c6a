#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/automation/automation_parts.h"
#include "core/automation/automation_command.h"
#include "core/automation/placement_resolver.h"
#include "core/legends/command_key_map.h"
#include "system/defaults/user_defaults.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

class DocumentOpener;
class AutomationExports;

// How the intents road reaches the executor.
class AutomationPerforming {
public:
    virtual ~AutomationPerforming() = default;
    virtual AutomationOutcome perform(const AutomationCommand& command, AutomationSource source) = 0;
    virtual AutomationOutcome showSavedLayer(const UUID& id, int seconds, AutomationSource source) = 0;
    virtual std::vector<AutomationChoice> themeChoices() const = 0;
    virtual std::vector<AutomationChoice> profileChoices() const = 0;
    virtual std::vector<AutomationChoice> layerChoices() const = 0;
};

// Carries out every automation command, whichever road it came by (links, opened files, notifications,
// intents, the command-line tool), on the main thread and only through the overlay, the layer editing
// model, the profiles, the exporter and the document opener. It keeps what a showing put on (a
// placement, a theme, a temporary layer, a brief showing) and ends it whenever the overlay hides.
class AutomationController final : public AutomationPerforming {
public:
    struct Screens {
        std::map<std::string, std::string> names;  // display id to the screen's name
        std::map<std::string, uint32_t> numbers;   // display id to the screen's number
    };

    struct Parts {
        std::shared_ptr<AutomationOverlay> overlay;
        // The policy the coordinator asks; its brief-show switch is the executor's. May be absent.
        std::shared_ptr<BriefShowPolicy> visibility;
        // The person's own themes in the library's order; none when the library is gone.
        std::function<std::optional<std::vector<Theme>>()> ownThemes;
        // Each may answer nothing: that collaborator is not there (yet, or any more).
        std::function<AutomationProfiles*()> profiles;
        std::function<AutomationLayerEditing*()> layers;
        std::function<DocumentOpener*()> documents;
        std::function<AutomationExports*()> exports;
        std::function<CommandKeyMap()> keyMap;
        AutomationApps::Lookup appLookup;
        std::function<std::vector<DisplayInfo>()> displays;
        std::function<Screens()> screens;
        // The settings domain every change of a setting is written to: a command is answered by whether
        // those writes reached the file. May answer none.
        std::function<UserDefaults*()> settings;
        // The brief-show timer.
        OneShotScheduler* scheduler = nullptr;
        // Lays an automation placement over the stored one on the board and the pill, or removes it.
        std::function<void(const std::optional<PlacementOverride>&)> setPlacement;
        // Turns Click to Type on or off; nothing when it already is. Answers whether it is as asked now
        // (it may not turn on where the program cannot type).
        std::function<bool(bool on)> clickToType;
        std::function<void(const std::string&)> log;
    };

    static constexpr int minSavedLayerSeconds = 1;
    static constexpr int maxSavedLayerSeconds = 3600;
    static constexpr int defaultSavedLayerSeconds = 5;
    static constexpr double defaultBriefFade = 0.25;

    explicit AutomationController(Parts parts);
    ~AutomationController() override;
    AutomationController(const AutomationController&) = delete;
    AutomationController& operator=(const AutomationController&) = delete;

    AutomationOutcome perform(const AutomationCommand& command, AutomationSource source) override;
    // The same, answered once what the command changed is on disk: an import once its document has
    // landed, an export once its file is written, every other command at once.
    using Answer = std::function<void(const AutomationOutcome&)>;
    void perform(const AutomationCommand& command, AutomationSource source, Answer answer);
    // A link that did not parse.
    AutomationOutcome refuse(const AutomationError& error, AutomationSource source);
    // A notification refused before it became a command.
    AutomationOutcome refuseNotification(std::string_view verb, std::string_view reason);
    AutomationOutcome showSavedLayer(const UUID& id, int seconds, AutomationSource source) override;

    std::vector<AutomationChoice> themeChoices() const override;
    std::vector<AutomationChoice> profileChoices() const override;
    std::vector<AutomationChoice> layerChoices() const override;

    bool isBriefShowing() const { return briefShowing_; }
    bool isPlaced() const { return placed_; }
    const std::optional<Theme>& drawnTheme() const { return drawnTheme_; }

    // "A link", "A notification"...: how the log names a road.
    static std::string_view roadName(AutomationSource source);
    static const std::string& overlayNotThere();
    static const std::string& notAnOrvantaFile();
    // Click to Type asked for and not as asked afterwards.
    static std::string_view clickToTypeNotAsAsked(bool on);
    // The board's copy of a saved layer: it looks the same, but none of its keys types or sends.
    static Layer showOnlyCopy(const Layer& layer, const LegendSet& legends);

private:
    void logLine(std::string_view line) const;
    AutomationOutcome ignore(std::string_view verb, std::string reason, AutomationSource source);
    AutomationOutcome failFile(std::string_view verb, std::string reason, AutomationSource source);
    // The one road of every command's answer: the command's own, or a file problem when a save of the
    // settings it made failed.
    // A command that keeps a choice of the person's in the settings is answered done only once the
    // settings are on disk, also when it found the choice made already: asked again after a refusal, it
    // hears the write it asks for.
    AutomationOutcome answeredByWrites(std::string_view verb, AutomationSource source,
                                       const std::function<AutomationOutcome()>& command,
                                       const bool* keepsASetting = nullptr);
    // Whether the command, performed now, keeps a choice of the person's in the settings (the overlay
    // shown or hidden, the theme, the profile); Click to Type tells only once it was done.
    bool keepsASetting(const AutomationCommand& command) const;
    AutomationOutcome dispatching(const AutomationCommand& command, AutomationSource source, Answer landed);
    AutomationOutcome showingSavedLayer(const UUID& id, int seconds, AutomationSource source);
    AutomationOutcome showing(const ShowOptions& options, std::optional<Layer> layer, std::string_view verb,
                              AutomationSource source);
    void hiding(std::optional<int64_t> fadeOutMS);
    void briefShowingEnded();
    void stopBriefShowing();
    void endOverrides();
    void overlayShownChanged(bool shown);
    std::optional<PlacementOverride> placement(const ShowOptions& options) const;
    Layer temporaryLayer(const TemporaryLayerSpec& spec, std::optional<FillMode> fill);
    std::vector<AutomationListings::Candidate> themeCandidates() const;
    std::optional<Theme> themeWithID(const std::string& id) const;
    AutomationOutcome pickProfile(const std::string& name, std::string_view verb, AutomationSource source);
    AutomationOutcome pickTheme(const std::string& name, std::string_view verb, AutomationSource source);
    AutomationOutcome layerRoad(const AutomationCommand& command, AutomationSource source);
    // With `written`, a taken export answers it later, once its file is written or refused.
    AutomationOutcome exportRoad(const AutomationCommand::Export& request, AutomationSource source,
                                 Answer written);
    AutomationOutcome performing(const AutomationCommand& command, AutomationSource source, Answer landed);
    // With `landed`, a done import answers it later, once the document landed or was refused.
    AutomationOutcome importRoad(const AutomationCommand::ImportFile& request, AutomationSource source,
                                 Answer landed);
    CommandKeyMap keyMap() const;

    // Declared first: the timer, the overlay's hooks and the completions hold it weakly.
    std::shared_ptr<AutomationController*> self_ = std::make_shared<AutomationController*>(this);
    Parts parts_;
    AutomationApps apps_;
    bool briefShowing_ = false;
    double briefFade_ = defaultBriefFade;
    bool placed_ = false;
    std::optional<Theme> drawnTheme_;
    // Set by the last Click to Type command: whether Click to Type is as it asked, a choice it keeps.
    bool clickToTypeAsAsked_ = false;
};

}  // namespace orvanta
