#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/presentation/auto_show_controller.h"
#include "app/presentation/presentation_shortcuts.h"
#include "app/settings/frame/settings_pane.h"
#include "app/settings/pickers/listed_apps.h"
#include "app/settings/recorder/shortcut_check.h"
#include "app/shell/presentation_store.h"
#include "core/geometry/keyboard_geometry.h"
#include "core/legends/legend_set.h"
#include "core/pointer/mouse_colours.h"
#include "core/settings/presentation_settings.h"

namespace orvanta {

class AppPickerModel;
class PresentationWiring;

// What the presentation panes read of the presentation aids and tell them. The live one forwards to
// the presentation wiring; tests use a fake.
class PresentationAids {
public:
    virtual ~PresentationAids() = default;

    // Pause, secure input and the Privacy pane's polling.
    virtual void togglePause() = 0;
    virtual bool secureInputOn() const = 0;
    virtual std::optional<std::string> secureInputOwner() const = 0;
    virtual void privacyPaneOpen(bool open) = 0;
    // Why password fields cannot be recognised (no accessibility bus); none while they can.
    virtual std::optional<std::string> privacyNote() const = 0;

    // The spotlight.
    virtual bool spotlightOn() const = 0;
    virtual void toggleSpotlight() = 0;
    virtual void spotlightPressed() = 0;
    virtual void spotlightReleased() = 0;

    // Showing the overlay while the screen is recorded.
    virtual bool recordingAvailable() const = 0;
    virtual AutoShowController::Status recordingStatus(bool personVisible) const = 0;
    virtual std::string recordingStatusLine(bool personVisible,
                                            const std::optional<std::string>& keys) const = 0;
    virtual void recordingPaneOpen(bool open) = 0;

    // Key sounds: the player's problem and notes, and the output device read again.
    virtual bool soundHasProblem() const = 0;
    virtual std::optional<std::string> soundNote() const = 0;
    virtual std::optional<std::string> soundQuietNote() const = 0;
    virtual std::optional<std::string> soundLagNote() const = 0;
    virtual void refreshSoundOutput() = 0;
};

// The presentation aids as the wiring runs them.
class WiredPresentationAids final : public PresentationAids {
public:
    explicit WiredPresentationAids(PresentationWiring& wiring) : wiring_(wiring) {}
    void togglePause() override;
    bool secureInputOn() const override;
    std::optional<std::string> secureInputOwner() const override;
    void privacyPaneOpen(bool open) override;
    std::optional<std::string> privacyNote() const override;
    bool spotlightOn() const override;
    void toggleSpotlight() override;
    void spotlightPressed() override;
    void spotlightReleased() override;
    bool recordingAvailable() const override;
    AutoShowController::Status recordingStatus(bool personVisible) const override;
    std::string recordingStatusLine(bool personVisible,
                                    const std::optional<std::string>& keys) const override;
    void recordingPaneOpen(bool open) override;
    bool soundHasProblem() const override;
    std::optional<std::string> soundNote() const override;
    std::optional<std::string> soundQuietNote() const override;
    std::optional<std::string> soundLagNote() const override;
    void refreshSoundOutput() override;

private:
    PresentationWiring& wiring_;
};

// The one model behind the Mouse, Sounds, Recording and Privacy panes, and the owner of the Pause and
// Pointer Spotlight hot keys as the person edits them. It keeps no copy of the settings: every read
// goes to the store, so a change made elsewhere shows at the next read. A write that changes nothing
// stores and announces nothing. Main thread only.
class PresentationPanesModel final {
public:
    using Taken = OrvantaShortcutCheck::Taken;

    struct Parts {
        PresentationStore* store = nullptr;
        // The application chooser the lists take their candidates and icons from; none: no known apps.
        std::shared_ptr<AppPickerModel> apps;
        PresentationShortcuts* shortcuts = nullptr;
        // None: no presentation controllers (nothing to pause, no spotlight, no sounds...).
        PresentationAids* aids = nullptr;
        // The desktop's own shortcuts; none: the desktop's are not known.
        std::function<const SystemShortcutIndex&()> system;
        std::function<LegendSet()> legends = [] { return LegendSet{}; };
        std::function<KeyboardGeometry()> geometry;
        std::function<MouseColours()> mouseColours;
        std::function<bool()> personVisible = [] { return true; };
        ListedApps::Locate locateApp;
    };

    template <class Value>
    struct Choice {
        std::string_view title;
        Value value;
    };
    static const std::vector<Choice<double>>& sizeChoices();
    static const std::vector<Choice<double>>& dimChoices();
    static const std::vector<Choice<std::optional<SoundPack>>>& packChoices();
    static const std::vector<Choice<SoundPlayWhen>>& playWhenChoices();
    static constexpr double volumeStep = 0.05;
    // The program's default command hot keys with their names: Show or Hide, then Click to Type.
    static Taken ownShortcuts();

    explicit PresentationPanesModel(Parts parts);
    PresentationPanesModel(const PresentationPanesModel&) = delete;
    PresentationPanesModel& operator=(const PresentationPanesModel&) = delete;

    // Redraw requests: the panes observe; every change of the model announces.
    int observe(std::function<void()> changed);
    void forget(int token);
    void announce();

    const std::vector<SettingsPane>& panes() const { return panes_; }
    const std::shared_ptr<AppPickerModel>& apps() const { return parts_.apps; }
    LegendSet legends() const { return parts_.legends ? parts_.legends() : LegendSet{}; }
    bool hasAids() const { return parts_.aids != nullptr; }

