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

std::string Recording::statusBlocked(std::string_view app, const std::optional<std::string>& keys) {
    return "Your screen is being recorded or shared. The overlay stays hidden while " + std::string(app) +
           " is in front, as Never show in these apps asks. " + showAgain(keys, "anyway");
}

}  // namespace orvanta::PresentationCopy
