#pragma once
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "system/files/file_error.h"

namespace orvanta {

// Replaces `path` with `bytes` so that a reader, or the next launch after a crash or power cut, sees
// either the old file or the whole new one: a temporary file in the same folder, written and flushed
// to disk, renamed over the old one, then the folder flushed. A missing folder is created. The new
// file keeps the permissions of the one it replaces (0644 when there was none). A symbolic link is
// followed: its target is replaced and the link stays.
// The temporary file is named "." + the file's name + "." + six letters or digits, and holds an
// exclusive lock (flock) from its making to the rename: a write under way, in this program or another,
// is told from a temporary file that a write killed half-way left (see sweepWriteLeftovers).
std::expected<void, FileError> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Whether `fileName` is the name of a temporary file writeFileAtomically makes; `target` gets the name of
// the file it was to replace.
bool isWriteTemporary(std::string_view fileName, std::string* target = nullptr);
// Removes from `folder` the temporary files of atomic writes to the names `ours` takes that no write is
// using (none holds its lock): what a write killed between its temporary file and the rename left, a
// copy of the whole file. Answers what it removed.
std::vector<std::filesystem::path> sweepWriteLeftovers(const std::filesystem::path& folder,
                                                       const std::function<bool(std::string_view)>& ours);

// Renames a file or folder `from` to `to` unless `to` exists, in one step (exists when it does);
// where the file system cannot do that, a hard link and an unlink do the same for a file, and an
// exclusively made empty folder that the rename may replace for a folder.
std::expected<void, FileError> moveNoReplace(const std::filesystem::path& from,
                                             const std::filesystem::path& to);
// The same without the kernel's no-replace rename: what moveNoReplace falls back on.
std::expected<void, FileError> moveNoReplaceWithoutFlag(const std::filesystem::path& from,
                                                        const std::filesystem::path& to);

// Moves a file out of the way without losing anything: to "<name>.bad-yyyyMMdd-HHmmss" (local time
// of `when`) beside it, with "-2", "-3"... added when that name is taken. Answers the new path.
std::expected<std::filesystem::path, FileError> moveAside(
    const std::filesystem::path& path,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// "yyyyMMdd-HHmmss" in local time: the stamp of moved-aside files and kept undecodable values.
std::string badStamp(std::chrono::system_clock::time_point when);

// Moves a file or folder to the desktop's trash (the freedesktop trash). Answers where it went when
// the system says.
std::expected<std::filesystem::path, FileError> moveToTrash(const std::filesystem::path& path);

}  // namespace orvanta
