#include "system/files/home_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "support/cannot_run.h"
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

// A socket bound to a name in the abstract space, listening or not; -1 when it cannot be.
int bindName(const std::string& name, bool listening) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        (listening && ::listen(socket, 4) != 0)) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Anyone may bind a name in the abstract space: only a process of this user listening there refuses a
// start. Another holder is passed over and said, and the files decide alone; as root, also a listener of
// another user.
TEST(HomeLock, OnlyThisUsersProgramOnTheNameRefusesAStart) {
    testing::TemporaryFolder folder;
    const std::string name = "orvanta-test-home-" + HomeLock::homeKey(folder.path());
    const HomeLock::Places withFile{folder / "instance.lock", {}, name};
    const HomeLock::Places noFiles{folder / "missing" / "instance.lock", {}, name};
    testing::writeFile(folder / "missing", "");

    const int silent = bindName(name, false);
    ASSERT_GE(silent, 0);
    HomeLock passed = HomeLock::take(withFile);
    EXPECT_EQ(passed.state(), HomeLock::State::held);
    EXPECT_EQ(passed.heldBy(), "config");
    EXPECT_EQ(passed.passedOver(), -1);
    passed = HomeLock();
    const HomeLock withoutFiles = HomeLock::take(noFiles);
    EXPECT_EQ(withoutFiles.state(), HomeLock::State::unavailable);
    EXPECT_EQ(withoutFiles.passedOver(), -1);
    ::close(silent);

    // This user's program answering: refused, however many starts knock, since it lets each knock go.
    const HomeLock holder = HomeLock::take(noFiles);
    ASSERT_EQ(holder.heldBy(), "answering");
    for (int start = 0; start < 40; ++start) {
        EXPECT_EQ(HomeLock::take(noFiles).state(), HomeLock::State::heldByAnother) << "start " << start;
        holder.letKnocksGo();
    }

    if (::geteuid() != 0)
        ORVANTA_CANNOT_RUN_HERE("a listener of another user needs root to be made");
    const HomeLock::Places strangers{folder / "instance.lock", {}, name + "-stranger"};
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t stranger = ::fork();
    ASSERT_GE(stranger, 0);
    if (stranger == 0) {
        const bool bound = ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0 &&
                           bindName(strangers.answering, true) >= 0;
        const char said = bound ? 'y' : 'n';
        (void)!::write(ready[1], &said, 1);
        ::pause();
        ::_exit(0);
    }
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(said, 'y');
    const HomeLock beside = HomeLock::take(strangers);
    EXPECT_EQ(beside.state(), HomeLock::State::held);
    EXPECT_EQ(beside.passedOver(), 65534);
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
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
