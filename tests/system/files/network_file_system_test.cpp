#include "system/files/network_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace orvanta {
namespace {

TEST(NetworkFileSystem, KnowsTheTypesOfOtherMachines) {
    constexpr uint64_t fuse = 0x65735546;
    const struct {
        uint64_t type;
        std::string_view subtype;
        bool network;
    } cases[] = {
        {0x6969, "", true},          // NFS
        {0xFF534D42, "", true},      // CIFS
        {0xFE534D42, "", true},      // SMB2
        {0x517B, "", true},          // SMB
        {0x5346414F, "", true},      // AFS
        {0x6B414653, "", true},      // kAFS
        {fuse, "sshfs", true},       // fuse.sshfs
        {fuse, "rclone", true},      // fuse.rclone
        {fuse, "gvfsd-fuse", true},  // the desktop's shares
        {fuse, "ntfs-3g", false},    // a local disk through FUSE
        {fuse, "", false},           // fuseblk, or a FUSE mount the table does not name
        {0xEF53, "", false},         // ext4
        {0x9123683E, "", false},     // btrfs
        {0x01021994, "", false},     // tmpfs
        {0xEF53, "sshfs", false},    // a subtype only counts for FUSE
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetworkFileSystem::isNetwork(c.type, c.subtype), c.network)
            << std::hex << c.type << " " << c.subtype;
}

TEST(NetworkFileSystem, ReadsTheSubtypeOfAMountByItsDevice) {
    const std::string_view table =
        "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "40 22 0:52 / /home/ada/box rw,nosuid,nodev shared:20 - fuse.sshfs ada@host:/ rw,user_id=1000\n"
        "41 22 0:53 / /media/disk rw shared:21 master:3 - fuseblk /dev/sdb1 rw\n"
        "42 22 0:54 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n";
    EXPECT_EQ(NetworkFileSystem::fuseSubtype(table, 0, 52), "sshfs");
    EXPECT_EQ(NetworkFileSystem::fuseSubtype(table, 0, 54), "gvfsd-fuse");
    EXPECT_EQ(NetworkFileSystem::fuseSubtype(table, 0, 53), "");
    EXPECT_EQ(NetworkFileSystem::fuseSubtype(table, 8, 2), "");
    EXPECT_EQ(NetworkFileSystem::fuseSubtype(table, 0, 5), "");
    EXPECT_EQ(NetworkFileSystem::fuseSubtype("", 0, 52), "");
}

TEST(NetworkFileSystem, ALocalFolderIsNotOnTheNetwork) {
    const int folder = ::open("/tmp", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    EXPECT_FALSE(NetworkFileSystem::holds(folder));
    ::close(folder);
}

}  // namespace
}  // namespace orvanta
