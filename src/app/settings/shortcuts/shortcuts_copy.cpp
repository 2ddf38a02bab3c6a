#include "app/settings/shortcuts/shortcuts_copy.h"

#include "app/settings/recorder/shortcut_check.h"
#include "core/brand.h"

namespace orvanta::ShortcutsCopy {

const std::string& settings() {
    static const std::string title = std::string(Brand::name) + " Settings";
    return title;
}

const std::string& restoreDefaultsHelp() {
    static const std::string text = [] {
        const CommandShortcuts& defaults = CommandShortcuts::defaults();
        const auto written = [&](AppCommand command) {
            const auto combo = defaults.combo(command);
            return combo ? shortcutText(*combo, LegendSet{}) : std::string();
        };
        return "Puts back " + written(AppCommand::showHide) + " and " + written(AppCommand::clickToType) +
               ", clears the other commands and turns the fn triple tap off. Pointer Spotlight, Pause and "
               "profiles keep theirs.";
    }();
    return text;
}

std::string_view title(AppCommand command) {
    switch (command) {
        case AppCommand::showHide:
            return showHide;
        case AppCommand::clickToType:
            return clickToType;
        case AppCommand::cheatsheetList:
            return cheatsheetList;
        case AppCommand::editCheatsheet:
            return editCheatsheet;
        case AppCommand::themeStudio:
            return themeStudio;
        case AppCommand::settings:
            return settings();
    }
    return {};
}

std::string defaultInUse(std::string_view holder, std::string_view keys) {
    return std::string(holder) + " uses " + std::string(keys) + ", the default.";
}

std::string inTheMenu(std::string_view item) {
    return std::string(item) + " in the menu";
}

std::string menuWarning(std::string_view app, std::string_view keys, std::string_view item) {
    const std::string name(app);
    return name + " uses " + std::string(keys) + " for " + std::string(item) + ". In " + name +
           " this shortcut now does " + std::string(Brand::name) + "'s instead.";
}

}  // namespace orvanta::ShortcutsCopy
