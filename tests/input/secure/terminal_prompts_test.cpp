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
#include "support/cannot_run.h"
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

// The arguments as /proc gives them, each ended by a NUL.
std::string commandLine(std::initializer_list<std::string_view> arguments) {
    std::string line;
    for (const std::string_view argument : arguments) {
        line += argument;
        line += '\0';
    }
    return line;
}

TEST(TerminalPrompts, ProgramsThatDrawAPasswordPromptOfTheirOwn) {
    const struct {
        std::string_view executable;
        std::string commandLine;
        bool prompt;
    } cases[] = {
        {"/usr/bin/pinentry-curses", {}, true},
        {"/usr/bin/pinentry-tty", {}, true},
        // The graphical ones draw in the terminal where there is no display.
        {"/usr/bin/pinentry-gnome3", {}, true},
        {"/usr/bin/systemd-ask-password", {}, true},
        {"/usr/bin/systemd-tty-ask-password-agent", {}, true},
        {"/usr/bin/whiptail", commandLine({"whiptail", "--passwordbox", "Password", "10", "40"}), true},
        {"/usr/bin/dialog", commandLine({"dialog", "--insecure", "--passwordbox", "Password", "10", "40"}),
         true},
        {"/usr/bin/dialog", commandLine({"dialog", "--passwordform", "Log in", "10", "40", "2"}), true},
        {"/usr/bin/whiptail", commandLine({"whiptail", "--yesno", "Go on?", "10", "40"}), false},
        {"/usr/bin/whiptail", commandLine({"whiptail", "--msgbox", "--passwordbox is coming", "10", "40"}),
         false},
        {"/usr/bin/bash", commandLine({"bash", "--passwordbox"}), false},
        {"/usr/bin/gpg", {}, false},
        {"/usr/bin/gpg-agent", {}, false},
        {"/usr/bin/vim.basic", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcTerminalPrompts::isPromptProgram(c.executable, c.commandLine), c.prompt)
            << c.executable;
}

// pinentry-curses puts the terminal's device in the mode of a shell editing its line or an editor: the
// program that holds the device tells its prompt apart, wherever it runs. gpg's agent starts pinentry
// outside the terminal's jobs and hands it the device by name; whiptail runs in the foreground, and
// systemd-ask-password reads /dev/tty, the terminal of its own. Each program comes from the shell's line
// editing, as it does in a terminal.
TEST(TerminalPrompts, AProgramThatDrawsItsOwnPasswordPrompt) {
    TestPty pty, other;
    ASSERT_TRUE(pty.isOpen() && other.isOpen());
    FakeProcFolder proc;
    proc.add({.pid = 100, .pgrp = 100, .session = 100, .exe = "/usr/bin/xterm"});
    proc.openMaster(100, 4, pty.index());
    proc.add(
        {.pid = 101, .pgrp = 101, .session = 101, .ttyNr = pty.ttyNr(), .tpgid = 101, .exe = "/bin/bash"});
    proc.open(101, 0, pty.path());
    ProcTerminalPrompts prompts(proc.root());
    prompts.frontChanged(100);
    // A job of the shell's on the device, in the foreground.
    const auto job = [&](int32_t pid, const char* exe, std::string arguments = {}) {
        proc.add({.pid = pid,
                  .pgrp = pid,
                  .session = 101,
                  .ttyNr = pty.ttyNr(),
                  .tpgid = pid,
                  .exe = exe,
                  .cmdline = std::move(arguments)});
        proc.open(pid, 0, pty.path());
    };
    const struct {
        const char* step;
        Mode mode;
        std::function<void()> change;
        std::optional<int32_t> waiting;
    } steps[] = {
        {"bash edits its line", Mode::lineEditor, [] {}, std::nullopt},
        {"gpg runs", Mode::cooked, [&] { job(102, "/usr/bin/gpg"); }, std::nullopt},
        {"its agent's pinentry draws the prompt", Mode::raw,
         [&] {
             proc.add({.pid = 201, .pgrp = 201, .session = 201, .exe = "/usr/bin/gpg-agent"});
             proc.add({.pid = 202, .pgrp = 201, .session = 201, .exe = "/usr/bin/pinentry-curses"});
             proc.open(202, 5, pty.path());
             proc.open(202, 6, pty.path());
         },
         100},
        {"the passphrase was given", Mode::cooked, [&] { proc.remove(202); }, std::nullopt},
        {"back at the shell", Mode::lineEditor, [&] { proc.remove(102); }, std::nullopt},
        {"an editor", Mode::raw, [&] { job(103, "/usr/bin/vim.basic"); }, std::nullopt},
        {"the editor ends", Mode::lineEditor, [&] { proc.remove(103); }, std::nullopt},
        {"a pinentry on another terminal's device", Mode::raw,
         [&] {
             proc.add({.pid = 204, .pgrp = 201, .session = 201, .exe = "/usr/bin/pinentry-curses"});
             proc.open(204, 5, other.path());
         },
         std::nullopt},
        {"apt runs", Mode::cooked,
         [&] {
             proc.remove(204);
             job(104, "/usr/bin/apt");
         },
         std::nullopt},
        {"debconf asks for a yes", Mode::raw,
         [&] {
             job(105, "/usr/bin/whiptail",
                 commandLine({"whiptail", "--yesno", "Set a password?", "8", "40"}));
         },
         std::nullopt},
        // The next box comes in the same settings, before another key.
        {"and then for the password", Mode::raw,
         [&] {
             proc.remove(105);
             job(106, "/usr/bin/whiptail", commandLine({"whiptail", "--passwordbox", "Password", "8", "40"}));
         },
         100},
        {"back at the shell", Mode::lineEditor,
         [&] {
             proc.remove(106);
             proc.remove(104);
         },
         std::nullopt},
        {"systemd-ask-password reads its own terminal", Mode::raw,
         [&] {
             proc.add({.pid = 107,
                       .pgrp = 107,
                       .session = 101,
                       .ttyNr = pty.ttyNr(),
                       .tpgid = 107,
                       .exe = "/usr/bin/systemd-ask-password"});
             proc.open(107, 3, "/dev/tty");
         },
         100},
        {"and ends in the same settings", Mode::raw, [&] { proc.remove(107); }, std::nullopt},
        {"another terminal's systemd-ask-password", Mode::lineEditor,
         [&] {
             proc.add({.pid = 108,
                       .pgrp = 108,
                       .session = 108,
                       .ttyNr = other.ttyNr(),
                       .tpgid = 108,
                       .exe = "/usr/bin/systemd-ask-password"});
             proc.open(108, 3, "/dev/tty");
         },
         std::nullopt},
        {"while the shell reads raw", Mode::raw, [] {}, std::nullopt},
    };
    for (const auto& s : steps) {
        s.change();
        pty.set(s.mode);
        EXPECT_EQ(prompts.waitingTerminal(), s.waiting) << s.step;
    }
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

// What comes within a tenth of a second from `fd`.
void drain(int fd, std::string& into) {
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 100) > 0) {
        char buffer[512];
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length > 0)
            into.append(buffer, static_cast<std::size_t>(length));
    }
}

