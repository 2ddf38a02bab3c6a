#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/overlay/coordinator.h"
#include "app/shell/app_preferences_store.h"
#include "app/shell/login_item.h"
#include "core/keys/key_event.h"
#include "core/legends/legend_set.h"
#include "core/log/log.h"
#include "core/settings/overlay_settings.h"
#include "core/theme/theme.h"

namespace orvanta {

class UserDefaults;

// What the first run reads of the overlay and does to it.
class WelcomeOverlay {
public:
    virtual ~WelcomeOverlay() = default;
    // The stored overlay settings, read at the moment of use.
    virtual OverlaySettings settings() const = 0;
    // Whether the overlay is on screen: the person's choice as the visibility rules judge it. One that
    // only stands aside while a window of the program's own has the keyboard counts as shown.
    virtual bool isShown() const = 0;
    // Saves and shows the theme, ending a temporary one.
    virtual void select(const std::string& themeID) = 0;
    virtual void select(OverlayMode mode) = 0;
    virtual void setTemporaryTheme(const std::optional<Theme>& theme) = 0;
    virtual void showIfHidden() = 0;
    virtual LegendSet legends() const = 0;
    // The keyboard the overlay pictures.
    virtual KeyboardGeometry board() const = 0;
};

// The overlay as the coordinator holds it; does nothing once the coordinator is gone.
class CoordinatorWelcomeOverlay final : public WelcomeOverlay {
public:
    explicit CoordinatorWelcomeOverlay(std::weak_ptr<Coordinator> coordinator)
        : coordinator_(std::move(coordinator)) {}
    OverlaySettings settings() const override;
    bool isShown() const override;
    void select(const std::string& themeID) override;
    void select(OverlayMode mode) override;
    void setTemporaryTheme(const std::optional<Theme>& theme) override;
    void showIfHidden() override;
    LegendSet legends() const override;
    KeyboardGeometry board() const override;

private:
    std::weak_ptr<Coordinator> coordinator_;
};

// The state and decisions of the three-step first run: pick a look (shown on the overlay at once, saved
// only at Done), see that keys reach the program, and choose the overlay's mode and opening at login.
// One model per showing of the window; main thread only. It never touches a window.
class WelcomeModel final {
public:
    enum class Step { look = 1, access = 2, mode = 3 };
    enum class Access { waiting, granted, typed };

    struct Parts {
        std::shared_ptr<WelcomeOverlay> overlay;
        AppPreferencesStore* preferences = nullptr;
        LoginItem* loginItem = nullptr;
        // Asked once, at creation.
        std::function<bool()> isTrusted;
        std::function<void()> openAccessibility;
        // The written keys of the show-or-hide hot key; nothing when none is set.
        std::function<std::optional<std::string>()> showHideKeys;
        // A theme by id: the library's, else the built-in one.
        std::function<std::optional<Theme>(const std::string&)> themes;
        // Whether the program's icon is in a tray on this desktop now; none: it is.
        std::function<bool()> trayShown;
        Step step = Step::look;
        std::optional<std::string> moveNote;
    };

    explicit WelcomeModel(Parts parts);
    WelcomeModel(const WelcomeModel&) = delete;
    WelcomeModel& operator=(const WelcomeModel&) = delete;

    static std::optional<Step> step(int rawValue);
    // The note the shell shows about this launch's move from the former product name: the launch's own
    // problem first, else a folder skip stored by an earlier launch. A settings file this launch set
    // aside comes before either: the person sees the Welcome again because of it.
    static std::optional<std::string> moveNote(
        const std::optional<std::string>& launchProblem, const UserDefaults& defaults,
        const std::optional<std::filesystem::path>& settingsKeptAside = std::nullopt);

    // Published; every change calls onChange.
    Step step() const { return step_; }
    const std::string& themeID() const { return themeID_; }
    OverlayMode mode() const { return mode_; }
    bool opensAtLogin() const { return opensAtLogin_; }
    bool isTrusted() const { return isTrusted_; }
    bool sawTyping() const { return sawTyping_; }
    const std::optional<std::string>& loginNote() const { return loginNote_; }

    // Read by the pages.
    static const std::vector<Theme>& looks();
    LegendSet legends() const;
    KeyboardGeometry board() const;
    Access access() const;
    std::string grantedLine() const;
    std::string showHideLine() const;
    std::string menuBarLesson() const;
    bool showsLaterNote() const { return step_ == Step::mode && !isTrusted_; }
    const std::optional<std::string>& moveNote() const { return moveNote_; }
    bool isFinished() const { return isFinished_; }

    // The pages' choices. A mode shows on the overlay at once, as a look does; closing early puts back
    // the mode there was.
    void setMode(OverlayMode mode);
    void setOpensAtLogin(bool on);

    void next();
    void back();
    void pick(const std::string& themeID);
    // A look chosen in the status menu while the window is open.
    void lookPicked(const LookPick& pick);
    void settingsChanged();
    void trustChanged(bool trusted);
    // Whether the program's icon is in a tray may have changed: the menu's lesson is read again.
    void trayChanged();
    void keyTyped();
    void openSystemSettings();
    void done();
    void closedEarly();

    std::function<void()> onChange;
    // Set by the window to close itself.
    std::function<void()> onFinished;

private:
    void publish();
    std::optional<std::string> applyLoginItem();
    void storeCompleted();

    Parts parts_;
    Step step_;
    std::string themeID_;
    OverlayMode mode_;
    bool opensAtLogin_ = true;
    bool isTrusted_;
    bool sawTyping_ = false;
    std::optional<std::string> loginNote_;
    std::optional<std::string> moveNote_;
    bool isFinished_ = false;
    std::string savedThemeID_;
    OverlayMode savedMode_;
    // The mode the overlay had before the picker first showed one, while the picker's mode is the one
    // on screen.
    std::optional<OverlayMode> modeBefore_;
    bool showingMode_ = false;
    Logger log_{LogCategory::welcome};
};

// How the key handler tells the first-run model that a key was typed while its window exists. Only a
// fresh key-down of a key the overlay would show counts.
class WelcomeKeyRelay final {
public:
    std::weak_ptr<WelcomeModel> model;
    std::function<bool(KeyID)> shows = [](KeyID) { return true; };

    void key(const KeyEvent& event) const;
};

}  // namespace orvanta
