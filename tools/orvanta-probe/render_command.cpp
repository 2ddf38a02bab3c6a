#include <cstdio>
#include <string_view>

#include "commands.h"
#include "render_commands.h"

// orvanta-probe render board|pill|spotlight|page ...
int runRender(int argc, char** argv) {
    if (argc < 1) {
        std::fputs("usage: orvanta-probe render board|pill|spotlight|page [OPTIONS] --out FILE\n", stderr);
        return 1;
    }
    std::string_view what = argv[0];
    if (what == "board")
        return runRenderBoard(argc - 1, argv + 1);
    if (what == "pill")
        return runRenderPill(argc - 1, argv + 1);
    if (what == "spotlight")
        return runRenderSpotlight(argc - 1, argv + 1);
    if (what == "page")
        return runRenderPage(argc - 1, argv + 1);
    std::fprintf(stderr, "orvanta-probe: unknown picture %s\n", argv[0]);
    return 1;
}
