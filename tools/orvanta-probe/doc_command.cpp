#include <cstdio>
#include <string_view>

#include "commands.h"

// orvanta-probe doc KIND decode < FILE
int runDoc(int argc, char** argv) {
    if (argc < 2 || std::string_view(argv[1]) != "decode") {
        std::fputs("usage: orvanta-probe doc layers|sheet|profiles|overlay|presentation|app decode < FILE\n",
                   stderr);
        return 1;
    }
    std::string_view kind = argv[0];
    if (kind == "layers")
        return runDocLayers(argc - 2, argv + 2);
    if (kind == "sheet")
        return runDocSheet(argc - 2, argv + 2);
    if (kind == "profiles")
        return runDocProfiles(argc - 2, argv + 2);
    if (kind == "overlay" || kind == "presentation" || kind == "app")
        return runDocSettings(argv[0], argc - 2, argv + 2);
    std::fprintf(stderr, "orvanta-probe: unknown document kind %s\n", argv[0]);
    return 1;
}
