#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clicktyping/key_posting.h"
#include "core/clicktyping/text_posting.h"
#include "core/keys/key_id.h"
#include "core/keys/key_set.h"
#include "core/layers/layer_action.h"
#include "system/scheduling/one_shot_scheduler.h"

namespace orvanta {

// Performs the action of a layer key once the controller decided that it runs: opens an application,
// types a text once the trigger's modifiers are up, sends a shortcut, or does nothing for a key that only
// shows a symbol. Main thread only.
class LayerActionRunner final {
public:
    // Where an application is installed (its desktop entry), none when it is not.
    using AppURL = std::function<std::optional<std::filesystem::path>(const std::string& bundleID)>;
    using OpenApp = std::function<void(const std::filesystem::path&)>;
    using Notify = std::function<void(const std::string&)>;

    // The longest a text waits for the modifiers to be released.
    static constexpr double snippetWait = 5.0;
    // While anything waits, the keyboard is looked at again this soon after the last key event, then
    // half as often each time, down to once every `recheckLongest`.
    static constexpr double recheckFirst = 0.05;
    static constexpr double recheckLongest = 1.0;
    static constexpr int maxTypedCharacters = 2000;

    static const std::string& lateNotice();
    static const std::string& lateKeysPassedNotice();
    static const std::string& releaseToTypeNotice();
    // "<name> is not installed…"; an empty stored name gives the application's identifier instead.
    static std::string notInstalledNotice(const LayerAction::OpenApp& app);

    LayerActionRunner(AppURL appURL, OpenApp openApp, std::shared_ptr<KeyPosting> keyPoster,
                      std::shared_ptr<TextPosting> textPoster, std::function<bool()> modifiersHeld,
                      OneShotScheduler& scheduler, Notify notify);
    ~LayerActionRunner();
    LayerActionRunner(const LayerActionRunner&) = delete;
    LayerActionRunner& operator=(const LayerActionRunner&) = delete;

    // `pressed` is the layer key that ran it, when a key did.
    void run(const LayerAction& action, std::optional<KeyID> pressed = std::nullopt);
    // A key went up: waiting shortcuts go out, in the order they ran, once no layer key is down and no
    // client holds the keyboard.
    void keyReleased(KeyID key);
    // Whether any of these keys is down now, in one look at the keyboard. The layer tap keeps the
    // keyboard to itself while a layer key it took is down, so a shortcut or text posted then would come
    // back to the tap and never reach the application: it waits for the key that ran it and for every
    // other layer key (a fast typist has the next one down before the last one's shortcut is posted).
    std::function<bool(const KeySet&)> anyKeyDown;
    // The keys of the live layers.
    std::function<KeySet()> layerKeys;
    // Whether the board drawn is a PC board, whose caps make a stored F13 to F15 Print Screen, Scroll
    // Lock and Pause; elsewhere, and unasked, they are the F-keys themselves.
    std::function<bool()> pcBoard;
    // Looks at the keyboard again while a text or shortcut waits. The key events that end a wait may
    // come before the server's key map shows them (or, for keys we lift and press again around a
    // shortcut, after it), and no event says that another client let the keyboard go: without a second
    // look the text or shortcut would wait until the next key, or for ever.
    OneShotScheduler* recheckScheduler = nullptr;
    // Types the waiting text when no modifier is held any more.
    void modifiersReleased();
    // Forgets the waiting text and its timer, without a word (layers stand aside).
    void dropPending();
    const std::optional<std::string>& pendingText() const { return pendingText_; }
    // Shows one sentence to the person.
    void notify(const std::string& sentence) const {
        if (notify_)
            notify_(sentence);
    }

    std::optional<std::filesystem::path> url(const std::string& bundleID) const { return appURL_(bundleID); }
    bool isInstalled(const std::string& bundleID) const { return appURL_(bundleID).has_value(); }

private:
    void type(const std::string& text);
    // Types the waiting text and sends the waiting shortcuts, each if it may go out now.
    void sendWaiting();
    void typeWaitingText();
    // Arms the next look while anything waits: at the first interval after a key event, else at twice
    // the last one.
    void recheckSoon(bool afterKeyEvent);
    // Whether the layer tap may be holding the keyboard: the key that ran an action, or any layer key,
    // is down.
    bool tapMayHoldKeyboard(std::optional<KeyID> pressed) const;

    AppURL appURL_;
    OpenApp openApp_;
    std::shared_ptr<KeyPosting> keyPoster_;
    std::shared_ptr<TextPosting> textPoster_;
    std::function<bool()> modifiersHeld_;
    OneShotScheduler& scheduler_;
    Notify notify_;
    std::optional<std::string> pendingText_;
    std::optional<KeyID> pendingTextKey_;  // the layer key that ran it
    std::vector<Combo> pendingShortcuts_;
    KeySet pendingShortcutKeys_;  // the layer keys that ran them
    // False when the keyboard was held by another client and nothing went out.
    bool post(const Combo& combo);
    double recheckDelay_ = recheckFirst;
    std::shared_ptr<LayerActionRunner*> self_ = std::make_shared<LayerActionRunner*>(this);
};

}  // namespace orvanta
