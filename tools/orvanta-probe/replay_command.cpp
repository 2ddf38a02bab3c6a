#include <cstdio>

#include "commands.h"

int runReplay(int, char**) {
    std::fputs("orvanta-probe: replay is not built yet\n", stderr);
    return 2;
}
