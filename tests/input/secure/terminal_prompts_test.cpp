#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "input/secure/proc_terminal_prompts.h"
#include "support/fake_proc_folder.h"

namespace orvanta {
namespace {

using testing::FakeProcFolder;
using testing::TestPty;
using Mode = TestPty::Mode;

TEST(TerminalPrompts, EchoOffWithLineEditingOnIsAPrompt) {
    const struct {
        Mode mode;
        bool prompt;
    } cases[] = {
        {Mode::cooked, false},
        {Mode::prompt, true},
        {Mode::lineEditor, false},
        {Mode::raw, false},
    };
    TestPty pty;
    ASSERT_TRUE(pty.isOpen());
    for (const auto& c : cases) {
        pty.set(c.mode);
        termios settings{};
        ASSERT_EQ(::tcgetattr(pty.slave(), &settings), 0);
        EXPECT_EQ(ProcTerminalPrompts::isPasswordPrompt(settings), c.prompt) << static_cast<int>(c.mode);
    }
}

TEST(TerminalPrompts, ReadsStatLinesAndFdInfo) {
    const struct {
        std::string_view line;
        std::optional<ProcessStat> stat;
    } lines[] = {
        {"4242 (bash) S 4200 4242 4242 34817 4250 4194560 1 0 0 0 0 0 0 0 20 0 1 0 987654 9 9\n",
         ProcessStat{4242, 4242, 4242, 34817, 4250, 987654}},
        // A command name may hold spaces and parentheses.
        {"77 (tmux: (server) x) S 1 77 77 0 -1 4194624 1 0 0 0 0 0 0 0 20 0 1 0 12 9 9",
         ProcessStat{77, 77, 77, 0, -1, 12}},
        {"5 (short) S 1 5 5 0 -1", ProcessStat{5, 5, 5, 0, -1, 0}},
        {"5 (short) S 1 5", std::nullopt},
        {"(noname) S 1 5 5 0 -1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& l : lines)
        EXPECT_EQ(ProcTerminalPrompts::parseStat(l.line), l.stat) << l.line;

    EXPECT_EQ(ProcTerminalPrompts::ptyIndex("pos:\t0\nflags:\t02\nmnt_id:\t24\nino:\t85\ntty-index:\t3\n"),
              3);
    EXPECT_EQ(ProcTerminalPrompts::ptyIndex("pos:\t0\ntty-index:\t17"), 17);
    EXPECT_EQ(ProcTerminalPrompts::ptyIndex("pos:\t0\nflags:\t02\n"), std::nullopt);
    EXPECT_EQ(ProcTerminalPrompts::ptyIndex("tty-index:\tx\n"), std::nullopt);
}

// A terminal of several tabs, as its process's masters give them: the one in front cannot be told, so a
// prompt on any of them counts.
TEST(TerminalPrompts, APromptOnAnyDeviceOfTheTerminalInFront) {
    TestPty first, second;
    ASSERT_TRUE(first.isOpen() && second.isOpen());
    FakeProcFolder proc;
    proc.add({.pid = 100, .pgrp = 100, .session = 100, .exe = "/usr/bin/xterm"});
    proc.open(100, 0, "/dev/null");
    proc.open(100, 3, "socket:[4711]");
    proc.openMaster(100, 4, first.index());
    proc.openMaster(100, 5, second.index());
    proc.add({.pid = 200, .pgrp = 200, .session = 200, .exe = "/usr/bin/mousepad"});
    proc.open(200, 3, "socket:[4712]");

    ProcTerminalPrompts prompts(proc.root());
    const struct {
        const char* step;
        int32_t front;
        Mode first, second;
        std::optional<int32_t> waiting;
    } steps[] = {
        {"both tabs at their shells", 100, Mode::lineEditor, Mode::lineEditor, std::nullopt},
        {"sudo asks in the second tab", 100, Mode::lineEditor, Mode::prompt, 100},
        {"and the first runs cat", 100, Mode::cooked, Mode::prompt, 100},
        {"the password was given", 100, Mode::cooked, Mode::cooked, std::nullopt},
        {"ssh asks in the first", 100, Mode::prompt, Mode::raw, 100},
        {"another window in front", 200, Mode::prompt, Mode::raw, std::nullopt},
        {"no window in front", 0, Mode::prompt, Mode::raw, std::nullopt},
    };
    int32_t front = -1;
    for (const auto& s : steps) {
        if (s.front != front)
            prompts.frontChanged(front = s.front);
        first.set(s.first);
        second.set(s.second);
        EXPECT_EQ(prompts.waitingTerminal(), s.waiting) << s.step;
    }

    // A tab that opens later counts from the next key on.
    TestPty third;
    ASSERT_TRUE(third.isOpen());
    third.set(Mode::prompt);
    prompts.frontChanged(100);
    first.set(Mode::cooked);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);
    proc.openMaster(100, 6, third.index());
    EXPECT_EQ(prompts.waitingTerminal(), 100);
    proc.close(100, 6);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);
}

// A window that is not a terminal is judged once, when it comes to the front: a key press asks nothing
// of it, unless its process has only just started (a terminal's window may come before its devices).
TEST(TerminalPrompts, AnythingElseInFrontIsJudgedOnce) {
    TestPty pty;
    ASSERT_TRUE(pty.isOpen());
    pty.set(Mode::prompt);
    timespec boot{};
    ASSERT_EQ(::clock_gettime(CLOCK_BOOTTIME, &boot), 0);
    const auto now = static_cast<uint64_t>(boot.tv_sec) * static_cast<uint64_t>(::sysconf(_SC_CLK_TCK));

    FakeProcFolder proc;
    proc.add({.pid = 300, .pgrp = 300, .session = 300, .exe = "/usr/bin/mousepad", .startTicks = 1});
    proc.add({.pid = 301, .pgrp = 301, .session = 301, .exe = "/usr/bin/xterm", .startTicks = now});
    ProcTerminalPrompts prompts(proc.root());

    prompts.frontChanged(300);
    proc.openMaster(300, 7, pty.index());
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt) << "an old process asked again at a key";

