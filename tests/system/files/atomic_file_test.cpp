#include "system/files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "support/temporary_folder.h"

namespace orvanta {
namespace {

// Every name in the folder, so stray temporary files show.
std::vector<std::string> names(const std::filesystem::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        all.push_back(entry.path().filename().string());
    }
    std::sort(all.begin(), all.end());
    return all;
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(AtomicFile, WritesANewFileInAFolderItMakesAndLeavesNothingElse) {
    testing::TemporaryFolder folder;
    const auto path = folder / "orvanta" / "settings.json";
    const std::string bytes("{\"a\": 1}\n\0tail", 14);
    ASSERT_TRUE(writeFileAtomically(path, bytes));
    EXPECT_EQ(testing::fileContents(path), bytes);
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(names(folder / "orvanta"), (std::vector<std::string>{"settings.json"}));
}

TEST(AtomicFile, ReplacesAFileKeepingItsPermissions) {
    testing::TemporaryFolder folder;
    const auto path = folder / "layers.json";
    testing::writeFile(path, "old and longer than the new text");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(testing::fileContents(path), "new");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"layers.json"}));
}

TEST(AtomicFile, ALinkedFileIsWrittenWhereTheLinkPoints) {
    testing::TemporaryFolder folder;
    testing::writeFile(folder / "dotfiles" / "settings.json", "old");
    std::filesystem::create_directories(folder / "config");
    std::filesystem::create_symlink("../dotfiles/settings.json", folder / "config" / "settings.json");
    ASSERT_TRUE(writeFileAtomically(folder / "config" / "settings.json", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "config" / "settings.json"));
    EXPECT_EQ(testing::fileContents(folder / "dotfiles" / "settings.json"), "new");
    EXPECT_EQ(names(folder / "dotfiles"), std::vector<std::string>{"settings.json"});
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    testing::TemporaryFolder folder;
    // A folder where the file should be: the final rename cannot replace it.
    const auto path = folder / "taken";
    std::filesystem::create_directory(path);
    testing::writeFile(path / "inside", "kept");
    auto written = writeFileAtomically(path, "new");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().path, path);
    EXPECT_EQ(testing::fileContents(path / "inside"), "kept");
    EXPECT_EQ(names(folder.path()), (std::vector<std::string>{"taken"}));

    // A plain file on the way to the folder.
    testing::writeFile(folder / "plain", "x");
    auto blocked = writeFileAtomically(folder / "plain" / "file.json", "new");
    ASSERT_FALSE(blocked);
    EXPECT_EQ(blocked.error().kind, FileErrorKind::notFound);
}

// What a write killed before its rename left is swept; a temporary file a write holds (its lock), a name of
// another file, of another form, or anything but a plain file stays.
TEST(AtomicFile, TheSweepTakesOnlyLeftoversNoWriteIsUsing) {
    testing::TemporaryFolder folder;
    const auto ours = [](std::string_view target) { return target == "settings.json"; };
    const struct {
        const char* name;
        bool swept;
    } cases[] = {
        {".settings.json.Ab12Cd", true},  {".settings.json.held01", false}, {".settings.json.notes", false},
        {".other.json.Ab12Cd", false},    {"settings.json.Ab12Cd", false},  {".settings.json.Ab-2Cd", false},
        {".settings.json.fifo00", false}, {".settings.json.dir000", false}, {"settings.json", false},
    };
    for (const auto& c : cases)
        testing::writeFile(folder / c.name, "{}");
    std::filesystem::remove(folder / ".settings.json.fifo00");
    ASSERT_EQ(::mkfifo((folder / ".settings.json.fifo00").c_str(), 0600), 0);
    std::filesystem::remove(folder / ".settings.json.dir000");
    std::filesystem::create_directory(folder / ".settings.json.dir000");
    const int held = ::open((folder / ".settings.json.held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const auto removed = sweepWriteLeftovers(folder.path(), ours);
    EXPECT_EQ(removed, std::vector<std::filesystem::path>{folder / ".settings.json.Ab12Cd"});
    for (const auto& c : cases)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(folder / c.name)), !c.swept)
            << c.name;
    ::close(held);
    EXPECT_EQ(sweepWriteLeftovers(folder.path(), ours),
              std::vector<std::filesystem::path>{folder / ".settings.json.held01"});
}

TEST(AtomicFile, MoveNoReplaceNeverOverwrites) {
    testing::TemporaryFolder folder;
    testing::writeFile(folder / "a", "first");
    testing::writeFile(folder / "b", "second");
    auto refused = moveNoReplace(folder / "a", folder / "b");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, FileErrorKind::exists);
    EXPECT_EQ(refused.error().path, folder / "b");
    EXPECT_EQ(testing::fileContents(folder / "a"), "first");
    EXPECT_EQ(testing::fileContents(folder / "b"), "second");

    ASSERT_TRUE(moveNoReplace(folder / "a", folder / "c"));
    EXPECT_FALSE(std::filesystem::exists(folder / "a"));
    EXPECT_EQ(testing::fileContents(folder / "c"), "first");

    auto gone = moveNoReplace(folder / "a", folder / "d");
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind, FileErrorKind::notFound);
}

