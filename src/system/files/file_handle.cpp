#include "system/files/file_handle.h"

#include <unistd.h>

#include <cerrno>

namespace orvanta {

FileHandle::~FileHandle() {
    if (fd_ >= 0)
        ::close(fd_);
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileHandle::close() {
    const int fd = release();
    return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace orvanta
