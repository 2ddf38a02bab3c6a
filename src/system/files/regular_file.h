#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "system/files/file_error.h"
#include "system/files/file_handle.h"

namespace orvanta {

// The one reader of files a person or another program may have put anything at (settings, layers,
// themes, sheets, packs, keybinding files, desktop entries, imports...): a pipe, a device or a link to
// one must neither block the caller nor feed it forever. The file is opened without blocking and read
// only when it is a regular file (a link to one is followed), its size is checked before a byte is read,
// and never more than `maxBytes` + 1 bytes are read, so one that grows meanwhile is caught too. Anything
// but a regular file fails with the kind notAFile, one larger than `maxBytes` with tooLarge. With
// FinalLink::refuse a symbolic link standing at the path itself is not followed and fails with ELOOP.
enum class FinalLink { follow, refuse };
std::expected<std::string, FileError> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                                      FinalLink finalLink = FinalLink::follow);

// The same for a file its caller opened by a road of its own (link by link, say); `path` only names it
// in errors. The handle is to be opened with O_NONBLOCK.
std::expected<std::string, FileError> readRegularFile(const FileHandle& opened,
                                                      const std::filesystem::path& path,
                                                      std::size_t maxBytes);

}  // namespace orvanta
