#pragma once
#include <string>

#include "system/files/file_handle.h"

namespace orvanta {

// Opens an absolute path with close-on-exec, refusing a symbolic link in any of its components, the
// last one included (the error is then ELOOP). On failure the handle is empty and `error` holds errno.
FileHandle openWithoutLinks(const std::string& path, int flags, int& error);

}  // namespace orvanta
