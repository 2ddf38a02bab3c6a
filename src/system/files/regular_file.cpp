#include "system/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace orvanta {

std::expected<std::string, FileError> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                                      FinalLink finalLink) {
    const int noFollow = finalLink == FinalLink::refuse ? O_NOFOLLOW : 0;
    const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow));
    if (!file)
        return std::unexpected(FileError::fromErrno(errno, path));
    return readRegularFile(file, path, maxBytes);
}

std::expected<std::string, FileError> readRegularFile(const FileHandle& file,
                                                      const std::filesystem::path& path,
                                                      std::size_t maxBytes) {
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return std::unexpected(FileError::fromErrno(errno, path));
    if (!S_ISREG(status.st_mode))
        return std::unexpected(FileError{FileErrorKind::notAFile, path, EINVAL});
    // Told by its size before anything is read: a file far over the cap costs no reading at all.
    if (status.st_size < 0 || static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return std::unexpected(FileError{FileErrorKind::tooLarge, path, EFBIG});
    const std::size_t wanted = maxBytes + 1;
    std::string bytes;
    // Files of the kernel's (under /proc) say they are empty and still hold text.
    bytes.resize(std::min<std::size_t>(
        wanted, status.st_size > 0 ? static_cast<std::size_t>(status.st_size) + 1 : 4096));
    std::size_t filled = 0;
    while (filled < wanted) {
        if (filled == bytes.size())
            bytes.resize(std::min(wanted, bytes.size() * 2));
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(FileError::fromErrno(errno, path));
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // It grew while it was read.
    if (filled > maxBytes)
        return std::unexpected(FileError{FileErrorKind::tooLarge, path, EFBIG});
    bytes.resize(filled);
    return bytes;
}

}  // namespace orvanta
