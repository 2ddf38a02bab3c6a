#include <array>
#include <cstdio>
#include <string_view>

#include "commands.h"
#include "probe_support.h"

namespace {

int runDocOverlay(int argc, char** argv) {
    return runDocSettings("overlay", argc, argv);
}
int runDocPresentation(int argc, char** argv) {
    return runDocSettings("presentation", argc, argv);
}
int runDocApp(int argc, char** argv) {
    return runDocSettings("app", argc, argv);
}

}  // namespace

// orvanta-probe doc KIND decode < FILE
int runDoc(int argc, char** argv) {
    using orvanta::probe::Subcommand;
    static constexpr std::array kinds{
        Subcommand{"layers", "", "", runDocLayers},
        Subcommand{"sheet", "", "", runDocSheet},
        Subcommand{"profiles", "", "", runDocProfiles},
        Subcommand{"overlay", "", "", runDocOverlay},
        Subcommand{"presentation", "", "", runDocPresentation},
        Subcommand{"app", "", "", runDocApp},
    };
    static constexpr std::string_view usage =
        "usage: orvanta-probe doc layers|sheet|profiles|overlay|presentation|app decode < FILE\n";
    if (argc < 2 || std::string_view(argv[1]) != "decode") {
        std::fwrite(usage.data(), 1, usage.size(), stderr);
        return 1;
    }
    // The kind's own function takes the arguments after "decode".
    const std::string_view kind = argv[0];
    for (const Subcommand& entry : kinds) {
        if (entry.name == kind) {
            return entry.run(argc - 2, argv + 2);
        }
    }
    std::fprintf(stderr, "orvanta-probe: unknown document kind %s\n", argv[0]);
    return 1;
}
