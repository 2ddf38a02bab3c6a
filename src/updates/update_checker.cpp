#include "updates/update_checker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "core/brand.h"
#include "core/log/log.h"
#include "system/files/atomic_file.h"
#include "system/files/file_handle.h"
#include "system/files/regular_file.h"
#include "updates/installer_package.h"
#include "updates/update_copy.h"

namespace orvanta {
namespace {

const Logger& updatesLog() {
    static const Logger logger(LogCategory::updates);
    return logger;
}

std::string loweredASCII(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::vector<std::string_view> dotParts(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const auto dot = text.find('.');
        parts.push_back(text.substr(0, dot));
        if (dot == text.npos)
            return parts;
        text.remove_prefix(dot + 1);
    }
}

bool isDigitChar(char c) {
    return c >= '0' && c <= '9';
}

// Runs of digits compare by value, everything else by character: 9 orders before 10, "b" after "a".
int compareNumerically(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigitChar(a[i]) && isDigitChar(b[j])) {
            auto runEnd = [](std::string_view s, std::size_t k) {
                while (k < s.size() && isDigitChar(s[k]))
                    ++k;
                return k;
            };
            const std::size_t ie = runEnd(a, i), je = runEnd(b, j);
            std::string_view ra = a.substr(i, ie - i), rb = b.substr(j, je - j);
            while (ra.size() > 1 && ra.front() == '0')
                ra.remove_prefix(1);
            while (rb.size() > 1 && rb.front() == '0')
                rb.remove_prefix(1);
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            if (int order = ra.compare(rb); order != 0)
                return order < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

}  // namespace

UpdateChecker::UpdateChecker(WebAddress feedURL, int64_t currentBuild, std::string currentVersion,
                             OperatingSystemVersion systemVersion, std::string architecture,
                             std::shared_ptr<UpdateTransport> transport,
                             std::filesystem::path stagingDirectory,
                             std::optional<AppcastSignature::PublicKey> publicKey)
    : feedURL_(std::move(feedURL)),
      currentBuild_(currentBuild),
      currentVersion_(std::move(currentVersion)),
      systemVersion_(std::move(systemVersion)),
      architecture_(std::move(architecture)),
      transport_(std::move(transport)),
      stagingDirectory_(std::move(stagingDirectory)),
      publicKey_(publicKey) {}

std::filesystem::path UpdateChecker::liveStagingDirectory() {
    return Brand::supportFolder() / "Updates";
}

bool UpdateChecker::isTrusted(const WebAddress& url) {
    return loweredASCII(url.scheme) == "https" && !url.host.empty() &&
           loweredASCII(url.host) == Brand::updateHost && !url.user && !url.password &&
           (!url.port || *url.port == 443);
}

bool UpdateChecker::isTrusted(std::string_view url) {
    auto address = WebAddress::parse(url);
    return address && isTrusted(*address);
}

bool UpdateChecker::isOlder(std::string_view a, std::string_view than) {
    const auto left = dotParts(a);
    const auto right = dotParts(than);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::string_view l = i < left.size() ? left[i] : "0";
        const std::string_view r = i < right.size() ? right[i] : "0";
        if (int order = compareNumerically(l, r); order != 0)
            return order < 0;
    }
    return false;
}

bool UpdateChecker::runs(const std::optional<std::string>& minimumSystemVersion,
                         const OperatingSystemVersion& system) {
    if (!minimumSystemVersion)
        return true;
    const std::string_view minimum = *minimumSystemVersion;
    const auto space = minimum.find(' ');
    if (space == minimum.npos || space == 0 || system.distribution.empty() ||
        loweredASCII(minimum.substr(0, space)) != loweredASCII(system.distribution))
        return false;
    return runsRelease(minimum.substr(space + 1), system);
}

bool UpdateChecker::runsRelease(std::string_view release, const OperatingSystemVersion& system) {
    const auto parts = dotParts(release);
    if (parts.size() > 3)
        return false;
    int64_t minimum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto number = parts[i].empty() ? std::nullopt : AppcastParser::integer(parts[i]);
        if (!number || *number < 0 || parts[i].front() == '+')
            return false;
        minimum[i] = *number;
    }
    const int64_t have[3] = {system.major, system.minor, system.patch};
    return !std::lexicographical_compare(std::begin(have), std::end(have), std::begin(minimum),
                                         std::end(minimum));
}

std::string UpdateChecker::machineArchitecture() {
    utsname names{};
    if (::uname(&names) != 0)
        return {};
    const std::string_view machine = names.machine;
    // A 32-bit program on a 64-bit kernel runs in the 32-bit architecture of its own packages.
    constexpr bool wide = sizeof(void*) == 8;
    if (machine == "x86_64")
        return wide ? "amd64" : "i386";
    if (machine == "i386" || machine == "i486" || machine == "i586" || machine == "i686")
        return "i386";
    if (machine == "aarch64" || machine == "arm64")
        return wide ? "arm64" : "armhf";
    if (machine.starts_with("armv"))
        return "armhf";
    if (machine == "ppc64le")
        return "ppc64el";
    if (machine == "loongarch64")
        return "loong64";
    // riscv64, s390x: the same name.
    return std::string(machine);
}

