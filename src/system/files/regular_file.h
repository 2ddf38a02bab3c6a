#pragma once
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>

#include "system/files/file_error.h"

namespace orvanta {

// Reads a file that a person or another program may have put anything at: a pipe, a device or a link
// to one must neither block the caller nor feed it forever. The file is opened without blocking and
// read only when it is a regular file (a link to one is followed), and at most `maxBytes` + 1 bytes
// are read, so a caller tells a file over its cap by the length without reading all of it. Anything
// but a regular file fails with the kind io and the code EINVAL. With FinalLink::refuse a symbolic
// link standing at the path itself is not followed and fails with ELOOP.
enum class FinalLink { follow, refuse };
std::expected<std::string, FileError> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                                      FinalLink finalLink = FinalLink::follow);

}  // namespace orvanta
