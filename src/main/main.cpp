// Orvanta: the application. Its self-check runs first, before anything else is made.
#include <cstdio>

#include "app/shell/self_check.h"

int main(int argc, char** argv) {
    if (auto code = orvanta::SelfCheck::main(argc, argv))
        return *code;
    std::fputs(
        "Orvanta: the application is not built yet; only the key model and tools/orvanta-probe exist so "
        "far.\n",
        stderr);
    return 2;
}
