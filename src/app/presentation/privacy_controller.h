#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/presentation/active_app_watcher.h"
#include "app/presentation/poller.h"
#include "app/shell/presentation_store.h"
#include "core/keys/key_event.h"
#include "core/presentation/privacy_rules.h"
#include "core/shortcuts/front_app.h"
#include "input/secure/secure_input.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// Turns the live situation (pause, secure text entry and who holds it, the front application, the
// privacy settings) into one PrivacyState and hands every change to `apply`. Secure entry is sampled
// on every key press before the key is shown or sounded, and otherwise polled only while somebody can
// see or hear the result, unless whatever is behind it reports its changes. Main thread only.
class PrivacyController final {
public:
    static constexpr double pollInterval = 0.5;

    PrivacyController(PresentationStore& store, ActiveAppWatcher& activeApp, OneShotScheduler& scheduler,
                      std::function<bool()> secureInput,
                      std::function<std::optional<std::string>()> ownerName, std::string ownBundleID,
                      std::function<void(const PrivacyState&)> apply);
    ~PrivacyController();
    PrivacyController(const PrivacyController&) = delete;
    PrivacyController& operator=(const PrivacyController&) = delete;

    bool isPaused() const { return paused_; }
    void togglePause();
    void settingsChanged();
    void overlayShownChanged(bool shown);
    void paneOpenChanged(bool open);
    void soundsPlayWhileHiddenChanged(bool plays);
    // A key event is about to reach the overlay: a key press (a modifier's too) checks secure entry
    // first, so the first characters typed into a password field are already hidden.
    void keyArriving(const KeyEvent& event);
    // Something behind secure entry changed (the screen was locked or unlocked, another window came to
    // the front): sample now.
    void secureInputChanged() { poll(); }
    // Everything behind secure entry reports its changes through secureInputChanged(): no polling.
    void setSecureInputReported(bool reported);
    // The window in front is one we cannot see into (typing there is hidden), or no longer is.
    void frontUnseenChanged(bool unseen);

    const PrivacyState& state() const { return state_; }
    bool secureInputOn() const { return secureInputOn_; }
    const std::optional<std::string>& secureInputHolder() const { return secureInputHolder_; }
    // Who holds secure entry now, as the owner closure names it; none while it is off.
    std::optional<std::string> secureInputOwner() const;
    bool isPolling() const { return poller_ && poller_->isRunning(); }

    std::function<void(const PrivacyState&)> onChange;
    std::function<void(bool)> onSecureInputChange;

    // The holder name that stands for the lock screen; the status names it "the login window".
    static constexpr std::string_view loginWindow = "loginwindow";

    // Who holds secure entry: the lock screen while the screen is locked, else the process of the
    // focused password field by `processName`; none when nobody does.
    static std::function<std::optional<std::string>()> liveOwnerName(
        std::shared_ptr<const SecureInput> secure, std::function<bool()> screenLocked,
        std::function<std::optional<std::string>(int32_t)> processName);
    // A process's command name from `procRoot`/<pid>/comm; none when it cannot be read.
    static std::optional<std::string> processCommandName(int32_t pid, const std::string& procRoot = "/proc");
    // The name of the application a process belongs to, as the cheatsheets name it: the front
    // application's own name when the process is its, else the process's command name.
    static std::optional<std::string> applicationName(int32_t pid, const std::optional<FrontApp>& front,
                                                      const std::string& procRoot = "/proc");

private:
    void recompute();
    void updatePolling();
    // A key that ends a password entry where secure entry was on.
    static bool closesEntry(const KeyDown& down);
    // Samples secure entry, or takes the sample just made.
    void poll(std::optional<bool> sampled = std::nullopt);
    Poller& poller();

    PresentationStore& store_;
    ActiveAppWatcher& activeApp_;
    OneShotScheduler& scheduler_;
    std::function<bool()> secureInput_;
    std::function<std::optional<std::string>()> ownerName_;
    std::string ownBundleID_;
    std::function<void(const PrivacyState&)> apply_;
    std::unique_ptr<Poller> poller_;

    bool paused_ = false;
    bool overlayShown_ = false;
    bool paneOpen_ = false;
    bool soundsWhileHidden_ = false;
    bool reported_ = false;
    bool frontUnseen_ = false;
    // The key that ended secure entry while it went down: secure entry ends with its release.
    std::optional<KeyID> closingKey_;
    PrivacyState state_ = PrivacyState::open();
    bool secureInputOn_ = false;
    std::optional<std::string> secureInputHolder_;
    std::shared_ptr<PrivacyController*> self_ = std::make_shared<PrivacyController*>(this);
};

}  // namespace orvanta
