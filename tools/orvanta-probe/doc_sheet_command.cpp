#include <cstdio>

#include "commands.h"

int runDocSheet(int, char**) {
    std::fputs("orvanta-probe: doc sheet is not built yet\n", stderr);
    return 2;
}
