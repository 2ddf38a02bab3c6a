#pragma once

#include <cstdint>
#include <string_view>

namespace orvanta::NetworkFileSystem {

// Whether a file system lies on another machine, from its statfs type and, for a FUSE mount, the
// subtype the mount table gives it ("sshfs" for "fuse.sshfs"); a local FUSE file system (an NTFS disk, an
// AppImage) is not.
bool isNetwork(uint64_t type, std::string_view fuseSubtype);

// The subtype of the FUSE mount with this device number in the text of /proc/self/mountinfo; empty when
// no line has that device or its type has no subtype.
std::string_view fuseSubtype(std::string_view mountInfo, unsigned major, unsigned minor);

// Whether the open folder (any descriptor, O_PATH too) is on a network file system. A folder that cannot
// be asked counts as local: the write itself then fails or succeeds on its own.
bool holds(int folder);

}  // namespace orvanta::NetworkFileSystem
