#pragma once
#include <termios.h>

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/secure/terminal_prompts.h"
#include "system/files/file_handle.h"

namespace orvanta {

// One process as the first fields of its /proc stat line give it.
struct ProcessStat {
    int32_t pid = 0;
    int32_t pgrp = 0;
    int32_t session = 0;
    // The controlling terminal's device number, 0 for none; its foreground process group, -1 for none.
    uint32_t ttyNr = 0;
    int32_t tpgid = -1;
    // Clock ticks from the boot to the process's start.
    uint64_t startTicks = 0;
    bool operator==(const ProcessStat&) const = default;
};

// The terminal prompts of the processes under /proc. A terminal is a process that holds pseudo-terminal
// masters (xterm, the VTE terminals, konsole, kitty...: one process may hold the devices of many windows
// and tabs, and which of them is in front cannot be told, so any of them counts). Its devices are those
// masters' slaves, /dev/pts/N; only the person's own devices are opened, without becoming this process's
// controlling terminal and without reading from them, and only their settings are asked. A device given
// over to a program that reads keys one by one may be a multiplexer's client (tmux, screen): the server,
// another process of the person's that holds the same device and masters of its own, shows its panes
// through this terminal, and their devices count too. A device read key by key without echo is a prompt
// while a program that draws a password prompt of its own holds it (see isPromptProgram): pinentry-curses
// puts the device in the mode an editor does, so only the program tells it apart. gpg's agent starts
// pinentry away from the terminal's jobs and hands it the device by name: the programs are found among
// all of the person's processes that hold the device, found again when the device's settings change and,
// while whiptail or dialog holds it, when a process was made since (debconf shows one box after another in
// the same settings).
class ProcTerminalPrompts final : public TerminalPrompts {
public:
    explicit ProcTerminalPrompts(std::string procRoot = "/proc", std::string devicesRoot = "/dev/pts");

    void frontChanged(int32_t pid) override;
    std::optional<int32_t> waitingTerminal() override;

    // A device in this mode waits for a password: echo off, line editing on. Full-screen programs and
    // shells editing their line turn line editing off as well.
    static bool isPasswordPrompt(const termios& mode);
    static std::optional<ProcessStat> parseStat(std::string_view line);
    // The slave's number that a master's /proc fdinfo names.
    static std::optional<int> ptyIndex(std::string_view fdinfo);
    // A program that asks for a password on a terminal it draws itself, by its executable's path and its
    // command line (the arguments, each ended by a NUL, as /proc gives them): any pinentry (the curses
    // one, the terminal one, and the graphical ones where they fall back to the terminal),
    // systemd-ask-password and its terminal agent, and whiptail or dialog showing a password box (as
    // debconf asks for passwords).
    static bool isPromptProgram(std::string_view executable, std::string_view commandLine);

    // Times the process table was walked to find a multiplexer's server (for tests and the benchmark).
    int resolutions() const { return resolutions_; }

private:
    // What a multiplexer's server shows through one device, and the prompt programs that hold it, found
    // while the device was in `mode`.
    struct Servers {
        int device = 0;
        tcflag_t iflag = 0, oflag = 0, cflag = 0, lflag = 0;
        std::vector<int32_t> pids;
        std::vector<int32_t> prompts;
        // whiptail or dialog holds the device with another box: the next box may ask for a password in
        // the same settings, so a process made since (the newest when they were found) finds them again.
        bool boxes = false;
        std::optional<int64_t> newest;
        // The device was seen reading lines since: whoever reads it key by key next is found again.
        bool stale = false;
    };

    static constexpr int maxDepth = 3;
    // A process this young may not hold its terminal's devices yet.
    static constexpr double youngSeconds = 10;

    bool classify(int32_t pid);
    bool anyWaits(int32_t host, int depth);
    // The slaves of the masters `pid` holds, into `devices`; false when its files cannot be read.
    bool masters(int32_t pid, std::vector<int>& devices) const;
    std::optional<termios> mode(int device) const;
    const Servers& servers(int device, const termios& mode);
    Servers findServers(int device) const;
    bool isRunning(int32_t pid) const;
    // The process made last, as the kernel's load figures name it: a new one may be a prompt program.
    std::optional<int64_t> newestProcess() const;
    bool isYoung(int32_t pid) const;

    std::string procRoot_;
    std::string devicesRoot_;
    FileHandle proc_;
    FileHandle devices_;
    int32_t front_ = 0;
    bool frontIsTerminal_ = false;
    bool frontIsYoung_ = false;
    // One list of devices per depth of the walk, kept between key presses.
    std::array<std::vector<int>, maxDepth> found_;
    // Stable while the walk runs: a deeper step may add an entry.
    std::deque<Servers> servers_;
    mutable int resolutions_ = 0;
};

}  // namespace orvanta