TEST(AtomicFile, WithoutTheKernelsFlagFilesAndFoldersAreStillNeverReplaced) {
    using Move =
        std::expected<void, FileError> (*)(const std::filesystem::path&, const std::filesystem::path&);
    for (Move move : {&moveNoReplace, &moveNoReplaceWithoutFlag}) {
        testing::TemporaryFolder folder;
        testing::writeFile(folder / "a", "file");
        testing::writeFile(folder / "taken", "other");
        testing::writeFile(folder / "dir" / "inside", "in dir");
        testing::writeFile(folder / "full" / "kept", "kept");
        std::filesystem::create_directory(folder / "empty");

        EXPECT_EQ(move(folder / "a", folder / "taken").error().kind, FileErrorKind::exists);
        EXPECT_EQ(move(folder / "dir", folder / "full").error().kind, FileErrorKind::exists);
        EXPECT_EQ(move(folder / "dir", folder / "empty").error().kind, FileErrorKind::exists);
        EXPECT_EQ(move(folder / "dir", folder / "taken").error().kind, FileErrorKind::exists);
        EXPECT_EQ(testing::fileContents(folder / "taken"), "other");
        EXPECT_EQ(testing::fileContents(folder / "full" / "kept"), "kept");
        EXPECT_TRUE(std::filesystem::is_empty(folder / "empty"));

        ASSERT_TRUE(move(folder / "a", folder / "b"));
        ASSERT_TRUE(move(folder / "dir", folder / "moved"));
        EXPECT_EQ(testing::fileContents(folder / "b"), "file");
        EXPECT_EQ(testing::fileContents(folder / "moved" / "inside"), "in dir");
        EXPECT_FALSE(std::filesystem::exists(folder / "a"));
        EXPECT_FALSE(std::filesystem::exists(folder / "dir"));
        EXPECT_EQ(move(folder / "a", folder / "c").error().kind, FileErrorKind::notFound);
    }
}

class LocalTimeInUTC : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("TZ", "UTC");
        ::tzset();
    }
    void TearDown() override { ::tzset(); }

    // 2026-01-02 03:04:05 UTC
    const std::chrono::system_clock::time_point when{std::chrono::seconds(1767323045)};

private:
    testing::ScopedEnvironment environment_;
};

TEST_F(LocalTimeInUTC, MovedAsideFilesGetAStampAndNeverTakeAnotherOnesName) {
    EXPECT_EQ(badStamp(when), "20260102-030405");

    testing::TemporaryFolder folder;
    const auto path = folder / "com.brindlewick.orvanta.json";
    std::vector<std::filesystem::path> moved;
    for (const char* text : {"one", "two", "three"}) {
        testing::writeFile(path, text);
        auto aside = moveAside(path, when);
        ASSERT_TRUE(aside) << message(aside.error());
        moved.push_back(*aside);
    }
    EXPECT_EQ(moved, (std::vector<std::filesystem::path>{
                         folder / "com.brindlewick.orvanta.json.bad-20260102-030405",
                         folder / "com.brindlewick.orvanta.json.bad-20260102-030405-2",
                         folder / "com.brindlewick.orvanta.json.bad-20260102-030405-3"}));
    EXPECT_EQ(testing::fileContents(moved[0]), "one");
    EXPECT_EQ(testing::fileContents(moved[2]), "three");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(AtomicFile, TrashFollowsTheDesktopTrashInTheDataFolder) {
    testing::TemporaryFolder folder;
    testing::ScopedEnvironment environment;
    environment.set("XDG_DATA_HOME", (folder / "data").c_str());
    std::filesystem::create_directories(folder / "data");
    testing::writeFile(folder / "Old Theme.orvantatheme", "{}");
    auto trashed = moveToTrash(folder / "Old Theme.orvantatheme");
    ASSERT_TRUE(trashed) << message(trashed.error());
    EXPECT_FALSE(std::filesystem::exists(folder / "Old Theme.orvantatheme"));
    EXPECT_EQ(trashed->parent_path(), folder / "data" / "Trash" / "files");
    EXPECT_EQ(testing::fileContents(*trashed), "{}");

    auto missing = moveToTrash(folder / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, FileErrorKind::notFound);
}

TEST(FileError, KindsFromSystemErrors) {
    const struct {
        int code;
        FileErrorKind kind;
        std::string_view name;
    } cases[] = {
        {ENOENT, FileErrorKind::notFound, "notFound"},
        {EEXIST, FileErrorKind::exists, "exists"},
        {EACCES, FileErrorKind::permissionDenied, "permissionDenied"},
        {EROFS, FileErrorKind::permissionDenied, "permissionDenied"},
        {ENOSPC, FileErrorKind::noSpace, "noSpace"},
        {EIO, FileErrorKind::io, "io"},
    };
    for (const auto& c : cases) {
        const auto error = FileError::fromErrno(c.code, "/tmp/x");
        EXPECT_EQ(error.kind, c.kind) << c.code;
        EXPECT_EQ(caseName(error.kind), c.name) << c.code;
    }
    EXPECT_EQ(message(FileError::fromErrno(ENOENT, "/home/ada/a.json")),
              "/home/ada/a.json does not exist (No such file or directory).");
}

}  // namespace
}  // namespace orvanta
