#include <cstdio>

#include "render_commands.h"

int runRenderPill(int, char**) {
    std::fputs("orvanta-probe: render pill is not built yet\n", stderr);
    return 2;
}
