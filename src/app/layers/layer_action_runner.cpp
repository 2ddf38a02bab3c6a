#include "app/layers/layer_action_runner.h"

#include <array>

#include "core/brand.h"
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
        const bool keyHeld = pressed && isKeyDown && isKeyDown(*pressed);
        if ((modifiersHeld_ && modifiersHeld_()) || keyHeld) {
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
            return;
        }
        pendingText_.reset();
        scheduler_.cancel();
        type(text);
        return;
    }
    if (const auto* shortcut = std::get_if<LayerAction::SendShortcut>(&action.value)) {
        if (pressed && isKeyDown && isKeyDown(*pressed)) {
            pendingShortcut_ = PendingShortcut{*pressed, shortcut->combo};
            return;
        }
        post(shortcut->combo);
        return;
    }
    // A key that shows a symbol only draws it.
}

void LayerActionRunner::post(const Combo& combo) {
    const std::optional<uint16_t> code = macKeyCode(combo.key);
    if (!code || !keyPoster_)
        return;
    const uint64_t flags = combo.eventFlags();
    const std::array<KeyPost, 2> posts{KeyPost{KeyCodePost{*code, true, false, flags}},
                                       KeyPost{KeyCodePost{*code, false, false, flags}}};
    keyPoster_->post(posts);
}

void LayerActionRunner::keyReleased(KeyID key) {
    if (pendingText_ && pendingTextKey_ == key)
        modifiersReleased();
    if (!pendingShortcut_ || pendingShortcut_->key != key)
        return;
    const Combo combo = pendingShortcut_->combo;
    pendingShortcut_.reset();
    post(combo);
}

void LayerActionRunner::modifiersReleased() {
    if (!pendingText_)
        return;
    if (modifiersHeld_ && modifiersHeld_())
        return;
    if (pendingTextKey_ && isKeyDown && isKeyDown(*pendingTextKey_))
        return;
    const std::string text = *std::exchange(pendingText_, std::nullopt);
    scheduler_.cancel();
    type(text);
}

void LayerActionRunner::dropPending() {
    pendingText_.reset();
    pendingShortcut_.reset();
    scheduler_.cancel();
}

void LayerActionRunner::type(const std::string& text) {
    if (!textPoster_)
        return;
    if (auto posted = textPoster_->post(text); !posted && notify_)
        notify_(describe(posted.error()));
}

}  // namespace orvanta
