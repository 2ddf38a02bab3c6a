#include "app/presentation/presentation_copy.h"

#include "core/brand.h"

namespace orvanta::PresentationCopy {

const std::string& Windows::mouseEffects() {
    static const std::string title = std::string(Brand::name) + " Mouse Effects";
    return title;
}

const std::string& Windows::spotlight() {
    static const std::string title = std::string(Brand::name) + " Spotlight";
    return title;
}

std::string Shortcuts::stays(std::string_view keys) {
    return "Your shortcut stays " + std::string(keys) + ".";
}

const std::string& Mouse::footer() {
    static const std::string text =
        "Ripples, the trail and the halo show while the overlay shows, and appear in "
        "screen recordings. " +
        std::string(Brand::name) + " never moves the pointer or clicks for you.";
    return text;
}

std::string Recording::neverShowInFooter(const std::optional<std::string>& keys) {
    return "Hide the overlay while one of these apps is in front. " + keys.value_or(showOverlayInMenu()) +
           " still shows it until you switch apps.";
}

std::string Privacy::secureInputOn(const std::optional<std::string>& owner) {
    // Linux has no secure-input switch: a focused password field, or the locked screen, stands for it.
    const std::string name(Brand::name);
    if (owner && *owner == loginWindowOwner)
        return "The screen is locked now. " + name + " shows no keys until it is unlocked.";
    if (owner && !owner->empty())
        return "A password field has the keyboard in " + *owner + ". " + name +
               " shows no keys until you leave the field.";
    return "A password field has the keyboard. " + name + " shows no keys until you leave the field.";
}

std::string Privacy::unseenFront(const std::string& app, UnseenReason reason) {
    // A notice shows its first sentence on one line and its last on another: each is kept short.
    const std::string first =
        std::string(Brand::name) + " cannot read " + (app.empty() ? std::string("this app") : app) + ".";
    if (reason == UnseenReason::notOnBus)
        return first + " Restart it to show typing there.";
    return first + " Start it with --force-renderer-accessibility.";
}

const std::string& Privacy::pauseFooter() {
    const std::string name(Brand::name);
    static const std::string text =
        "Pause stops " + name + " showing or playing what you type and click. Choose Pause in " + name +
        "'s menu, or press the shortcut you record here; do it again to resume. The "
        "cursor halo and Spotlight keep working.";
    return text;
}

std::string Recording::showOverlayInMenu() {
    return "Show Overlay in the " + std::string(Brand::name) + " menu";
}

std::string Recording::showAgain(const std::optional<std::string>& keys, std::string_view word) {
    std::string text = keys ? "Press " + *keys : "Choose " + showOverlayInMenu();
    return text + " to show it " + std::string(word) + ".";
}

std::string Recording::statusUnavailable(const std::optional<std::string>& keys) {
    std::string text = "This computer does not tell " + std::string(Brand::name) +
                       " when a recording starts. Add your recorder under Show in these apps";
    if (keys)
        text += ", or press " + *keys;
    return text + ".";
}

namespace {

std::string_view captureSentence(bool recorded) {
    return recorded ? "Your screen is being recorded." : "A screen recorder is open.";
}

}  // namespace

std::string Recording::statusBlocked(std::string_view app, const std::optional<std::string>& keys,
                                     bool recorded) {
    return std::string(captureSentence(recorded)) + " The overlay stays hidden while " + std::string(app) +
           " is in front, as Never show in these apps asks. " + showAgain(keys, "anyway");
}

std::string_view Recording::statusShowing(bool recorded) {
    return recorded ? "Your screen is being recorded. The overlay is showing."
                    : "The overlay is showing while a screen recorder is open.";
}

std::string Recording::statusDismissed(const std::optional<std::string>& keys, bool recorded) {
    const std::string until = recorded ? "until this recording stops. "
                                       : "until the recorder closes, or until " + std::string(Brand::name) +
                                             " sees a recording start. ";
    return std::string(captureSentence(recorded)) + " You hid the overlay, so it stays hidden " + until +
           showAgain(keys, "now");
}

}  // namespace orvanta::PresentationCopy
