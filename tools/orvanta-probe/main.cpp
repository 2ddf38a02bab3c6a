// orvanta-probe: a command-line window into the libraries for people working on Orvanta.
#include <cstdio>
#include <string_view>

#include "commands.h"
#include "render_commands.h"

namespace {

void printHelp() {
    std::puts(
        "usage: orvanta-probe SUBCOMMAND [ARGS]\n"
        "\n"
        "subcommands:\n"
        "  keyspec canon TEXT        canonical written form of a key sequence\n"
        "  replay                    drive key state, face state and pill from JSON lines on stdin\n"
        "  geometry MODEL STANDARD   keyboard geometry as JSON\n"
        "  theme decode|builtin|list theme files and the built-in catalogue\n"
        "  doc KIND decode           documents and settings values (layers, sheet, profiles, overlay,\n"
        "                            presentation, app)\n"
        "  migration plan            the plan of the move from the former name\n"
        "  listen [--count N]        live keys from the X display as JSON lines\n"
        "  legends --layout ID       legends of a keyboard layout\n"
        "  post --text T | --keys S  post text or keys through the live poster\n"
        "  render board|pill|...     render pictures off screen to PNG\n"
        "  gates [--decode]          legibility report of an image, or a report read back");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h") {
        printHelp();
        return argc < 2 ? 1 : 0;
    }
    std::string_view command = argv[1];
    if (command == "keyspec")
        return runKeySpec(argc - 2, argv + 2);
    if (command == "replay")
        return runReplay(argc - 2, argv + 2);
    if (command == "geometry")
        return runGeometry(argc - 2, argv + 2);
    if (command == "theme")
        return runTheme(argc - 2, argv + 2);
    if (command == "doc")
        return runDoc(argc - 2, argv + 2);
    if (command == "migration")
        return runMigration(argc - 2, argv + 2);
    if (command == "listen")
        return runListen(argc - 2, argv + 2);
    if (command == "legends")
        return runLegends(argc - 2, argv + 2);
    if (command == "post")
        return runPost(argc - 2, argv + 2);
    if (command == "render")
        return runRender(argc - 2, argv + 2);
    if (command == "gates")
        return runGates(argc - 2, argv + 2);
    std::fprintf(stderr, "orvanta-probe: unknown subcommand %s\n", argv[1]);
    return 1;
}
