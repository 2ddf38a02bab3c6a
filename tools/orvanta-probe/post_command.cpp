#include <cstdio>

#include "commands.h"

int runPost(int, char**) {
    std::fputs("orvanta-probe: post is not built yet\n", stderr);
    return 2;
}