bool UpdateChecker::isPlainVersion(std::string_view version) {
    for (std::string_view part : dotParts(version)) {
        if (part.empty())
            return false;
        for (char c : part)
            if (!isDigitChar(c) && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
    }
    return true;
}

std::optional<AppcastItem> UpdateChecker::candidate(const std::vector<AppcastItem>& items,
                                                    int64_t currentBuild,
                                                    const OperatingSystemVersion& system) {
    const AppcastItem* chosen = nullptr;
    for (const auto& item : items) {
        if (item.build <= currentBuild || !runs(item.minimumSystemVersion, system) ||
            !isPlainVersion(item.shortVersion))
            continue;
        if (!chosen || item.build > chosen->build)
            chosen = &item;
    }
    return chosen ? std::optional(*chosen) : std::nullopt;
}

std::optional<std::string> UpdateChecker::stagedVersion(std::string_view fileName) {
    const std::string prefix = std::string(Brand::name) + "-";
    if (fileName.size() <= prefix.size() + packageExtension.size() || !fileName.starts_with(prefix) ||
        !fileName.ends_with(packageExtension))
        return std::nullopt;
    std::string_view version =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - packageExtension.size());
    if (!isPlainVersion(version))
        return std::nullopt;
    return std::string(version);
}

bool UpdateChecker::stagedPackageIsIntact(const std::filesystem::path& file, const AppcastItem& item,
                                          const std::optional<AppcastSignature::PublicKey>& key) {
    auto bytes = readRegularFile(file, static_cast<std::size_t>(packageLimit));
    return bytes && AppcastSignature::verify(*bytes, item, key);
}

