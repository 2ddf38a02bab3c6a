#pragma once
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temporary_folder.h"

namespace orvanta::testing {

// A /proc of the test's own making: processes with their stat lines and executables, their open files
// as links, and the fdinfo that names a pseudo-terminal master's slave.
class FakeProcFolder {
public:
    struct Process {
        int32_t pid = 0;
        int32_t pgrp = 0;
        int32_t session = 0;
        uint32_t ttyNr = 0;
        int32_t tpgid = -1;
        std::string exe = "/usr/bin/true";
        // The command name; the executable's, as the kernel keeps it, when none is given.
        std::string comm = {};
        uint64_t startTicks = 1;
        // The arguments, each ended by a NUL as /proc gives them; none written when empty.
        std::string cmdline = {};
    };

    void add(const Process& process) {
        const auto dir = folder_ / std::to_string(process.pid);
        const std::string comm = !process.comm.empty()
                                     ? process.comm
                                     : std::filesystem::path(process.exe).filename().string().substr(0, 15);
        std::filesystem::create_directories(dir / "fd");
        std::filesystem::create_directories(dir / "fdinfo");
        std::ofstream(dir / "stat") << process.pid << " (" << comm << ") S 1 " << process.pgrp << ' '
                                    << process.session << ' ' << process.ttyNr << ' ' << process.tpgid
                                    << " 4194560 100 0 0 0 1 1 0 0 20 0 1 0 " << process.startTicks
                                    << " 1000 100\n";
        std::filesystem::remove(dir / "exe");
        std::filesystem::create_symlink(process.exe, dir / "exe");
        if (!process.cmdline.empty())
            std::ofstream(dir / "cmdline", std::ios::binary) << process.cmdline;
        // The kernel names the process made last.
        std::ofstream(folder_ / "loadavg") << "0.01 0.02 0.03 1/99 " << ++made_ << "\n";
    }
    void open(int32_t pid, int fd, const std::string& target) {
        const auto link = folder_ / std::to_string(pid) / "fd" / std::to_string(fd);
        std::filesystem::remove(link);
        std::filesystem::create_symlink(target, link);
        std::ofstream(folder_ / std::to_string(pid) / "fdinfo" / std::to_string(fd))
            << "pos:\t0\nflags:\t02\n";
    }
    void openMaster(int32_t pid, int fd, int slave) {
        open(pid, fd, "/dev/ptmx");
        std::ofstream(folder_ / std::to_string(pid) / "fdinfo" / std::to_string(fd))
            << "pos:\t0\nflags:\t02100002\nmnt_id:\t24\nino:\t85\ntty-index:\t" << slave << "\n";
    }
    void close(int32_t pid, int fd) {
        std::filesystem::remove(folder_ / std::to_string(pid) / "fd" / std::to_string(fd));
        std::filesystem::remove(folder_ / std::to_string(pid) / "fdinfo" / std::to_string(fd));
    }
    void remove(int32_t pid) { std::filesystem::remove_all(folder_ / std::to_string(pid)); }

    std::string root() const { return folder_.path().string(); }

private:
    TemporaryFolder folder_;
    int made_ = 0;
};

// A real pseudo-terminal whose settings the test sets as a program on it would.
class TestPty {
public:
    TestPty() {
        if (::openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0) {
            struct stat file {};
            ::fstat(slave_, &file);
            rdev_ = file.st_rdev;
            index_ = std::stoi(std::string(::ptsname(master_)).substr(std::string("/dev/pts/").size()));
        }
    }
    ~TestPty() {
        if (slave_ >= 0)
            ::close(slave_);
        if (master_ >= 0)
            ::close(master_);
    }
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;

    bool isOpen() const { return master_ >= 0 && slave_ >= 0; }
    int index() const { return index_; }
    uint32_t ttyNr() const { return static_cast<uint32_t>(rdev_); }
    std::string path() const { return "/dev/pts/" + std::to_string(index_); }
    int master() const { return master_; }
    int slave() const { return slave_; }

    // The modes programs leave a terminal in while they read.
    enum class Mode { cooked, prompt, lineEditor, raw };
    void set(Mode mode) {
        termios settings{};
        ::tcgetattr(slave_, &settings);
        settings.c_lflag |= ECHO | ICANON | ISIG;
        switch (mode) {
            case Mode::cooked:
                break;
            case Mode::prompt:  // getpass(), sudo, `read -s`
                settings.c_lflag &= ~(ECHO | ECHOE | ECHOK | ECHONL);
                break;
            case Mode::lineEditor:  // a shell editing its line
                settings.c_lflag &= ~(ECHO | ICANON);
                break;
            case Mode::raw:  // a multiplexer's client, an editor
                ::cfmakeraw(&settings);
                break;
        }
        ::tcsetattr(slave_, TCSANOW, &settings);
    }

private:
    int master_ = -1;
    int slave_ = -1;
    int index_ = -1;
    dev_t rdev_ = 0;
};

}  // namespace orvanta::testing
