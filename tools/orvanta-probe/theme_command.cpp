#include <cstdio>

#include "commands.h"

int runTheme(int, char**) {
    std::fputs("orvanta-probe: theme is not built yet\n", stderr);
    return 2;
}
