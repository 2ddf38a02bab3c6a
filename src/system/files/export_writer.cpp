#include "system/files/export_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>

#include "system/files/file_handle.h"
#include "system/files/network_file_system.h"

namespace orvanta::ExportWriter {

namespace {

constexpr int maxIdentities = 256;

std::vector<FileIdentity> identitiesFrom(int startFD) {
    std::vector<FileIdentity> found;
    FileHandle current(::fcntl(startFD, F_DUPFD_CLOEXEC, 0));
    while (current && found.size() < maxIdentities) {
        struct stat status {};
        if (::fstat(current.get(), &status) != 0)
            break;
        const FileIdentity identity{static_cast<uint64_t>(static_cast<uint32_t>(status.st_dev)),
                                    static_cast<uint64_t>(status.st_ino)};
        if (!found.empty() && found.back() == identity)
            break;
        found.push_back(identity);
        current = FileHandle(::openat(current.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    }
    return found;
}

std::string pathOf(int fd) {
    char buffer[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return ::fsync(fd) == 0;
}

// Unnamed in the folder, then linked in: the name appears complete or not at all, and never over
// anything that is there.
// Nothing when the file system has no unnamed files.
std::optional<std::expected<void, ExportRefusal>> linkUnnamed(int folder, const std::string& name,
                                                              std::string_view bytes) {
    FileHandle staged(::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644));
    if (!staged) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
            return std::nullopt;
        return std::unexpected(ExportRefusal::couldNotWrite);
    }
    if (!writeAll(staged.get(), bytes))
        return std::unexpected(ExportRefusal::couldNotWrite);
    const std::string procPath = "/proc/self/fd/" + std::to_string(staged.get());
    if (::linkat(AT_FDCWD, procPath.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return std::unexpected(errno == EEXIST ? ExportRefusal::exists : ExportRefusal::couldNotWrite);
    return std::expected<void, ExportRefusal>();
}

// For file systems without unnamed files: a staging name of our own in the same folder, made
// exclusively, moved in without replacing, and removed whatever happens.
std::expected<void, ExportRefusal> moveStaged(int folder, const std::string& name, std::string_view bytes) {
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%08x.staging", static_cast<unsigned>(random()));
        const std::string staging = "." + name + suffix;
        FileHandle staged(
            ::openat(folder, staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
        if (!staged) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(ExportRefusal::couldNotWrite);
        }
        std::expected<void, ExportRefusal> result;
        if (!writeAll(staged.get(), bytes) || staged.close() != 0)
            result = std::unexpected(ExportRefusal::couldNotWrite);
        else if (::renameat2(folder, staging.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                result = std::unexpected(ExportRefusal::exists);
            else if (::linkat(folder, staging.c_str(), folder, name.c_str(), 0) != 0)
                result =
                    std::unexpected(errno == EEXIST ? ExportRefusal::exists : ExportRefusal::couldNotWrite);
        }
        ::unlinkat(folder, staging.c_str(), 0);
        return result;
    }
    return std::unexpected(ExportRefusal::couldNotWrite);
}

}  // namespace

std::vector<FileIdentity> diskIdentities(const std::string& path) {
    FileHandle folder(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return {};
    return identitiesFrom(folder.get());
}

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
        return path;
    return buffer;
}

std::expected<std::string, ExportRefusal> writeNew(std::string_view path, ExportKind kind,
                                                   const ExportPath::Places& places, std::string_view bytes) {
    // The structure of the path first, so that nothing is opened for a path refused on its face.
    auto parts = ExportPath::standardised(path);
    if (!path.starts_with('/') || !parts)
        return std::unexpected(ExportRefusal::notAbsolute);
    if (parts->empty())
        return std::unexpected(ExportRefusal::wrongExtension);
    std::string folderPath;
    for (std::size_t i = 0; i + 1 < parts->size(); ++i)
        folderPath += "/" + (*parts)[i];
    if (folderPath.empty())
        folderPath = "/";
    const std::string name = parts->back();

    // The one open of the destination folder; everything below asks it, never the path again.
    FileHandle folder(::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::string openedPath = folder ? pathOf(folder.get()) : std::string();
    ExportPath::Disk disk;
    disk.isDirectory = [&](const std::string& asked) {
        if (asked == folderPath)
            return static_cast<bool>(folder);
        struct stat status {};
        return ::stat(asked.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    };
    disk.fileExists = [&](const std::string&) {
        if (!folder)
            return false;
        struct stat status {};
        return ::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
    };
    disk.realPath = [&](const std::string& asked) {
        if (asked == folderPath && !openedPath.empty())
            return openedPath;
        return realPath(asked);
    };
    disk.identities = [&](const std::string& asked) {
        if (asked == folderPath)
            return folder ? identitiesFrom(folder.get()) : std::vector<FileIdentity>{};
        return diskIdentities(asked);
    };
    disk.onNetwork = [&](const std::string& asked) {
        return asked == folderPath && folder && NetworkFileSystem::holds(folder.get());
    };
    auto target = ExportPath::check(path, kind, places, disk);
    if (!target)
        return target;
    auto unnamed = linkUnnamed(folder.get(), name, bytes);
    auto linked = unnamed ? *unnamed : moveStaged(folder.get(), name, bytes);
    if (!linked)
        return std::unexpected(linked.error());
    return target;
}

}  // namespace orvanta::ExportWriter
