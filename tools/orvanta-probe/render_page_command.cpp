#include <cstdio>

#include "render_commands.h"

int runRenderPage(int, char**) {
    std::fputs("orvanta-probe: render page is not built yet\n", stderr);
    return 2;
}