    // The settings, one part at a time.
    PrivacySettings privacy() const { return parts_.store->value().privacy; }
    void setPrivacy(const PrivacySettings& privacy);
    MouseSettings mouse() const { return parts_.store->value().mouse; }
    void setMouse(const MouseSettings& mouse);
    RecordingSettings recording() const { return parts_.store->value().recording; }
    void setRecording(const RecordingSettings& recording);
    SoundSettings sounds() const { return parts_.store->value().sounds; }
    // The volume goes to the nearest step first, so a slider moving within one step writes nothing.
    void setSounds(SoundSettings sounds);
    bool soundsOn() const { return sounds().pack.has_value(); }
    bool spotlightOn() const;
    void setSpotlightOn(bool on);

    // Lines the panes show, read afresh each time.
    MouseColours mouseColours() const;
    std::vector<std::string> soundNotes() const;
    std::optional<std::string> soundProblem() const;
    std::optional<std::string> secureInputLine() const;
    bool recordingAvailable() const;
    AutoShowController::Status recordingState() const;
    std::string recordingStatus() const;
    std::string neverShowInFooter() const;

    // The Pause and Pointer Spotlight shortcuts: what the field shows, and why it is not in force.
    const std::optional<RecordedShortcut>& pauseField() const { return pauseField_; }
    const std::optional<ShortcutCheck>& pauseRefusal() const { return pauseRefusal_; }
    const std::optional<RecordedShortcut>& spotlightField() const { return spotlightField_; }
    const std::optional<ShortcutCheck>& spotlightRefusal() const { return spotlightRefusal_; }
    // Judges, registers and stores what the recorder gave (none: cleared); answers the verdict.
    ShortcutCheck setPauseShortcut(const std::optional<RecordedShortcut>& shortcut);
    ShortcutCheck setSpotlightShortcut(const std::optional<RecordedShortcut>& shortcut);
    // At launch: the stored combinations, judged against the program's own shortcuts only.
    void registerSavedShortcuts();
    std::optional<Combo> shortcutInUse(std::string_view name) const;
    const std::map<std::string, ShortcutCheck>& launchRefusals() const { return launchRefusals_; }
    std::optional<ShortcutCheck> launchRefusal(std::string_view name) const;
    std::optional<std::string> pauseRefusalText() const;
    std::optional<std::string> spotlightRefusalText() const;
    std::optional<std::string> pauseWarning() const;
    std::optional<std::string> spotlightWarning() const;
    // The keys the shortcut fields offer to pick from, each once, in board order.
    std::vector<std::pair<KeyID, std::string>> boardKeys() const;

    // Replaced by the wiring once everything exists; the defaults make the model usable alone.
    std::function<std::optional<std::string>()> showHideKeys;
    std::function<void()> onShortcutsChanged;
    // The profiles' hot keys.
    std::function<Taken()> otherShortcuts = [] { return Taken{}; };
    // The program's own shortcuts other than the presentation ones.
    std::function<Taken()> orvantaShortcuts = [] { return ownShortcuts(); };
    // The front application's menu item at the same keys, for a shortcut meant for the given own id.
    std::function<std::optional<std::string>(const Combo&, std::string_view id)> menuWarning;

    // The application lists.
    void addHiddenApp(const AppCandidate& app);
    void removeHiddenApps(const std::set<std::string>& bundleIDs);
    void addShowInApp(const AppCandidate& app);
    void removeShowInApps(const std::set<std::string>& bundleIDs);
    void addNeverShowApp(const AppCandidate& app);
    void removeNeverShowApps(const std::set<std::string>& bundleIDs);
    void resolveListedApps();
    const ListedApps& listedApps() const { return listedApps_; }
    const AppCandidate* installedApp(const AppRef& ref) const { return listedApps_.installedApp(ref); }
    std::optional<std::string> listNote(const AppRef& ref) const { return listedApps_.note(ref); }

    // The settings window shows or leaves a pane.
    void paneAppeared(SettingsPane pane);
    void paneDisappeared(SettingsPane pane);

private:
    struct HotKeyRow;
    static const HotKeyRow& pauseRow();
    static const HotKeyRow& spotlightRow();
    std::optional<RecordedShortcut>& field(const HotKeyRow& row);
    std::optional<ShortcutCheck>& refusal(const HotKeyRow& row);
    ShortcutCheck setShortcut(const HotKeyRow& row, const std::optional<RecordedShortcut>& shortcut);
    bool registerRow(const HotKeyRow& row, const Combo& combo);
    void save(const HotKeyRow& row, const std::optional<Combo>& combo);
    void showInForce(const HotKeyRow& row);
    Taken orvantaShortcutsExcept(std::string_view name) const;
    std::optional<std::string> refusalText(const std::optional<ShortcutCheck>& refusal,
                                           std::string_view name) const;
    std::optional<std::string> warning(const std::optional<ShortcutCheck>& refusal, std::string_view name,
                                       std::string_view id) const;
    const SystemShortcutIndex& system() const;
    void write(const PresentationSettings& value);
    void addTo(std::vector<AppRef> RecordingSettings::*list, const AppCandidate& app);

    Parts parts_;
    std::vector<SettingsPane> panes_{SettingsPane::mouse, SettingsPane::sounds, SettingsPane::recording,
                                     SettingsPane::privacy};
    std::optional<RecordedShortcut> pauseField_;
    std::optional<ShortcutCheck> pauseRefusal_;
    std::optional<RecordedShortcut> spotlightField_;
    std::optional<ShortcutCheck> spotlightRefusal_;
    std::map<std::string, ShortcutCheck> launchRefusals_;
    ListedApps listedApps_;
    std::map<int, std::function<void()>> observers_;
    int nextToken_ = 1;
};

}  // namespace orvanta
