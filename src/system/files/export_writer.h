#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/automation/export_path.h"

namespace orvanta {

// Writes an export to a new file only. The destination folder is opened once; every question about the
// destination and the write itself go through that open folder, so a folder swapped for a link after the
// checks cannot send the file elsewhere. The file is staged unnamed in that folder (same file system)
// and linked in under its name only when nothing is there; a failed write leaves nothing on any path.
namespace ExportWriter {

// The identities of a folder and its parents, up to the root, at most 256.
std::vector<FileIdentity> diskIdentities(const std::string& path);
std::string realPath(const std::string& path);

// Checks the destination as ExportPath does and writes `bytes` there.
std::expected<std::string, ExportRefusal> writeNew(std::string_view path, ExportKind kind,
                                                   const ExportPath::Places& places, std::string_view bytes);

}  // namespace ExportWriter

}  // namespace orvanta
