#include "system/libraries/late_library.h"

#include <dlfcn.h>

#include <cstdio>

#include "system/ending/program_ending.h"

namespace orvanta {

LateLibrary::LateLibrary(const char* file) : file_(file), handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {}

void* LateLibrary::symbol(const char* name) const {
    void* address = handle_ ? dlsym(handle_, name) : nullptr;
    if (address == nullptr) {
        std::fprintf(stderr, "a library the program needs is missing or too old: %s (%s)\n", file_, name);
        ProgramEnding::endNow(EndingCause::missingLibrary);
    }
    return address;
}

bool LateLibrary::isLoaded(const char* file) {
    void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    // NOLOAD still counts a reference.
    dlclose(handle);
    return true;
}

}  // namespace orvanta