bool waitFor(int fd, std::string& into, std::string_view text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (into.find(text) == std::string::npos && std::chrono::steady_clock::now() < end)
        drain(fd, into);
    return into.find(text) != std::string::npos;
}

// The prompt programs themselves, each started as it is started for a person, on a real terminal device
// whose master this test holds as a terminal does, its shell editing its line meanwhile: pinentry-curses
// as gpg's agent starts it (in the agent's session, which has no terminal, told the device by name and
// asked for the PIN), whiptail's and dialog's password boxes and systemd-ask-password as the shell's
// foreground job. The live /proc answers while each waits, and once it has the password.
TEST(TerminalPrompts, PromptProgramsUnderTheRealProc) {
    const struct {
        const char* program;
        std::vector<const char*> arguments;
        bool agents;        // started as gpg's agent starts pinentry
        const char* drawn;  // what it shows on the terminal
    } programs[] = {
        {"/usr/bin/pinentry-curses", {"pinentry-curses"}, true, "Passphrase"},
        {"/usr/bin/whiptail", {"whiptail", "--passwordbox", "Passphrase", "10", "40"}, false, "Passphrase"},
        {"/usr/bin/dialog", {"dialog", "--passwordbox", "Passphrase", "10", "40"}, false, "Passphrase"},
        {"/usr/bin/systemd-ask-password", {"systemd-ask-password", "Passphrase:"}, false, "Passphrase"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        if (::access(p.program, X_OK) != 0)
            ORVANTA_CANNOT_RUN_HERE(std::string(p.program) + " is not installed (scripts/packages.txt)");
        TestPty pty;
        ASSERT_TRUE(pty.isOpen());
        const winsize size{24, 80, 0, 0};
        ::ioctl(pty.master(), TIOCSWINSZ, &size);
        pty.set(Mode::lineEditor);
        int toProgram[2], fromProgram[2];
        ASSERT_EQ(::pipe(toProgram), 0);
        ASSERT_EQ(::pipe(fromProgram), 0);
        std::vector<char*> argv;
        for (const char* argument : p.arguments)
            argv.push_back(const_cast<char*>(argument));
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setsid();
            ::setenv("TERM", "xterm", 1);
            const int null = ::open("/dev/null", O_WRONLY);
            if (!p.agents) {
                // The foreground job of the terminal's shell: the device is its terminal.
                ::ioctl(pty.slave(), TIOCSCTTY, 0);
                ::dup2(pty.slave(), 0);
                ::dup2(pty.slave(), 1);
                ::dup2(null, 2);
                ::execv(p.program, argv.data());
                ::_exit(127);
            }
            // The agent's child, and no leader of the agent's session; its input ends with the test's end.
            ::close(toProgram[1]);
            ::close(fromProgram[0]);
            const pid_t program = ::fork();
            if (program == 0) {
                ::dup2(toProgram[0], 0);
                ::dup2(fromProgram[1], 1);
                ::dup2(null, 2);
                ::close(toProgram[0]);
                ::close(fromProgram[1]);
                ::execv(p.program, argv.data());
                ::_exit(127);
            }
            ::close(toProgram[0]);
            ::close(fromProgram[1]);
            int status = 0;
            ::waitpid(program, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        ::close(toProgram[0]);
        ::close(fromProgram[1]);
        std::string said;
        if (p.agents) {
            ASSERT_TRUE(waitFor(fromProgram[0], said, "OK")) << said;
            const std::string commands =
                "OPTION ttyname=" + pty.path() + "\nOPTION ttytype=xterm\nSETPROMPT Passphrase:\nGETPIN\n";
            ASSERT_EQ(::write(toProgram[1], commands.data(), commands.size()),
                      static_cast<ssize_t>(commands.size()));
        }
        std::string drawn;
        ASSERT_TRUE(waitFor(pty.master(), drawn, p.drawn)) << "it never drew its prompt";

        ProcTerminalPrompts prompts;
        prompts.frontChanged(::getpid());
        const auto asked = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!prompts.waitingTerminal() && std::chrono::steady_clock::now() < asked)
            drain(pty.master(), drawn);
        EXPECT_EQ(prompts.waitingTerminal(), ::getpid());

        ASSERT_EQ(::write(pty.master(), "hunter2\r", 8), 8);
        if (p.agents) {
            ASSERT_TRUE(waitFor(fromProgram[0], said, "D hunter2")) << said;
            ::close(toProgram[1]);
        }
        // It ends once the terminal has read what it drew last.
        const auto ends = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pid_t ended = 0;
        int status = 0;
        while (ended == 0 && std::chrono::steady_clock::now() < ends) {
            drain(pty.master(), drawn);
            ended = ::waitpid(child, &status, WNOHANG);
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        ASSERT_EQ(ended, child) << "it never ended";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "it did not take the password";
        pty.set(Mode::lineEditor);
        EXPECT_EQ(prompts.waitingTerminal(), std::nullopt) << "it ended";
        if (!p.agents)
            ::close(toProgram[1]);
        ::close(fromProgram[0]);
    }
}

}  // namespace
}  // namespace orvanta
