// libFuzzer's entry points for a program that holds several fuzz targets: the program runs the one it is
// called as (fuzz/json_fuzz, a link to the program), so every target keeps its own name, corpus and
// findings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz_dispatch.h"

namespace {

int (*chosen)(const uint8_t*, size_t) = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    const char* called = *argc > 0 ? (*argv)[0] : "";
    if (const char* slash = std::strrchr(called, '/')) {
        called = slash + 1;
    }
    for (std::size_t i = 0; i < orvanta::fuzz::targetCount; ++i) {
        if (std::strcmp(called, orvanta::fuzz::targets[i].name) == 0) {
            chosen = orvanta::fuzz::targets[i].testOneInput;
            return 0;
        }
    }
    std::fprintf(stderr, "%s holds several fuzz targets: run it by the name of one of them:", called);
    for (std::size_t i = 0; i < orvanta::fuzz::targetCount; ++i) {
        std::fprintf(stderr, " %s", orvanta::fuzz::targets[i].name);
    }
    std::fprintf(stderr, "\n");
    std::exit(2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return chosen(data, size);
}
