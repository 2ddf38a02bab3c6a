#include "app/layers/layer_action_runner.h"

#include <algorithm>
#include <array>

#include "core/brand.h"
#include "core/keys/key_event.h"
#include "core/keys/key_id.h"
#include "core/keys/text_limits.h"
#include "core/text/unicode.h"

namespace orvanta {

const std::string& LayerActionRunner::lateNotice() {
    static const std::string text =
        std::string(Brand::name) + " was busy, so that layer key did nothing. Press it again.";
    return text;
}

const std::string& LayerActionRunner::lateKeysPassedNotice() {
    static const std::string text =
        std::string(Brand::name) + " was busy, so layer keys went to the app. Press them again now.";
    return text;
}

const std::string& LayerActionRunner::releaseToTypeNotice() {
    static const std::string text = "Release the keys to type the snippet.";
    return text;
}

std::string LayerActionRunner::notInstalledNotice(const LayerAction::OpenApp& app) {
    const std::string& name = app.name.empty() ? app.bundleID : app.name;
    return name + " is not installed. Pick another app in Settings, Layers.";
}

LayerActionRunner::LayerActionRunner(AppURL appURL, OpenApp openApp, std::shared_ptr<KeyPosting> keyPoster,
                                     std::shared_ptr<TextPosting> textPoster,
                                     std::function<bool()> modifiersHeld, OneShotScheduler& scheduler,
                                     Notify notify)
    : appURL_(std::move(appURL)),
      openApp_(std::move(openApp)),
      keyPoster_(std::move(keyPoster)),
      textPoster_(std::move(textPoster)),
      modifiersHeld_(std::move(modifiersHeld)),
      scheduler_(scheduler),
      notify_(std::move(notify)) {}

LayerActionRunner::~LayerActionRunner() {
    *self_ = nullptr;
    if (pendingText_)
        scheduler_.cancel();
    if (recheckScheduler)
        recheckScheduler->cancel();
}

void LayerActionRunner::run(const LayerAction& action, std::optional<KeyID> pressed) {
    if (const auto* app = std::get_if<LayerAction::OpenApp>(&action.value)) {
        // Asked afresh every time: the application may have been installed or removed meanwhile.
        if (const auto url = appURL_(app->bundleID))
            openApp_(*url);
        else if (notify_)
            notify_(notInstalledNotice(*app));
        return;
    }
    if (const auto* typed = std::get_if<LayerAction::TypeText>(&action.value)) {
        const std::string text = unicode::prefixGraphemes(typed->text, maxTypedCharacters);
        if (text.empty())
            return;
        if ((modifiersHeld_ && modifiersHeld_()) || tapMayHoldKeyboard(pressed)) {
            // Typed now, the text would reach the application as shortcuts of the held trigger (or
            // not at all while the layer tap still holds the keyboard for the layer key).
            pendingText_ = text;
            pendingTextKey_ = pressed;
            scheduler_.schedule(snippetWait, [weak = std::weak_ptr<LayerActionRunner*>(self_)] {
                auto self = weak.lock();
                if (!self || !*self || !(*self)->pendingText_)
                    return;
                (*self)->pendingText_.reset();
                if ((*self)->notify_)
                    (*self)->notify_(releaseToTypeNotice());
            });
            recheckSoon(true);
            return;
        }
        pendingText_.reset();
        scheduler_.cancel();
        type(text);
        return;
    }
    if (const auto* shortcut = std::get_if<LayerAction::SendShortcut>(&action.value)) {
        // Behind a shortcut still waiting, so that shortcuts go out in the order they ran.
        if (!pendingShortcuts_.empty() || tapMayHoldKeyboard(pressed) || !post(shortcut->combo)) {
            pendingShortcuts_.push_back(shortcut->combo);
            if (pressed)
                pendingShortcutKeys_.insert(*pressed);
            recheckSoon(true);
        }
        return;
    }
    // A key that shows a symbol only draws it.
}

bool LayerActionRunner::post(const Combo& combo) {
    const std::optional<uint16_t> code = macKeyCode(combo.key);
    if (!code || !keyPoster_)
        return true;
    uint64_t flags = combo.eventFlags();
    if (combo.key >= KeyID::f13 && combo.key <= KeyID::f15 && !(pcBoard && pcBoard()))
        flags |= EventFlags::ownFunctionKey;
    const std::array<KeyPost, 2> posts{KeyPost{KeyCodePost{*code, true, false, flags}},
                                       KeyPost{KeyCodePost{*code, false, false, flags}}};
    // Refused as a whole while another client holds the keyboard; anything less went out.
    return keyPoster_->post(posts).size() < posts.size();
}

bool LayerActionRunner::tapMayHoldKeyboard(std::optional<KeyID> pressed) const {
    if (!anyKeyDown)
        return false;
    KeySet keys = layerKeys ? layerKeys() : KeySet();
    if (pressed)
        keys.insert(*pressed);
    keys |= pendingShortcutKeys_;
    return !keys.empty() && anyKeyDown(keys);
}

void LayerActionRunner::keyReleased(KeyID) {
    sendWaiting();
    recheckSoon(true);
}

void LayerActionRunner::modifiersReleased() {
    typeWaitingText();
    recheckSoon(true);
}

void LayerActionRunner::sendWaiting() {
    typeWaitingText();
    if (pendingShortcuts_.empty() || tapMayHoldKeyboard(std::nullopt))
        return;
    std::size_t sent = 0;
    while (sent < pendingShortcuts_.size() && post(pendingShortcuts_[sent]))
        ++sent;
    pendingShortcuts_.erase(pendingShortcuts_.begin(), pendingShortcuts_.begin() + std::ptrdiff_t(sent));
    if (pendingShortcuts_.empty())
        pendingShortcutKeys_ = KeySet();
}

void LayerActionRunner::typeWaitingText() {
    if (!pendingText_)
        return;
    if (modifiersHeld_ && modifiersHeld_())
        return;
    if (tapMayHoldKeyboard(pendingTextKey_))
        return;
    const std::string text = *std::exchange(pendingText_, std::nullopt);
    scheduler_.cancel();
    type(text);
}

void LayerActionRunner::recheckSoon(bool afterKeyEvent) {
    if (!recheckScheduler)
        return;
    if (!pendingText_ && pendingShortcuts_.empty()) {
        recheckScheduler->cancel();
        return;
    }
    recheckDelay_ = afterKeyEvent ? recheckFirst : std::min(recheckDelay_ * 2, recheckLongest);
    recheckScheduler->schedule(recheckDelay_, [weak = std::weak_ptr<LayerActionRunner*>(self_)] {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        (*self)->sendWaiting();
        (*self)->recheckSoon(false);
    });
}

void LayerActionRunner::dropPending() {
    pendingText_.reset();
    pendingShortcuts_.clear();
    pendingShortcutKeys_ = KeySet();
    scheduler_.cancel();
    if (recheckScheduler)
        recheckScheduler->cancel();
}

void LayerActionRunner::type(const std::string& text) {
    if (!textPoster_)
        return;
    if (auto posted = textPoster_->post(text); !posted && notify_)
        notify_(describe(posted.error()));
}

}  // namespace orvanta
