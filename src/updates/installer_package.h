#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The version a downloaded update really contains, read from the package bytes alone: nothing is
// installed or unpacked to disk and the payload is never read. Every defect (a short or foreign file,
// a length out of range, metadata that does not decode or parse, a member outside the file, metadata
// above `metadataLimit`, no matching record) gives none.
namespace InstallerPackage {

// The most table of contents, control archive or metadata file ever decoded.
inline constexpr std::size_t metadataLimit = 1'048'576;

// A xar archive: the version its "Distribution" gives the identifier in a "pkg-ref", else the first
// "PackageInfo" (paths in text order) whose "pkg-info" names the identifier.
std::optional<std::string> version(std::string_view data, std::string_view identifier);

// A Debian package: the "Version" of its control file when its "Package" is `package`. The control
// archive may be stored plain, gzip- or xz-compressed (what our package target writes, and what
// dpkg-deb writes by default).
std::optional<std::string> debianVersion(std::string_view data, std::string_view package);

// A Debian package: the "Architecture" of its control file when its "Package" is `package`; none for
// anything else.
std::optional<std::string> debianArchitecture(std::string_view data, std::string_view package);

// Whichever of the two the bytes are, by their magic; the Debian package is asked for `package`, the
// xar archive for `identifier`.
std::optional<std::string> anyVersion(std::string_view data, std::string_view identifier,
                                      std::string_view package);

// zlib data (RFC 1950) decoded into exactly `size` bytes; none when the input is shorter than 3 bytes,
// `size` is outside 1 to metadataLimit, or the stream does not fill the buffer.
std::optional<std::string> inflateZlib(std::string_view data, std::size_t size);

}  // namespace InstallerPackage
}  // namespace orvanta
