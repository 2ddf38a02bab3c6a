#include <cstdio>

#include "commands.h"

int runRender(int, char**) {
    std::fputs("orvanta-probe: render is not built yet\n", stderr);
    return 2;
}
