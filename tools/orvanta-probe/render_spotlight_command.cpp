#include <cstdio>

#include "render_commands.h"

int runRenderSpotlight(int, char**) {
    std::fputs("orvanta-probe: render spotlight is not built yet\n", stderr);
    return 2;
}