    prompts.frontChanged(301);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);
    proc.openMaster(301, 4, pty.index());
    EXPECT_EQ(prompts.waitingTerminal(), 301) << "a young terminal's devices came after its window";
}

// tmux or screen in the terminal: the client reads the terminal's device raw, and the prompt is on a
// pane's device, which belongs to the server. The server is the process started from the client's
// program that holds the same device and masters of its own.
TEST(TerminalPrompts, APromptInAMultiplexersPane) {
    TestPty outer, pane, otherPane, stranger;
    ASSERT_TRUE(outer.isOpen() && pane.isOpen() && otherPane.isOpen() && stranger.isOpen());
    FakeProcFolder proc;
    proc.add({.pid = 100, .pgrp = 100, .session = 100, .exe = "/usr/bin/xterm"});
    proc.openMaster(100, 4, outer.index());
    // The shell in the terminal, and the client it runs in the foreground.
    proc.add(
        {.pid = 101, .pgrp = 101, .session = 101, .ttyNr = outer.ttyNr(), .tpgid = 102, .exe = "/bin/bash"});
    proc.open(101, 0, outer.path());
    proc.add({.pid = 102,
              .pgrp = 102,
              .session = 101,
              .ttyNr = outer.ttyNr(),
              .tpgid = 102,
              .exe = "/usr/bin/tmux"});
    proc.open(102, 0, outer.path());
    proc.open(102, 5, "socket:[9001]");
    // Its server, an upgrade ago, and another server of the same program with no client here.
    proc.add({.pid = 300, .pgrp = 300, .session = 300, .exe = "/usr/bin/tmux (deleted)"});
    proc.open(300, 6, "socket:[9002]");
    proc.open(300, 7, outer.path());
    proc.openMaster(300, 8, pane.index());
    proc.add({.pid = 301, .pgrp = 301, .session = 301, .exe = "/usr/bin/tmux"});
    proc.openMaster(301, 8, otherPane.index());
    // Another program that holds the device and masters is no server of this client's.
    proc.add({.pid = 302, .pgrp = 302, .session = 302, .exe = "/usr/bin/python3"});
    proc.open(302, 3, outer.path());
    proc.openMaster(302, 4, stranger.index());
    otherPane.set(Mode::prompt);
    stranger.set(Mode::prompt);

    ProcTerminalPrompts prompts(proc.root());
    outer.set(Mode::raw);
    pane.set(Mode::lineEditor);
    prompts.frontChanged(100);
    // The terminal's device and the pane's, both read key by key.
    const int walks = prompts.resolutions();
    EXPECT_EQ(walks, 2) << "an attached client is found when the terminal comes to the front";
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);

    pane.set(Mode::prompt);
    EXPECT_EQ(prompts.waitingTerminal(), 100);
    pane.set(Mode::cooked);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);
    EXPECT_EQ(prompts.resolutions(), walks)
        << "the process table was walked again while the devices stayed as they were";

    // A new pane of the server counts at once.
    TestPty newPane;
    ASSERT_TRUE(newPane.isOpen());
    newPane.set(Mode::prompt);
    proc.openMaster(300, 9, newPane.index());
    EXPECT_EQ(prompts.waitingTerminal(), 100);
    proc.close(300, 9);

    // The client detached: the shell has the device again, and the server's panes are not shown here.
    pane.set(Mode::prompt);
    proc.add(
        {.pid = 101, .pgrp = 101, .session = 101, .ttyNr = outer.ttyNr(), .tpgid = 101, .exe = "/bin/bash"});
    proc.remove(102);
    proc.close(300, 7);
    outer.set(Mode::lineEditor);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt);
    // Attached again, with the device set as before.
    proc.add(
        {.pid = 101, .pgrp = 101, .session = 101, .ttyNr = outer.ttyNr(), .tpgid = 103, .exe = "/bin/bash"});
    proc.add({.pid = 103,
              .pgrp = 103,
              .session = 101,
              .ttyNr = outer.ttyNr(),
              .tpgid = 103,
              .exe = "/usr/bin/tmux"});
    proc.open(300, 7, outer.path());
    outer.set(Mode::raw);
    EXPECT_EQ(prompts.waitingTerminal(), 100);
}

