#include <cstdio>

#include "commands.h"

int runGeometry(int, char**) {
    std::fputs("orvanta-probe: geometry is not built yet\n", stderr);
    return 2;
}
