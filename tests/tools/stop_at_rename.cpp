// Loaded into the program with LD_PRELOAD by the session test of the leftovers of atomic writes: the
// process stops (SIGSTOP) at the rename onto the file ORVANTA_STOP_AT_RENAME_TO names, that is between an
// atomic write's temporary file and its rename, where a kill leaves the temporary file behind.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* stopAt = std::getenv("ORVANTA_STOP_AT_RENAME_TO");
    if (stopAt != nullptr && to != nullptr && std::strcmp(to, stopAt) == 0)
        raise(SIGSTOP);
    return real(from, to);
}
