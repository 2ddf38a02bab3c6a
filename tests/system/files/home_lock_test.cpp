#include "system/files/home_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "support/temporary_folder.h"

namespace orvanta {
namespace {

TEST(HomeLock, OneHolderAtATimeAndFreeOnceItIsGone) {
    testing::TemporaryFolder folder;
    const auto file = folder / "orvanta" / "instance.lock";
    std::optional<HomeLock> first = HomeLock::take(file);
    ASSERT_EQ(first->state(), HomeLock::State::held);
    EXPECT_EQ(HomeLock::take(file).state(), HomeLock::State::heldByAnother);
    first.reset();
    EXPECT_EQ(HomeLock::take(file).state(), HomeLock::State::held);
}

// A program that was killed leaves its lock file behind; the next start must not take it as running.
TEST(HomeLock, TheFileOfAKilledHolderBlocksNothing) {
    testing::TemporaryFolder folder;
    const auto file = folder / "instance.lock";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const HomeLock lock = HomeLock::take(file);
        const char state = lock.state() == HomeLock::State::held ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(state, 'y');
    EXPECT_EQ(HomeLock::take(file).state(), HomeLock::State::heldByAnother);
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(HomeLock::take(file).state(), HomeLock::State::held);
}

// The config folder's lock file cannot be opened (owned by another user, a read-only folder without it):
// the home is held elsewhere, and a start that can take no lock file at all is still refused while a
// program answers for its home.
TEST(HomeLock, AHomeWhoseLockFileCannotBeOpenedIsHeldElsewhere) {
    testing::TemporaryFolder folder;
    // A file standing at the lock file's folder: nothing opens under it, whoever asks.
    testing::writeFile(folder / "config", "");
    const std::string answering = "orvanta-test-home-" + HomeLock::homeKey(folder.path());
    const HomeLock::Places places{folder / "config" / "instance.lock", folder / "runtime" / "home.lock",
                                  answering};
    std::optional<HomeLock> first = HomeLock::take(places);
    ASSERT_EQ(first->state(), HomeLock::State::held);
    EXPECT_EQ(first->heldBy(), "runtime");
    EXPECT_EQ(HomeLock::take(places).state(), HomeLock::State::heldByAnother);
    // Another runtime folder (a start under sudo keeps the person's home but not their runtime folder):
    // the program that answers for the home still refuses it.
    const HomeLock::Places elsewhere{places.file, folder / "other-runtime" / "home.lock", answering};
    EXPECT_EQ(HomeLock::take(elsewhere).state(), HomeLock::State::heldByAnother);
    const HomeLock::Places noFiles{places.file, {}, answering};
    EXPECT_EQ(HomeLock::take(noFiles).state(), HomeLock::State::heldByAnother);
    first.reset();
    const HomeLock again = HomeLock::take(noFiles);
    EXPECT_EQ(again.state(), HomeLock::State::held);
    EXPECT_EQ(again.heldBy(), "answering");
}

TEST(HomeLock, TheHomeKeyFollowsTheRealFolder) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directories(folder / "real" / "orvanta");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    EXPECT_EQ(HomeLock::homeKey(folder / "link" / "orvanta"), HomeLock::homeKey(folder / "real" / "orvanta"));
    EXPECT_NE(HomeLock::homeKey(folder / "real" / "orvanta"), HomeLock::homeKey(folder / "other"));
    EXPECT_EQ(HomeLock::homeKey(folder / "real" / "orvanta").size(), 16u);
}

}  // namespace
}  // namespace orvanta
