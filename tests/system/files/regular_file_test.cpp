#include "system/files/regular_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "support/temporary_folder.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// Whatever a person may leave at a path the program reads: each answers at once, without blocking and
// without reading more than the cap and one byte.
TEST(RegularFile, AnswersEveryKindOfThingAtThePathAtOnce) {
    testing::TemporaryFolder folder;
    testing::writeFile(folder / "small", "twelve bytes");
    testing::writeFile(folder / "exact", std::string(16, 'x'));
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zeros");
    fs::create_symlink(folder / "small", folder / "link");
    fs::create_directory(folder / "folder");
    {
        // Far over the cap, and sparse: a reader that went by the bytes would read them all.
        const int fd = ::open((folder / "huge").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 50 * 1024 * 1024), 0);
        ::close(fd);
    }
    const struct {
        const char* name;
        FinalLink finalLink;
        std::optional<std::string> bytes;
        FileErrorKind kind;
    } cases[] = {
        {"small", FinalLink::follow, "twelve bytes", {}},
        {"exact", FinalLink::follow, std::string(16, 'x'), {}},
        {"link", FinalLink::follow, "twelve bytes", {}},
        {"link", FinalLink::refuse, std::nullopt, FileErrorKind::io},
        {"pipe", FinalLink::follow, std::nullopt, FileErrorKind::notAFile},
        {"zeros", FinalLink::follow, std::nullopt, FileErrorKind::notAFile},
        {"folder", FinalLink::follow, std::nullopt, FileErrorKind::notAFile},
        {"huge", FinalLink::follow, std::nullopt, FileErrorKind::tooLarge},
        {"missing", FinalLink::follow, std::nullopt, FileErrorKind::notFound},
    };
    for (const auto& c : cases) {
        auto read = readRegularFile(folder / c.name, 16, c.finalLink);
        if (c.bytes) {
            ASSERT_TRUE(read) << c.name << ": " << message(read.error());
            EXPECT_EQ(*read, *c.bytes) << c.name;
        } else {
            ASSERT_FALSE(read) << c.name;
            EXPECT_EQ(read.error().kind, c.kind) << c.name << ": " << message(read.error());
            EXPECT_EQ(read.error().path, folder / c.name) << c.name;
        }
    }
    // One byte past the cap is too large.
    testing::writeFile(folder / "over", std::string(17, 'x'));
    auto over = readRegularFile(folder / "over", 16);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().kind, FileErrorKind::tooLarge);
}

// The kernel's own files say they are empty and still hold text.
TEST(RegularFile, ReadsTheKernelsFilesThatGiveNoSize) {
    auto status = readRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(status) << message(status.error());
    EXPECT_NE(status->find("Name:"), std::string::npos);
}

// A caller that opened the file by a road of its own reads it the same way.
TEST(RegularFile, ReadsADescriptorItsCallerOpened) {
    testing::TemporaryFolder folder;
    testing::writeFile(folder / "file", "inside");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    const FileHandle file(::open((folder / "file").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    EXPECT_EQ(readRegularFile(file, folder / "file", 100).value_or(""), "inside");
    const FileHandle pipe(::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    auto refused = readRegularFile(pipe, folder / "pipe", 100);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, FileErrorKind::notAFile);
}

}  // namespace
}  // namespace orvanta
