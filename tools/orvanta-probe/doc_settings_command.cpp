#include <cstdio>

#include "commands.h"

int runDocSettings(const char*, int, char**) {
    std::fputs("orvanta-probe: doc settings is not built yet\n", stderr);
    return 2;
}
