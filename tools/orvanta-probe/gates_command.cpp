#include <cstdio>

#include "render_commands.h"

int runGates(int, char**) {
    std::fputs("orvanta-probe: gates is not built yet\n", stderr);
    return 2;
}
