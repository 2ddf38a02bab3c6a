#include <cstdio>
#include <string>
#include <string_view>

#include "commands.h"
#include "core/combos/key_spec.h"

// keyspec canon TEXT: the canonical written form of a key sequence, or "error" when it is refused.
int runKeySpec(int argc, char** argv) {
    if (argc != 2 || std::string_view(argv[0]) != "canon") {
        std::fputs("usage: orvanta-probe keyspec canon TEXT\n", stderr);
        return 1;
    }
    auto steps = orvanta::KeySpec::parse(argv[1]);
    if (!steps) {
        std::puts("error");
        return 1;
    }
    std::puts(orvanta::KeySpec::format(*steps).c_str());
    return 0;
}
