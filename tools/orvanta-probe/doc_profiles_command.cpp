#include <cstdio>

#include "commands.h"

int runDocProfiles(int, char**) {
    std::fputs("orvanta-probe: doc profiles is not built yet\n", stderr);
    return 2;
}
