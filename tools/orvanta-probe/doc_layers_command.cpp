#include <cstdio>

#include "commands.h"

int runDocLayers(int, char**) {
    std::fputs("orvanta-probe: doc layers is not built yet\n", stderr);
    return 2;
}
