#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "updates/appcast.h"
#include "updates/web_address.h"

namespace orvanta {

enum class UpdateTransportError : uint8_t {
    tooLarge,    // the announced length or the bytes received went past the limit
    unfinished,  // the connection ended before the announced length arrived
    failed,      // anything else: no connection, a refused redirect, a status outside 2xx, a time-out
    cancelled,   // the program ended the transfer (it is quitting)
};

// The byte-limited fetch of one address. Answers the whole body of a successful response.
class UpdateTransport {
public:
    virtual ~UpdateTransport() = default;
    virtual std::expected<std::string, UpdateTransportError> fetch(const WebAddress& url,
                                                                   std::size_t limit) = 0;
};

// The running system: its distribution (os-release's ID, lower case, "debian") and that distribution's
// release (VERSION_ID, "12" being 12.0.0).
struct OperatingSystemVersion {
    int64_t major = 0;
    int64_t minor = 0;
    int64_t patch = 0;
    std::string distribution;
    bool operator==(const OperatingSystemVersion&) const = default;
};

struct UpdateReady {
    AppcastItem item;
    std::filesystem::path package;  // the staged file
    bool operator==(const UpdateReady&) const = default;
};
struct UpdateFailed {
    std::string text;  // one sentence for the person
    bool operator==(const UpdateFailed&) const = default;
};
struct UpdateUpToDate {
    bool operator==(const UpdateUpToDate&) const = default;
};
using UpdateResult = std::variant<UpdateReady, UpdateFailed, UpdateUpToDate>;

// One update check from start to end: fetch the feed, choose the newest item that suits this copy and
// this system, download it within its limits, verify its signature and its own version, and stage it.
// Holds no state between checks; safe to run off the main thread, one check at a time.
class UpdateChecker final {
public:
    static constexpr std::size_t feedLimit = 262'144;
    static constexpr int64_t packageLimit = 104'857'600;
    // Staged packages are Debian packages, and the package our build makes is named so.
    static constexpr std::string_view packageExtension = ".deb";

    // `architecture` is the machine's Debian architecture ("amd64"): a package for another is refused.
    UpdateChecker(WebAddress feedURL, int64_t currentBuild, std::string currentVersion,
                  OperatingSystemVersion systemVersion, std::string architecture,
                  std::shared_ptr<UpdateTransport> transport, std::filesystem::path stagingDirectory,
                  std::optional<AppcastSignature::PublicKey> publicKey);

    UpdateResult check() const;

    // The support folder's "Updates".
    static std::filesystem::path liveStagingDirectory();
    // https (any letter case) on the update host exactly (any letter case), without a user name or a
    // password, on no port or port 443.
    static bool isTrusted(const WebAddress& url);
    static bool isTrusted(std::string_view url);
    static bool isOlder(std::string_view a, std::string_view than);
    // A minimum names a distribution and a release of it, as os-release writes them: "debian 13",
    // "ubuntu 24.04". Releases of different distributions do not compare, so an item runs only on the
    // distribution it names, at that release or a later one; a minimum that names no distribution, or a
    // release that is not up to three dot-separated integers, is never met.
    static bool runs(const std::optional<std::string>& minimumSystemVersion,
                     const OperatingSystemVersion& system);
    // This machine's Debian architecture, from the kernel's machine name and the program's word size.
    static std::string machineArchitecture();
    static bool isPlainVersion(std::string_view version);
    // The item a check would take: newer than `currentBuild`, runs on `system`, a plain version; the
    // greatest build, the first in the feed among equals. None: up to date.
    static std::optional<AppcastItem> candidate(const std::vector<AppcastItem>& items, int64_t currentBuild,
                                                const OperatingSystemVersion& system);
    // The version a staged file's name gives: the product name, "-", a plain version, the extension.
    static std::optional<std::string> stagedVersion(std::string_view fileName);
    // Reads the file (at most packageLimit + 1 bytes) and verifies its length and signature.
    static bool stagedPackageIsIntact(const std::filesystem::path& file, const AppcastItem& item,
                                      const std::optional<AppcastSignature::PublicKey>& key);
    // Reads `staged` once (at most packageLimit bytes), verifies those bytes against `item` and writes
    // them to a new file in a fresh folder of its own under `privateRoot` (mode 0700, the file 0400),
    // which no other user can change: what is handed to the installer is exactly what verified. The
    // folder stays locked while this program runs, until removePrivateCopy. None when anything fails.
    static std::optional<std::filesystem::path> verifiedPrivateCopy(
        const std::filesystem::path& staged, const AppcastItem& item,
        const std::optional<AppcastSignature::PublicKey>& key, const std::filesystem::path& privateRoot);
    // Removes a copy verifiedPrivateCopy made, with its folder.
    static void removePrivateCopy(const std::filesystem::path& copy);
    // Removes every private copy folder under `privateRoot` that no running program holds: what an
    // earlier run left there.
    static void sweepPrivateCopies(const std::filesystem::path& privateRoot);
    // The version the package's own metadata records for this program, whichever kind of package it is.
    static std::optional<std::string> packageVersion(std::string_view package);

private:
    // The release part of a minimum: up to three dot-separated integers, padded with 0.
    static bool runsRelease(std::string_view release, const OperatingSystemVersion& system);
    std::expected<std::filesystem::path, int> stage(std::string_view archive, std::string_view version) const;

    WebAddress feedURL_;
    int64_t currentBuild_;
    std::string currentVersion_;
    OperatingSystemVersion systemVersion_;
    std::string architecture_;
    std::shared_ptr<UpdateTransport> transport_;
    std::filesystem::path stagingDirectory_;
    std::optional<AppcastSignature::PublicKey> publicKey_;
};

}  // namespace orvanta
