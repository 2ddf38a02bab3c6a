#include <cstdio>

#include "commands.h"

int runKeySpec(int, char**) {
    std::fputs("orvanta-probe: keyspec is not built yet\n", stderr);
    return 2;
}
