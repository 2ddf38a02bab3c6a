#include <cstdio>

#include "render_commands.h"

int runRenderBoard(int, char**) {
    std::fputs("orvanta-probe: render board is not built yet\n", stderr);
    return 2;
}
