#pragma once
#include <string>

namespace orvanta {

// One open file descriptor, closed when the handle goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : fd_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Opens an absolute path with close-on-exec, refusing a symbolic link in any of its components, the
// last one included (the error is then ELOOP). On failure the handle is empty and `error` holds errno.
FileHandle openWithoutLinks(const std::string& path, int flags, int& error);

}  // namespace orvanta
