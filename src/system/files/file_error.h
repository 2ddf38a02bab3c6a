#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace orvanta {

enum class FileErrorKind {
    notFound,  // the file or a folder on its way does not exist
    exists,    // the destination is taken and may not be replaced
    permissionDenied,
    noSpace,
    notAFile,  // a pipe, a device, a folder or a socket where a file was to be read
    tooLarge,  // larger than the reader takes
    io,        // anything else the system refused, see `code`
};

// A file operation the system refused: what failed, on which path, with the system's error number.
struct FileError {
    FileErrorKind kind = FileErrorKind::io;
    std::filesystem::path path;
    int code = 0;  // errno, 0 when none applies

    bool operator==(const FileError&) const = default;

    // The kind that fits an errno value.
    static FileError fromErrno(int code, std::filesystem::path path);
};

std::string_view caseName(FileErrorKind kind);
// One sentence for logs and alerts, with the path and the system's own words.
std::string message(const FileError& error);

}  // namespace orvanta
