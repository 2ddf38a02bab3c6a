// orvanta-probe: a command-line window into the libraries for people working on Orvanta.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "probe_support.h"
#include "render_commands.h"

namespace {

using orvanta::probe::Subcommand;

int runHelp(int, char**);

// Every subcommand, in the order the help lists them.
constexpr std::array subcommands{
    Subcommand{"keyspec", "canon TEXT", "canonical written form of a key sequence", runKeySpec},
    Subcommand{"replay", "", "drive key state, face state and pill from JSON lines on stdin", runReplay},
    Subcommand{"coordinator", "[--mode board|pill|both] [--settings JSON]",
               "drive the overlay coordinator from replay's lines on stdin", runCoordinator},
    Subcommand{"geometry", "MODEL STANDARD", "keyboard geometry as JSON", runGeometry},
    Subcommand{"theme", "decode|builtin|list|library",
               "theme files, the built-in catalogue and a Themes folder", runTheme},
    Subcommand{"doc", "KIND decode",
               "documents and settings values (layers, sheet, profiles, overlay, presentation, app)", runDoc},
    Subcommand{"migration", "plan", "the plan of the move from the former name", runMigration},
    Subcommand{"listen", "[--count N]", "live keys from the X display as JSON lines", runListen},
    Subcommand{"legends", "--layout ID | --all",
               "legends of a keyboard layout, or a sweep of every installed one", runLegends},
    Subcommand{"post", "--text T | --keys S", "post text or keys through the live poster", runPost},
    Subcommand{"render", "board|pill|...", "render pictures off screen to PNG", runRender},
    Subcommand{"gates", "[--decode]", "legibility report of an image, or a report read back", runGates},
    Subcommand{"sound", "bank|stats|render|devices",
               "key sound banks, their measures, offline renders, outputs", runSound},
    Subcommand{"book", "merge|search|free",
               "an application's merged shortcuts from JSON sources, their search and free keys", runBook},
    Subcommand{"cheatsheet", "export --name N --format pdf|png --out PATH",
               "the cheatsheet file the list exports, from book merge's input", runCheatsheet},
    Subcommand{"keybindings", "--home DIR [--reader ID] [--watch SECONDS]",
               "other programs' keybinding files read against a home folder", runKeybindings},
    Subcommand{"harvest", "--pid PID", "the menu shortcuts of a running application, as JSON", runHarvest},
    Subcommand{"studio", "build DRAFT.json | surprise SEED | session SCRIPT.json",
               "a Theme Studio draft built into a theme with its legibility warnings, or a rolled surprise",
               runStudio},
    Subcommand{"update", "feed FILE [--build N] | package FILE",
               "an update feed's items and the one a check would take; a package's own version", runUpdate},
    Subcommand{"automation", "verbs", "the automation language's verbs and the roads each may come by",
               runAutomation},
    Subcommand{"help", "", "this text", runHelp},
};

std::string helpText() {
    return "usage: orvanta-probe SUBCOMMAND [ARGS]\n\nsubcommands:\n" + orvanta::probe::listing(subcommands);
}

int runHelp(int, char**) {
    std::fputs(helpText().c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs(helpText().c_str(), stdout);
        return 1;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        return runHelp(0, nullptr);
    }
    return orvanta::probe::dispatch(subcommands, helpText(), "subcommand", argc - 1, argv + 1);
}
