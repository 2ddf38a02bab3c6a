#include <cstdio>

#include "commands.h"

int runMigration(int, char**) {
    std::fputs("orvanta-probe: migration is not built yet\n", stderr);
    return 2;
}
