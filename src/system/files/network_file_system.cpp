#include "system/files/network_file_system.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <algorithm>
#include <array>
#include <sstream>
#include <string>

#include "system/files/regular_file.h"

namespace orvanta::NetworkFileSystem {

namespace {

constexpr uint64_t fuseMagic = 0x65735546;

// The kernel's magic numbers of file systems that reach another machine.
constexpr std::array<uint64_t, 12> networkTypes{
    0x6969,      // NFS
    0x517B,      // SMB (smbfs)
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2/3 (cifs as SMB2)
    0x5346414F,  // OpenAFS
    0x6B414653,  // kAFS
    0x73757245,  // Coda
    0x564C,      // NCP (NetWare)
    0x01021997,  // 9P (v9fs)
    0x00C36400,  // Ceph
    0x0BD00BD0,  // Lustre
    0x47504653,  // GPFS
};

// FUSE file systems whose files are on another machine, by the subtype their mount gives.
constexpr std::array<std::string_view, 16> networkFuseTypes{
    "sshfs",  "rclone",   "s3fs",      "gcsfuse", "goofys",    "curlftpfs",  "httpfs2", "davfs",
    "webdav", "smbnetfs", "glusterfs", "ceph",    "ceph-fuse", "gvfsd-fuse", "cephfs",  "afpfs"};

}  // namespace

bool isNetwork(uint64_t type, std::string_view fuseSubtype) {
    if (std::ranges::find(networkTypes, type) != networkTypes.end())
        return true;
    return type == fuseMagic && std::ranges::find(networkFuseTypes, fuseSubtype) != networkFuseTypes.end();
}

std::string_view fuseSubtype(std::string_view mountInfo, unsigned major, unsigned minor) {
    const std::string device = std::to_string(major) + ":" + std::to_string(minor);
    while (!mountInfo.empty()) {
        const std::size_t end = std::min(mountInfo.find('\n'), mountInfo.size());
        const std::string_view line = mountInfo.substr(0, end);
        mountInfo.remove_prefix(std::min(end + 1, mountInfo.size()));
        // "36 35 0:52 / /mnt/box rw,nosuid shared:1 - fuse.sshfs host:/ rw": the third field is the
        // device, the first after " - " the type.
        const std::size_t first = line.find(' ');
        const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        const std::size_t deviceEnd = second == std::string_view::npos ? second : line.find(' ', second + 1);
        if (deviceEnd == std::string_view::npos || line.substr(second + 1, deviceEnd - second - 1) != device)
            continue;
        const std::size_t separator = line.find(" - ", deviceEnd);
        if (separator == std::string_view::npos)
            return {};
        std::string_view type = line.substr(separator + 3);
        type = type.substr(0, type.find(' '));
        const std::size_t dot = type.find('.');
        if (!type.starts_with("fuse") || dot == std::string_view::npos)
            return {};
        return type.substr(dot + 1);
    }
    return {};
}

bool holds(int folder) {
    struct statfs system {};
    if (::fstatfs(folder, &system) != 0)
        return false;
    const auto type = static_cast<uint64_t>(static_cast<uint32_t>(system.f_type));
    if (type != fuseMagic)
        return isNetwork(type, {});
    struct stat status {};
    if (::fstat(folder, &status) != 0)
        return false;
    const std::string mountInfo = readRegularFile("/proc/self/mountinfo", 16 * 1024 * 1024).value_or("");
    return isNetwork(type, fuseSubtype(mountInfo, major(status.st_dev), minor(status.st_dev)));
}

}  // namespace orvanta::NetworkFileSystem
