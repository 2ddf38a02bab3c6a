#include "system/files/home_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/brand.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {

std::filesystem::path HomeLock::standardFile() {
    return XDGPaths::configHome() / std::string(Brand::slug) / "instance.lock";
}

HomeLock HomeLock::take(const std::filesystem::path& file) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    // Close-on-exec: a program this one starts must not go on holding the home after it ends.
    FileHandle handle(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!handle) {
        // A read-only folder may still hold the file from an earlier start; a read-only descriptor
        // takes the lock as well.
        handle = FileHandle(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW));
    }
    if (!handle) {
        return {};
    }
    int result = 0;
    do {
        result = ::flock(handle.get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        return HomeLock(std::move(handle), State::held);
    }
    return HomeLock({}, errno == EWOULDBLOCK ? State::heldByAnother : State::unavailable);
}

}  // namespace orvanta
