#include "system/files/file_error.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orvanta {

FileError FileError::fromErrno(int code, std::filesystem::path path) {
    FileErrorKind kind = FileErrorKind::io;
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            kind = FileErrorKind::notFound;
            break;
        case EEXIST:
        case ENOTEMPTY:
            kind = FileErrorKind::exists;
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            kind = FileErrorKind::permissionDenied;
            break;
        case ENOSPC:
        case EDQUOT:
            kind = FileErrorKind::noSpace;
            break;
        default:
            break;
    }
    return FileError{kind, std::move(path), code};
}

std::string_view caseName(FileErrorKind kind) {
    switch (kind) {
        case FileErrorKind::notFound:
            return "notFound";
        case FileErrorKind::exists:
            return "exists";
        case FileErrorKind::permissionDenied:
            return "permissionDenied";
        case FileErrorKind::noSpace:
            return "noSpace";
        case FileErrorKind::notAFile:
            return "notAFile";
        case FileErrorKind::tooLarge:
            return "tooLarge";
        case FileErrorKind::io:
            return "io";
    }
    return "io";
}

std::string message(const FileError& error) {
    std::string_view what;
    switch (error.kind) {
        case FileErrorKind::notFound:
            what = "does not exist";
            break;
        case FileErrorKind::exists:
            what = "already exists";
            break;
        case FileErrorKind::permissionDenied:
            what = "may not be changed";
            break;
        case FileErrorKind::noSpace:
            what = "could not be written, the disk is full";
            break;
        case FileErrorKind::notAFile:
            what = "is not a file";
            break;
        case FileErrorKind::tooLarge:
            what = "is too large to be read";
            break;
        case FileErrorKind::io:
            what = "could not be read or written";
            break;
    }
    if (error.code == 0) {
        return fmt::format("{} {}.", error.path.string(), what);
    }
    return fmt::format("{} {} ({}).", error.path.string(), what, std::strerror(error.code));
}

}  // namespace orvanta
