#include "app/presentation/privacy_controller.h"

#include "system/files/regular_file.h"

namespace orvanta {

PrivacyController::PrivacyController(PresentationStore& store, ActiveAppWatcher& activeApp,
                                     OneShotScheduler& scheduler, std::function<bool()> secureInput,
                                     std::function<std::optional<std::string>()> ownerName,
                                     std::string ownBundleID, std::function<void(const PrivacyState&)> apply)
    : store_(store),
      activeApp_(activeApp),
      scheduler_(scheduler),
      secureInput_(std::move(secureInput)),
      ownerName_(std::move(ownerName)),
      ownBundleID_(std::move(ownBundleID)),
      apply_(std::move(apply)) {
    activeApp_.onChange = [previous = std::move(activeApp_.onChange),
                           weak =
                               std::weak_ptr<PrivacyController*>(self_)](const std::optional<AppRef>& app) {
        if (previous)
            previous(app);
        if (auto self = weak.lock())
            (*self)->recompute();
    };
    recompute();
}

PrivacyController::~PrivacyController() = default;

Poller& PrivacyController::poller() {
    if (!poller_) {
        poller_ = std::make_unique<Poller>(pollInterval, scheduler_,
                                           [weak = std::weak_ptr<PrivacyController*>(self_)] {
                                               if (auto self = weak.lock())
                                                   (*self)->poll();
                                           });
    }
    return *poller_;
}

void PrivacyController::togglePause() {
    paused_ = !paused_;
    recompute();
}

void PrivacyController::settingsChanged() {
    recompute();
}

void PrivacyController::overlayShownChanged(bool shown) {
    overlayShown_ = shown;
    updatePolling();
}

void PrivacyController::paneOpenChanged(bool open) {
    paneOpen_ = open;
    updatePolling();
}

void PrivacyController::setSecureInputReported(bool reported) {
    reported_ = reported;
    updatePolling();
}

void PrivacyController::frontUnseenChanged(bool unseen) {
    if (unseen == frontUnseen_)
        return;
    frontUnseen_ = unseen;
    recompute();
}

void PrivacyController::soundsPlayWhileHiddenChanged(bool plays) {
    if (plays == soundsWhileHidden_)
        return;
    soundsWhileHidden_ = plays;
    updatePolling();
}

void PrivacyController::keyArriving(const KeyEvent& event) {
    if (const auto* up = std::get_if<KeyUp>(&event)) {
        if (closingKey_ && up->key == *closingKey_)
            poll();
        return;
    }
    // Only whether secure entry is on is asked here: who holds it is looked up when it changes, and
    // otherwise by the poll. A modifier's press is a key press too: a password may begin with Shift.
    const auto* media = std::get_if<MediaKeyEvent>(&event);
    if ((media && !media->isDown) || !secureInput_)
        return;
    const bool on = secureInput_();
    if (on == secureInputOn_)
        return;
    // The key that ends a password (Enter, Escape, Tab, Ctrl+C) reaches the program that asked for it,
    // which may end secure entry, before it reaches this one: it belongs to the password, and secure
    // entry ends with its release.
    if (const auto* down = std::get_if<KeyDown>(&event); down && !on && closesEntry(*down)) {
        closingKey_ = down->key;
        return;
    }
    poll(on);
}

bool PrivacyController::closesEntry(const KeyDown& down) {
    switch (down.key) {
        case KeyID::enter:
        case KeyID::numpadEnter:
        case KeyID::escape:
        case KeyID::tab:
            return true;
        default:
            return (down.flags & EventFlags::control) != 0;
    }
}

std::optional<std::string> PrivacyController::secureInputOwner() const {
    if (!secureInputOn_ || !ownerName_)
        return std::nullopt;
    return ownerName_();
}

void PrivacyController::recompute() {
    std::optional<AppRef> front = activeApp_.current();
    if (front && front->bundleID == ownBundleID_)
        front.reset();  // the program's own windows are never a listed application
    const PrivacyState next = PrivacyRules::state(paused_, secureInputOn_, secureInputHolder_, front,
                                                  store_.value().privacy, frontUnseen_);
    if (next == state_)
        return;
    state_ = next;
    if (apply_)
        apply_(state_);
    if (onChange)
        onChange(state_);
}

void PrivacyController::updatePolling() {
    const bool wanted = overlayShown_ || paneOpen_ || soundsWhileHidden_;
    if (wanted && !reported_) {
        poller().start();
        return;
    }
    if (poller_)
        poller_->stop();
    // Reported changes keep the state fresh from here on; what holds now is sampled once.
    if (wanted)
        poll();
}

void PrivacyController::poll(std::optional<bool> sampled) {
    closingKey_.reset();
    const bool on = sampled ? *sampled : secureInput_ && secureInput_();
    std::optional<std::string> holder = on && ownerName_ ? ownerName_() : std::nullopt;
    if (holder == loginWindow)
        holder = "the login window";
    if (on == secureInputOn_ && holder == secureInputHolder_)
        return;
    const bool was = secureInputOn_;
    secureInputOn_ = on;
    secureInputHolder_ = std::move(holder);
    recompute();
    if (on != was && onSecureInputChange)
        onSecureInputChange(on);
}

std::function<std::optional<std::string>()> PrivacyController::liveOwnerName(
    std::shared_ptr<const SecureInput> secure, std::function<bool()> screenLocked,
    std::function<std::optional<std::string>(int32_t)> processName) {
    return [secure = std::move(secure), screenLocked = std::move(screenLocked),
            processName = std::move(processName)]() -> std::optional<std::string> {
        if (screenLocked && screenLocked())
            return std::string(loginWindow);
        if (!secure)
            return std::nullopt;
        const auto pid = secure->ownerPID();
        if (!pid || !processName)
            return std::nullopt;
        return processName(*pid);
    };
}

std::optional<std::string> PrivacyController::applicationName(int32_t pid,
                                                              const std::optional<FrontApp>& front,
                                                              const std::string& procRoot) {
    if (front && front->pid == pid && !front->name.empty())
        return front->name;
    return processCommandName(pid, procRoot);
}

std::optional<std::string> PrivacyController::processCommandName(int32_t pid, const std::string& procRoot) {
    if (pid <= 0)
        return std::nullopt;
    const auto text = readRegularFile(procRoot + "/" + std::to_string(pid) + "/comm", 4096);
    if (!text || text->empty())
        return std::nullopt;
    return text->substr(0, text->find('\n'));
}

}  // namespace orvanta
