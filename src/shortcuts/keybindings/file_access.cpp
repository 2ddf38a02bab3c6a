#include "shortcuts/keybindings/file_access.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <atomic>

#include "shortcuts/keybindings/path_policy.h"

namespace orvanta {

namespace {

// O_NOFOLLOW together with O_DIRECTORY reports a link as "not a folder"; a link is a loop here.
int linkAwareError(int folder, const std::string& name, int error) {
    struct stat st {};
    if ((error == ENOTDIR || error == ELOOP) &&
        ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return ELOOP;
    return error;
}

// Kernels before 5.6 lack openat2; the walk below does the same one component at a time.
std::atomic<bool> hasOpenat2{true};

FileHandle walkWithoutLinks(const std::string& path, int flags, int& error) {
    const auto parts = PathPolicy::components(path);
    FileHandle current(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!current) {
        error = errno;
        return {};
    }
    if (parts.empty()) {
        if ((flags & O_DIRECTORY) == 0 && (flags & O_ACCMODE) != O_RDONLY) {
            error = EISDIR;
            return {};
        }
        return FileHandle(::open("/", flags | O_CLOEXEC));
    }
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == "..") {
            error = EINVAL;
            return {};
        }
        FileHandle next(
            ::openat(current.get(), parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            error = linkAwareError(current.get(), parts[i], errno);
            return {};
        }
        current = std::move(next);
    }
    FileHandle last(::openat(current.get(), parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
    if (!last)
        error = linkAwareError(current.get(), parts.back(), errno);
    return last;
}

}  // namespace

FileHandle openWithoutLinks(const std::string& path, int flags, int& error) {
    error = 0;
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) {
        error = EINVAL;
        return {};
    }
    if (hasOpenat2.load(std::memory_order_relaxed)) {
        open_how how;
        std::memset(&how, 0, sizeof how);
        how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
        if (fd >= 0)
            return FileHandle(static_cast<int>(fd));
        if (errno != ENOSYS && errno != EPERM) {
            error = errno;
            return {};
        }
        // Some sandboxes refuse the call outright; fall back for good.
        hasOpenat2.store(false, std::memory_order_relaxed);
    }
    return walkWithoutLinks(path, flags, error);
}

}  // namespace orvanta
