#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/automation/automation_command.h"

namespace orvanta {

// Why an export's destination or its write was refused; each reads as one sentence.
enum class ExportRefusal : uint8_t {
    notAbsolute,
    exists,
    noFolder,
    wrongExtension,
    insideOrvanta,
    nothingToExport,
    couldNotWrite,
    onNetwork,
    hiddenFolder,
};
std::string_view caseName(ExportRefusal refusal);
std::string_view message(ExportRefusal refusal);

// The disk identity of a folder: two paths with equal identities name one folder however written.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The ordered checks of an export destination, against questions about the disk passed in, so that a
// path from a link or a script is judged the same way with or without a disk.
namespace ExportPath {

std::vector<std::string> extensions(ExportKind kind);

// The components of an absolute path with "." and ".." walked; nothing when ".." climbs above "/".
std::optional<std::vector<std::string>> standardised(std::string_view path);

struct Disk {
    std::function<bool(const std::string&)> fileExists;   // anything at the path, a dangling link too
    std::function<bool(const std::string&)> isDirectory;  // a folder, links followed
    std::function<std::string(const std::string&)> realPath;
    // The identities of a folder and of each folder above it, up to the root.
    std::function<std::vector<FileIdentity>(const std::string&)> identities;
    // Whether a folder is on a file system of another machine (NFS, SMB, sshfs...); absent: none is.
    std::function<bool(const std::string&)> onNetwork;
};

struct Places {
    std::string appBundle;
    std::string supportFolder;
    // The person's home folder: its hidden folders hold other programs' settings and keys, which a
    // web page's link must never be able to write into.
    std::string home;
};

// The file path to write, or why not.
std::expected<std::string, ExportRefusal> check(std::string_view path, ExportKind kind, const Places& places,
                                                const Disk& disk);

}  // namespace ExportPath

}  // namespace orvanta
