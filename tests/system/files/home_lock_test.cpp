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

}  // namespace
}  // namespace orvanta
