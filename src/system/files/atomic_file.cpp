#include "system/files/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <QFile>
#include <cerrno>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "system/files/file_handle.h"

namespace orvanta {

namespace {

std::unexpected<FileError> failure(int code, const std::filesystem::path& path) {
    return std::unexpected(FileError::fromErrno(code, path));
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes a rename or a new name in the folder survive a power cut.
void syncFolder(const std::filesystem::path& folder) {
    FileHandle fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

// Where a symbolic link finally points (a settings file kept elsewhere and linked in stays a link);
// the path itself when it is no link.
std::filesystem::path linkTarget(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!std::filesystem::is_symlink(path, error)) {
            return path;
        }
        auto target = std::filesystem::read_symlink(path, error);
        if (error) {
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A temporary file for `name` in `folder`, locked before its name appears, so that no sweep can take it
// on the way: made unnamed, locked, then linked in under a name of the form a sweep knows. None where the
// file system has no unnamed files or /proc is not there to link one in; the caller makes and locks a
// named one instead.
std::optional<std::pair<FileHandle, std::filesystem::path>> lockedBeforeNamed(
    const std::filesystem::path& folder, const std::string& name) {
    FileHandle fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        return std::nullopt;
    }
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd.get());
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string suffix(6, 'x');
        for (char& c : suffix) {
            c = letters[random() % (sizeof letters - 1)];
        }
        std::filesystem::path temporary = folder / ("." + name + "." + suffix);
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return std::make_pair(std::move(fd), std::move(temporary));
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::expected<void, FileError> writeFileAtomically(const std::filesystem::path& requested,
                                                   std::string_view bytes) {
    const auto path = linkTarget(requested);
    const auto folder = folderOf(path);
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        return failure(made.value(), folder);
    }

    FileHandle fd;
    std::filesystem::path temporary;
    if (auto made = lockedBeforeNamed(folder, path.filename().string())) {
        fd = std::move(made->first);
        temporary = std::move(made->second);
    } else {
        // A sweep may take a temporary file between its making and its lock; that one is gone, and the
        // write takes another.
        for (int attempt = 0;; ++attempt) {
            std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
            fd = FileHandle(::mkostemp(pattern.data(), O_CLOEXEC));
            if (fd.get() < 0) {
                return failure(errno, path);
            }
            temporary = pattern;
            // A file system without locks writes as well, unlocked: a sweep never takes what it cannot
            // lock.
            while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat made {};
            if (::fstat(fd.get(), &made) != 0 || made.st_nlink > 0 || attempt == 15) {
                break;
            }
        }
    }
    // The lock is the open file's: this second handle keeps it through the close, up to the rename.
    const FileHandle lock(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    auto abandon = [&](int code) {
        ::unlink(temporary.c_str());
        return failure(code, path);
    };

    struct stat existing {};
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    if (::fchmod(fd.get(), mode) != 0) {
        return abandon(errno);
    }
    if (!writeAll(fd.get(), bytes)) {
        return abandon(errno);
    }
    if (::fsync(fd.get()) != 0) {
        return abandon(errno);
    }
    if (const int code = fd.close(); code != 0) {
        return abandon(code);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon(errno);
    }
    syncFolder(folder);
    return {};
}

bool isWriteTemporary(std::string_view fileName, std::string* target) {
    constexpr std::size_t letters = 6;
    if (fileName.size() < 1 + 1 + 1 + letters || fileName.front() != '.' ||
        fileName[fileName.size() - letters - 1] != '.') {
        return false;
    }
    for (const char c : fileName.substr(fileName.size() - letters)) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    if (target != nullptr) {
        *target = std::string(fileName.substr(1, fileName.size() - letters - 2));
    }
    return true;
}

std::vector<std::filesystem::path> sweepWriteLeftovers(const std::filesystem::path& folder,
                                                       const std::function<bool(std::string_view)>& ours) {
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    for (const std::filesystem::directory_iterator end; !error && listing != end; listing.increment(error)) {
        const std::filesystem::path file = listing->path();
        std::string target;
        if (!isWriteTemporary(file.filename().string(), &target) || !ours(target)) {
            continue;
        }
        struct stat named {};
        if (::lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) {
            continue;
        }
        const FileHandle opened(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held {};
        // A write under way holds the lock; so does this sweep while it removes the file, and a write
        // that locks a file the sweep took finds it unlinked and takes another.
        if (opened.get() < 0 || ::flock(opened.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::fstat(opened.get(), &held) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            continue;
        }
        if (::unlink(file.c_str()) == 0) {
            removed.push_back(file);
        }
    }
    return removed;
}

std::expected<void, FileError> moveNoReplace(const std::filesystem::path& from,
                                             const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        syncFolder(folderOf(to));
        return {};
    }
    const int code = errno;
    // EINVAL: the file system does not offer the flag; ENOSYS: neither does the kernel.
    if (code != EINVAL && code != ENOSYS) {
        return failure(code, code == EEXIST ? to : from);
    }
    return moveNoReplaceWithoutFlag(from, to);
}

std::expected<void, FileError> moveNoReplaceWithoutFlag(const std::filesystem::path& from,
                                                        const std::filesystem::path& to) {
    struct stat source {};
    if (::lstat(from.c_str(), &source) != 0) {
        return failure(errno, from);
    }
    if (S_ISDIR(source.st_mode)) {
        // A folder cannot be linked. Claiming the name with a new empty folder is exclusive, and a
        // rename may replace only an empty folder: should anything land in it meanwhile, the rename
        // fails rather than replace it.
        if (::mkdir(to.c_str(), 0700) != 0) {
            const int mkdirCode = errno;
            return failure(mkdirCode, mkdirCode == EEXIST ? to : from);
        }
        if (::rename(from.c_str(), to.c_str()) != 0) {
            const int renameCode = errno;
            ::rmdir(to.c_str());
            return failure(renameCode == ENOTEMPTY ? EEXIST : renameCode,
                           renameCode == ENOTEMPTY ? to : from);
        }
        syncFolder(folderOf(to));
        return {};
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        const int linkCode = errno;
        return failure(linkCode, linkCode == EEXIST ? to : from);
    }
    if (::unlink(from.c_str()) != 0) {
        const int unlinkCode = errno;
        // Both names hold the file now; take back the new one rather than leave a copy behind.
        ::unlink(to.c_str());
        return failure(unlinkCode, from);
    }
    syncFolder(folderOf(to));
    return {};
}

std::string badStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::expected<std::filesystem::path, FileError> moveAside(const std::filesystem::path& path,
                                                          std::chrono::system_clock::time_point when) {
    const std::string base = path.filename().string() + ".bad-" + badStamp(when);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const auto target = path.parent_path() / (attempt == 1 ? base : fmt::format("{}-{}", base, attempt));
        auto moved = moveNoReplace(path, target);
        if (moved) {
            return target;
        }
        if (moved.error().kind != FileErrorKind::exists) {
            return std::unexpected(moved.error());
        }
    }
    return failure(EEXIST, path);
}

std::expected<std::filesystem::path, FileError> moveToTrash(const std::filesystem::path& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.exists()) {
        return failure(ENOENT, path);
    }
    if (!file.moveToTrash()) {
        // Qt gives no error number; a refused trash is most often a permission or a missing trash folder.
        return std::unexpected(FileError{FileErrorKind::io, path, 0});
    }
    return std::filesystem::path(QFile::encodeName(file.fileName()).toStdString());
}

}  // namespace orvanta
