#include "app/welcome/welcome_copy.h"

#include "app/settings/general/general_pane.h"
#include "app/shell/codename_mover.h"
#include "core/brand.h"
#include "core/catalogue/built_in_themes.h"
#include "core/migration/codename_migration.h"

namespace orvanta::WelcomeCopy {

namespace {

std::string productName() {
    return std::string(Brand::name);
}

}  // namespace

const std::string& windowTitle() {
    static const std::string text = "Welcome to " + productName();
    return text;
}

std::string stepLabel(int step, int total) {
    return "STEP " + std::to_string(step) + " OF " + std::to_string(total);
}

std::string tileLabel(std::string_view name, bool selected) {
    return std::string(name) + (selected ? " look, selected" : " look");
}

const std::string& accessTitle() {
    static const std::string text = "Let " + productName() + " see your keys";
    return text;
}

const std::string& accessLine() {
    static const std::string text = "Your X11 session hands over your keys so " + productName() +
                                    " can show keystrokes and read app menus. " +
                                    "Nothing you type is saved or sent anywhere.";
    return text;
}

const std::string& granted() {
    static const std::string text =
        productName() + " can see your keys. Type something: the keyboard on your screen lights up.";
    return text;
}

const std::string& grantedPill() {
    static const std::string text =
        productName() + " can see your keys. Type something: the pill on your screen shows it.";
    return text;
}

const std::string& grantedHidden() {
    static const std::string text = productName() + " can see your keys. Show the overlay from the " +
                                    productName() + " menu to see " + "them light up.";
    return text;
}

const std::string& later() {
    static const std::string text =
        "Your keys show on the overlay as soon as the first one reaches " + productName() + ".";
    return text;
}

std::string_view modeName(OverlayMode mode) {
    switch (mode) {
        case OverlayMode::keyboard:
            return "Keyboard";
        case OverlayMode::pill:
            return "Pill";
        case OverlayMode::both:
            return "Both";
    }
    return "Both";
}

std::string showHide(const std::optional<std::string>& keys, bool fnTripleTap) {
    if (keys && fnTripleTap)
        return "Show or hide any time with " + *keys + " or triple-tap fn.";
    if (keys)
        return "Show or hide any time with " + *keys + ".";
    if (fnTripleTap)
        return "Show or hide any time with triple-tap fn.";
    return "Show or hide any time from the " + productName() + " menu.";
}

std::string menuBarLesson(OverlayMode mode, bool tray) {
    const std::string handle = mode == OverlayMode::pill ? "click the handle above the pill"
                                                         : "right-click the handle above the keyboard";
    if (!tray)
        return productName() + " lives on the overlay here, without a tray icon: " + handle +
               " for its menu, or open " + productName() + " again.";
    return productName() +
           " lives in the system tray. If your tray is full, your desktop may hide its icon: " + handle +
           " for the " + "same menu, or open " + productName() + " again.";
}

const std::string& openAtLogin() {
    static const std::string text = "Open " + productName() + " at login";
    return text;
}

const std::string& loginFailed() {
    static const std::string text = productName() +
                                    " could not turn on Open at login. Turn it on in Settings, General, or " +
                                    "add " + productName() + " in your desktop's startup applications.";
    return text;
}

const std::string& loginOffFailed() {
    static const std::string text = productName() +
                                    " could not turn off Open at login. Turn it off in Settings, General, " +
                                    "or in your desktop's startup applications.";
    return text;
}

std::vector<std::string> moveNotes() {
    using Problem = CodenameMover::Problem;
    std::vector<std::string> notes;
    const Problem::Leftover leftovers[] = {Problem::Leftover::none, Problem::Leftover::trashed,
                                           Problem::Leftover::leftBeside};
    for (auto stage : {Problem::Stage::copying, Problem::Stage::puttingInPlace})
        for (auto leftover : leftovers) {
            notes.push_back(Problem::copyFailed(stage, leftover, true));
            notes.push_back(Problem::copyFailed(stage, leftover, false));
        }
    for (auto leftover : leftovers)
        notes.push_back(Problem::movedByAnotherLaunch(leftover));
    for (CodenameMigration::FolderSkip skip : CodenameMigration::allFolderSkips())
        notes.push_back(Problem::words(skip));
    notes.push_back(
        settingsKeptAside("/home/person/.config/orvanta/com.brindlewick.orvanta.json.bad-20261218-101500"));
    return notes;
}

std::vector<std::string> all() {
    std::vector<std::string> texts{
        windowTitle(),
        stepLabel(1, stepCount),
        stepLabel(2, stepCount),
        stepLabel(3, stepCount),
        std::string(back),
        std::string(next),
        std::string(done),
        std::string(lookTitle),
        std::string(lookLine),
        accessTitle(),
        accessLine(),
        std::string(openSystemSettings),
        std::string(waiting),
        granted(),
        grantedPill(),
        grantedHidden(),
        std::string(typed),
        later(),
        std::string(modeTitle),
        std::string(modeLine),
        std::string(modePicker),
        openAtLogin(),
        loginFailed(),
        loginOffFailed(),
        GeneralCopy::needsApproval(),
    };
    for (OverlayMode mode : allOverlayModes()) {
        texts.push_back(menuBarLesson(mode, true));
        texts.push_back(menuBarLesson(mode, false));
    }
    for (const Theme& theme : BuiltInThemes::welcome()) {
        texts.push_back(tileLabel(theme.name, false));
        texts.push_back(tileLabel(theme.name, true));
    }
    for (OverlayMode mode : allOverlayModes())
        texts.emplace_back(modeName(mode));
    const std::string keys = "Ctrl+Alt+Super+K";
    texts.push_back(showHide(keys, true));
    texts.push_back(showHide(keys, false));
    texts.push_back(showHide(std::nullopt, true));
    texts.push_back(showHide(std::nullopt, false));
    for (std::string& note : moveNotes())
        texts.push_back(std::move(note));
    return texts;
}

std::string settingsKeptAside(const std::filesystem::path& kept) {
    return std::string(Brand::name) + " could not read its settings, so it kept the file as " +
           kept.string() + " and started anew. Your earlier settings are in that file.";
}

}  // namespace orvanta::WelcomeCopy