namespace {

bool isPrivateCopyFolder(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    const std::string prefix = std::string(Brand::slug) + "-update-";
    return name.size() == prefix.size() + 6 && name.starts_with(prefix);
}

// The private copies this program made and has not removed, each with the lock it holds on its folder
// from the folder's making: a sweep, by a later start or by another program of ours beside this one,
// takes only folders nobody holds.
struct PrivateCopyClaims {
    std::mutex mutex;
    std::map<std::string, FileHandle> held;
};

PrivateCopyClaims& claims() {
    static PrivateCopyClaims all;
    return all;
}

// A fresh folder for a private copy, opened and locked. A sweep beside it may take the folder between
// its making and the lock; the folder is then gone (a removed folder has no links) and another is made.
std::optional<std::pair<FileHandle, std::filesystem::path>> claimedFolder(const std::filesystem::path& root) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string pattern = (root / (std::string(Brand::slug) + "-update-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            return std::nullopt;
        FileHandle folder(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0) {
            if (errno == ENOENT)
                continue;
            return std::nullopt;
        }
        // A file system without locks keeps the copy unlocked: a sweep takes only what it can lock.
        while (::flock(folder.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat made {};
        if (::fstat(folder.get(), &made) == 0 && made.st_nlink > 0)
            return std::make_pair(std::move(folder), std::filesystem::path(pattern));
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> UpdateChecker::verifiedPrivateCopy(
    const std::filesystem::path& staged, const AppcastItem& item,
    const std::optional<AppcastSignature::PublicKey>& key, const std::filesystem::path& privateRoot) {
    // One read: the bytes verified are the bytes written out, whatever happens to the staged file after.
    auto bytes = readRegularFile(staged, static_cast<std::size_t>(packageLimit));
    if (!bytes || !AppcastSignature::verify(*bytes, item, key))
        return std::nullopt;
    auto folder = claimedFolder(privateRoot);
    if (!folder)
        return std::nullopt;
    const std::filesystem::path copy = folder->second / staged.filename();
    const FileHandle file(::openat(folder->first.get(), staged.filename().c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0400));
    bool written = file.get() >= 0;
    std::string_view rest = *bytes;
    while (written && !rest.empty()) {
        const ssize_t n = ::write(file.get(), rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    written = written && ::fsync(file.get()) == 0;
    if (!written) {
        std::error_code ignored;
        std::filesystem::remove_all(folder->second, ignored);
        return std::nullopt;
    }
    const std::lock_guard lock(claims().mutex);
    claims().held[copy.string()] = std::move(folder->first);
    return copy;
}

void UpdateChecker::removePrivateCopy(const std::filesystem::path& copy) {
    std::error_code ignored;
    if (isPrivateCopyFolder(copy.parent_path()))
        std::filesystem::remove_all(copy.parent_path(), ignored);
    else
        std::filesystem::remove(copy, ignored);
    // Let go only once it is gone: no sweep gets to it half-removed.
    const std::lock_guard lock(claims().mutex);
    claims().held.erase(copy.string());
}

void UpdateChecker::sweepPrivateCopies(const std::filesystem::path& privateRoot) {
    std::error_code error;
    std::filesystem::directory_iterator entries(privateRoot, error);
    if (error)
        return;
    for (const auto& entry : entries) {
        if (!isPrivateCopyFolder(entry.path()))
            continue;
        // Only folders of our own: a link under that name is not followed. A folder whose maker still
        // holds it (an update this program or another one running beside it is handing to an installer)
        // is left, and so is one that cannot be locked at all.
        const FileHandle folder(
            ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0 || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

std::optional<std::string> UpdateChecker::packageVersion(std::string_view package) {
    return InstallerPackage::anyVersion(package, Brand::bundleIdentifier, Brand::slug);
}

UpdateResult UpdateChecker::check() const {
    const UpdateFailed unreachable{UpdateCopy::unreachable()};
    // The feed's own address passes the same rule as every package address.
    if (!isTrusted(feedURL_)) {
        updatesLog().notice("the update feed could not be read");
        return unreachable;
    }
    auto feed = transport_->fetch(feedURL_, feedLimit);
    if (!feed && feed.error() == UpdateTransportError::cancelled) {
        updatesLog().info("the update check was cancelled");
        return unreachable;
    }
    if (!feed) {
        updatesLog().notice("the update feed could not be read");
        return unreachable;
    }
    auto items = AppcastParser::parse(*feed);
    if (!items) {
        updatesLog().notice("the update feed could not be read");
        return unreachable;
    }
    const auto chosen = candidate(*items, currentBuild_, systemVersion_);
    if (!chosen)
        return UpdateUpToDate{};
    const AppcastItem& item = *chosen;
    if (!isTrusted(item.url)) {
        updatesLog().error("an update outside the trusted host was refused");
        return UpdateFailed{UpdateCopy::untrusted()};
    }
    if (item.length > packageLimit) {
        updatesLog().error("an update larger than Orvanta accepts was not downloaded");
        return UpdateFailed{UpdateCopy::tooLarge()};
    }
    const auto limit = static_cast<std::size_t>(item.length < 1 ? packageLimit : item.length);
    auto archive = transport_->fetch(item.url, limit);
    if (!archive && archive.error() == UpdateTransportError::cancelled) {
        updatesLog().info("the update check was cancelled");
        return unreachable;
    }
    // A connection that ends early, announced length or not, leaves fewer bytes than the feed gives.
    if ((!archive && archive.error() == UpdateTransportError::unfinished) ||
        (archive && item.length > 0 && static_cast<int64_t>(archive->size()) < item.length)) {
        updatesLog().error("an update download did not finish and was not kept");
        return UpdateFailed{UpdateCopy::unfinished()};
    }
    if (!archive) {
        if (archive.error() == UpdateTransportError::tooLarge) {
            updatesLog().error("an update went past its length and was not kept");
            return UpdateFailed{UpdateCopy::tooLarge()};
        }
        return unreachable;
    }
    if (!AppcastSignature::verify(*archive, item, publicKey_)) {
        updatesLog().error("an update did not verify and was not kept");
        return UpdateFailed{UpdateCopy::didNotVerify()};
    }
    auto version = packageVersion(*archive);
    if (!version || *version != item.shortVersion || isOlder(*version, currentVersion_)) {
        updatesLog().error("an update was not the version its feed named and was not kept");
        return UpdateFailed{UpdateCopy::notTheVersion()};
    }
    if (InstallerPackage::debianVersion(*archive, Brand::slug)) {
        auto architecture = InstallerPackage::debianArchitecture(*archive, Brand::slug);
        if (!architecture || (*architecture != "all" && *architecture != architecture_)) {
            updatesLog().error("an update for another architecture was not kept");
            return UpdateFailed{UpdateCopy::otherArchitecture()};
        }
    }
    auto staged = stage(*archive, item.shortVersion);
    if (!staged) {
        updatesLog().error("a verified update could not be kept");
        return unreachable;
    }
    return UpdateReady{item, *staged};
}

std::expected<std::filesystem::path, int> UpdateChecker::stage(std::string_view archive,
                                                               std::string_view version) const {
    std::error_code error;
    std::filesystem::create_directories(stagingDirectory_, error);
    if (error)
        return std::unexpected(error.value());
    const auto file = stagingDirectory_ /
                      (std::string(Brand::name) + "-" + std::string(version) + std::string(packageExtension));
    if (auto written = writeFileAtomically(file, archive); !written)
        return std::unexpected(EIO);
    std::filesystem::directory_iterator entries(stagingDirectory_, error);
    if (error)
        return file;
    for (const auto& entry : entries) {
        auto staged = stagedVersion(entry.path().filename().string());
        if (staged && isOlder(*staged, version)) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
    return file;
}

}  // namespace orvanta
