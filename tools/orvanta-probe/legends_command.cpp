#include <cstdio>

#include "commands.h"

int runLegends(int, char**) {
    std::fputs("orvanta-probe: legends is not built yet\n", stderr);
    return 2;
}
