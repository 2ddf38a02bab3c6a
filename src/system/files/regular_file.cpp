#include "system/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace orvanta {
namespace {

// Closes the descriptor it was given.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

std::expected<std::string, FileError> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                                      FinalLink finalLink) {
    const int noFollow = finalLink == FinalLink::refuse ? O_NOFOLLOW : 0;
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow)};
    if (file.fd < 0)
        return std::unexpected(FileError::fromErrno(errno, path));
    struct stat status {};
    if (::fstat(file.fd, &status) != 0)
        return std::unexpected(FileError::fromErrno(errno, path));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(FileError{FileErrorKind::io, path, EINVAL});
    const std::size_t wanted = maxBytes + 1;
    std::string bytes;
    bytes.resize(std::min<std::size_t>(
        wanted, status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096));
    std::size_t filled = 0;
    while (filled < wanted) {
        if (filled == bytes.size())
            bytes.resize(std::min(wanted, bytes.size() * 2));
        const ssize_t got = ::read(file.fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(FileError::fromErrno(errno, path));
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace orvanta
