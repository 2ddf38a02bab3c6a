#include <cstdio>

#include "commands.h"

int runListen(int, char**) {
    std::fputs("orvanta-probe: listen is not built yet\n", stderr);
    return 2;
}
