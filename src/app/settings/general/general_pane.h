#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/frame/settings_model.h"
#include "app/settings/shortcuts/shortcuts_pane_model.h"
#include "app/shell/login_item.h"
#include "core/settings/overlay_settings.h"

namespace orvanta {

class AppPreferencesStore;
class PresentationStore;
class StatusItemControl;

// Every text of the General pane.
namespace GeneralCopy {
inline constexpr std::string_view paneTitle = "General";
inline constexpr std::string_view openAtLogin = "Open at login";
inline constexpr std::string_view showInMenuBar = "Show in the system tray";
inline constexpr std::string_view openLoginItems = "Open Autostart Folder";
inline constexpr std::string_view showHideOverlay = "Show or hide the overlay";
inline constexpr std::string_view fnTripleTap = "Triple-tap fn to show or hide";
inline constexpr std::string_view showWhenRecording = "Show when a screen recording starts";
inline constexpr std::string_view showWhenRecordingHelp =
    "Also while a screen recorder is open, as most recorders do not tell when they record.";
inline constexpr std::string_view followDisplay = "Follow the display with the active window";
inline constexpr std::string_view followDisplayHelp = "The overlay moves to the display you are working on.";
inline constexpr std::string_view fadeWhenIdle = "Fade when idle";
inline constexpr std::string_view fadeNever = "Never";
const std::string& bringSettingsBack();
const std::string& showInMenuBarHelp();
std::string menuIconOffHelp(OverlayMode mode);
const std::string& needsApproval();
const std::string& loginFailed();
const std::string& loginOffFailed();
std::string recordingUnavailable(const std::optional<std::string>& keys);
std::string idleFade(std::optional<double> seconds);
// Every text above with sample values, in a fixed order; the pane does not read it.
std::vector<std::string> all();
}  // namespace GeneralCopy

// The General pane: opening at login, the tray icon, the show-or-hide hot key and the fn triple tap,
// showing the overlay when a recording starts, following the active display and fading when idle. It keeps no
// copy of what it edits: every value is read from its store when asked, and every change announces first and
// then makes one store write. Its only state is the login item's last known status and the note under the
// switch. Main thread only.
class GeneralPaneModel final : public SettingsPaneModel {
public:
    // Showing the overlay when a recording starts: the presentation settings, whether a recording can be
    // told at all here, and the show-or-hide keys in force, named in the explanation when it cannot.
    struct Recording {
        PresentationStore* store = nullptr;
        std::function<bool()> available;
        std::function<std::optional<std::string>()> showHideKeys;
    };
    struct FadeChoice {
        std::optional<double> seconds;
        std::string title;
    };

    // `announce` tells the pane's view to read the model again; `overlay` and `setOverlay` read and store
    // (and apply) the overlay settings. `shortcuts` is the Shortcuts pane's model, which owns the
    // show-or-hide hot key this pane sets too; without it the pane has no shortcut row.
    GeneralPaneModel(AppPreferencesStore& preferences, LoginItem& loginItem, StatusItemControl& statusItem,
                     std::shared_ptr<ShortcutsPaneModel> shortcuts, std::optional<Recording> recording,
                     std::function<OverlaySettings()> overlay,
                     std::function<void(const OverlaySettings&)> setOverlay, std::function<void()> announce);
    ~GeneralPaneModel() override;

    bool opensAtLogin() const;
    void setOpensAtLogin(bool on);
    const std::optional<std::string>& loginNote() const { return loginNote_; }
    LoginItemStatus loginStatus() const { return loginStatus_; }
    void openLoginItems() { loginItem_.openSystemSettings(); }

    bool showsMenuBarIcon() const;
    void setShowsMenuBarIcon(bool shown);
    std::string menuBarHelp() const;

    ShortcutsPaneModel* shortcuts() const { return shortcuts_.get(); }
    // The identifier of the show-or-hide hot key among the shortcuts model's rows.
    static const std::string& showHide();

    bool fnTripleTapToggles() const;
    void setFnTripleTapToggles(bool on);

    bool hasRecording() const { return recording_.has_value(); }
    std::optional<bool> showWhenRecording() const;
    void setShowWhenRecording(std::optional<bool> on);
    bool recordingAvailable() const;
    std::string recordingUnavailableLine() const;
    // The switch's second line: what it watches, or why it cannot.
    std::string recordingHelp() const;

    bool followsActiveDisplay() const;
    void setFollowsActiveDisplay(bool on);
    std::optional<double> idleFadeSeconds() const;
    void setIdleFadeSeconds(std::optional<double> seconds);
    static const std::vector<FadeChoice>& idleFadeChoices();

    // Reads the login item again and clears a failure note.
    void refresh();

    std::unique_ptr<QWidget> makeView(SettingsModel& settings) override;
    void paneAppeared() override;
    void windowActivated() override { refresh(); }

private:
    void announce() const;

    AppPreferencesStore& preferences_;
    LoginItem& loginItem_;
    StatusItemControl& statusItem_;
    std::shared_ptr<ShortcutsPaneModel> shortcuts_;
    std::optional<Recording> recording_;
    std::function<OverlaySettings()> overlay_;
    std::function<void(const OverlaySettings&)> setOverlay_;
    std::function<void()> announce_;
    LoginItemStatus loginStatus_ = LoginItemStatus::off;
    std::optional<std::string> loginNote_;
    std::shared_ptr<GeneralPaneModel*> self_ = std::make_shared<GeneralPaneModel*>(this);
};

}  // namespace orvanta