// Only the person's own devices are opened, and only their settings are asked: a key typed into the
// prompt stays for the program that reads it, and asking gives nobody a controlling terminal.
TEST(TerminalPrompts, OnlyThePersonsDevicesAndOnlyTheirSettings) {
    TestPty pty;
    ASSERT_TRUE(pty.isOpen());
    pty.set(Mode::prompt);
    FakeProcFolder proc;
    proc.add({.pid = 100, .pgrp = 100, .session = 100, .exe = "/usr/bin/xterm"});
    proc.openMaster(100, 4, pty.index());
    ASSERT_EQ(::write(pty.master(), "hunter2\n", 8), 8);

    // In a session of its own without a terminal, as the program runs from a desktop: opening a
    // terminal there without O_NOCTTY would make it the session's.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();
        ProcTerminalPrompts prompts(proc.root());
        prompts.frontChanged(100);
        const bool waits = prompts.waitingTerminal() == 100;
        std::ifstream stat("/proc/self/stat");
        std::string line((std::istreambuf_iterator<char>(stat)), {});
        const auto own = ProcTerminalPrompts::parseStat(line);
        ::_exit(!waits ? 2 : !own || own->ttyNr != 0 ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the prompt was not seen; 3: it became the controlling terminal";

    const int flags = ::fcntl(pty.slave(), F_GETFL);
    ::fcntl(pty.slave(), F_SETFL, flags | O_NONBLOCK);
    char typed[16] = {};
    EXPECT_EQ(::read(pty.slave(), typed, sizeof typed), 8) << "the typed line was read away";
    EXPECT_EQ(std::string_view(typed), "hunter2\n");

    if (::getuid() != 0)
        return;  // only root can give a device to somebody else
    ASSERT_EQ(::fchown(pty.slave(), 4242, static_cast<gid_t>(-1)), 0);
    ProcTerminalPrompts prompts(proc.root());
    prompts.frontChanged(100);
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt) << "another user's device was asked";
    ASSERT_EQ(::fchown(pty.slave(), 0, static_cast<gid_t>(-1)), 0);
}

// Bash asks for a password on a real terminal device whose master this test holds, as a terminal
// does; the live /proc answers.
TEST(TerminalPrompts, BashReadingAPasswordUnderTheRealProc) {
    TestPty pty;
    ASSERT_TRUE(pty.isOpen());
    const pid_t shell = ::fork();
    ASSERT_GE(shell, 0);
    if (shell == 0) {
        ::setsid();
        ::ioctl(pty.slave(), TIOCSCTTY, 0);
        ::dup2(pty.slave(), 0);
        ::dup2(pty.slave(), 1);
        ::dup2(pty.slave(), 2);
        ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-c",
                "read -rsp 'Password: ' pw; echo; echo \"got ${#pw}\"; read -r line; echo \"then $line\"",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string output;
    const auto waitFor = [&](std::string_view text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (output.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd ready{pty.master(), POLLIN, 0};
            if (::poll(&ready, 1, 100) > 0) {
                char buffer[256];
                const ssize_t length = ::read(pty.master(), buffer, sizeof buffer);
                if (length > 0)
                    output.append(buffer, static_cast<std::size_t>(length));
            }
        }
        return output.find(text) != std::string::npos;
    };
    ProcTerminalPrompts prompts;
    prompts.frontChanged(::getpid());
    ASSERT_TRUE(waitFor("Password: ")) << output;
    // The prompt is printed before the echo is turned off: wait for the device's settings themselves.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!prompts.waitingTerminal() && std::chrono::steady_clock::now() < end)
        ::usleep(10000);
    EXPECT_EQ(prompts.waitingTerminal(), ::getpid());

    ASSERT_EQ(::write(pty.master(), "hunter2\n", 8), 8);
    ASSERT_TRUE(waitFor("got 7")) << output;
    EXPECT_EQ(prompts.waitingTerminal(), std::nullopt) << "the next read echoes again";
    ASSERT_EQ(::write(pty.master(), "done\n", 5), 5);
    EXPECT_TRUE(waitFor("then done")) << output;
    ::kill(shell, SIGKILL);
    ::waitpid(shell, nullptr, 0);
}

}  // namespace
}  // namespace orvanta
