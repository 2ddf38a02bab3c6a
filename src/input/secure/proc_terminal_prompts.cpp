#include "input/secure/proc_terminal_prompts.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <set>

namespace orvanta {
namespace {

// The majors of the Unix 98 pseudo-terminal slaves.
constexpr unsigned ptsFirstMajor = 136;
constexpr unsigned ptsMajors = 8;

template <class Number>
std::optional<Number> number(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Up to `size` bytes of a small file under `dir`; the length, or -1.
ssize_t readSmall(int dir, const char* path, char* buffer, std::size_t size) {
    FileHandle file(::openat(dir, path, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file)
        return -1;
    ssize_t length;
    do {
        length = ::read(file.get(), buffer, size);
    } while (length < 0 && errno == EINTR);
    return length;
}

// Calls `each` with every name in the folder `dirFd` reads, without the dot entries. The entries are
// read into the stack, not into a DIR's buffer on the heap: this runs at key presses.
template <class Each>
void forEachName(int dirFd, Each&& each) {
    alignas(dirent64) char buffer[4096];
    for (;;) {
        const ssize_t length = ::getdents64(dirFd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..")
                each(name);
        }
    }
}

bool isMaster(std::string_view link) {
    return link == "/dev/ptmx" || link == "/dev/pts/ptmx";
}

// A link's target as /proc gives it, in `buffer`; empty when it cannot be read.
std::string_view readLink(int dir, const char* path, char* buffer, std::size_t size) {
    const ssize_t length = ::readlinkat(dir, path, buffer, size);
    if (length <= 0 || static_cast<std::size_t>(length) >= size)
        return {};
    return {buffer, static_cast<std::size_t>(length)};
}

std::string executable(int proc, int32_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "%d/exe", pid);
    char buffer[4096];
    std::string_view link = readLink(proc, path, buffer, sizeof buffer);
    // A program replaced by an upgrade while it runs is the same program.
    constexpr std::string_view deleted = " (deleted)";
    if (link.ends_with(deleted))
        link.remove_suffix(deleted.size());
    return std::string(link);
}

}  // namespace

ProcTerminalPrompts::ProcTerminalPrompts(std::string procRoot, std::string devicesRoot)
    : procRoot_(std::move(procRoot)),
      devicesRoot_(std::move(devicesRoot)),
      proc_(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
      devices_(::open(devicesRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

bool ProcTerminalPrompts::isPasswordPrompt(const termios& mode) {
    return (mode.c_lflag & ECHO) == 0 && (mode.c_lflag & ICANON) != 0;
}

std::optional<ProcessStat> ProcTerminalPrompts::parseStat(std::string_view line) {
    // The command name, in parentheses, may hold spaces and parentheses of its own: the fields start
    // after the last closing one.
    const auto open = line.find('(');
    const auto close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcessStat stat;
    const auto pid = number<int32_t>(line.substr(0, open == 0 ? 0 : open - 1));
    if (!pid)
        return std::nullopt;
    stat.pid = *pid;
    std::string_view rest = line.substr(close + 1);
    // Fields 3 (state) to 22 (start time), counted from the pid as field 1.
    std::array<std::string_view, 20> fields;
    std::size_t count = 0;
    while (count < fields.size()) {
        const auto start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const auto end = rest.find_first_of(" \n");
        fields[count++] = rest.substr(0, end);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end);
    }
    if (count < 6)
        return std::nullopt;
    const auto pgrp = number<int32_t>(fields[2]);
    const auto session = number<int32_t>(fields[3]);
    const auto tty = number<int64_t>(fields[4]);
    const auto tpgid = number<int32_t>(fields[5]);
    if (!pgrp || !session || !tty || !tpgid)
        return std::nullopt;
    stat.pgrp = *pgrp;
    stat.session = *session;
    stat.ttyNr = static_cast<uint32_t>(*tty);
    stat.tpgid = *tpgid;
    if (count == fields.size())
        stat.startTicks = number<uint64_t>(fields[19]).value_or(0);
    return stat;
}

std::optional<int> ProcTerminalPrompts::ptyIndex(std::string_view fdinfo) {
    constexpr std::string_view key = "tty-index:";
    for (std::size_t at = 0; at < fdinfo.size();) {
        auto end = fdinfo.find('\n', at);
        if (end == std::string_view::npos)
            end = fdinfo.size();
        std::string_view line = fdinfo.substr(at, end - at);
        at = end + 1;
        if (!line.starts_with(key))
            continue;
        line.remove_prefix(key.size());
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        const auto index = number<int>(line);
        if (index && *index >= 0)
            return index;
        return std::nullopt;
    }
    return std::nullopt;
}

bool ProcTerminalPrompts::isPromptProgram(std::string_view executable, std::string_view commandLine) {
    const auto slash = executable.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? executable : executable.substr(slash + 1);
    if (name.starts_with("pinentry") || name == "systemd-ask-password" ||
        name == "systemd-tty-ask-password-agent")
        return true;
    if (name != "whiptail" && name != "dialog")
        return false;
    // Their other boxes ask for nothing secret.
    for (std::size_t at = 0; at < commandLine.size();) {
        auto end = commandLine.find('\0', at);
        if (end == std::string_view::npos)
            end = commandLine.size();
        const std::string_view argument = commandLine.substr(at, end - at);
        if (argument == "--passwordbox" || argument == "--passwordform")
            return true;
        at = end + 1;
    }
    return false;
}

void ProcTerminalPrompts::frontChanged(int32_t pid) {
    front_ = pid;
    // Who holds which device is found again for each terminal that comes to the front.
    servers_.clear();
    frontIsYoung_ = pid > 0 && isYoung(pid);
    frontIsTerminal_ = pid > 0 && classify(pid);
}

bool ProcTerminalPrompts::classify(int32_t pid) {
    std::vector<int>& devices = found_[0];
    if (!masters(pid, devices) || devices.empty())
        return false;
    // A multiplexer already attached is found now rather than at the first key.
    anyWaits(pid, 0);
    return true;
}

std::optional<int32_t> ProcTerminalPrompts::waitingTerminal() {
    if (!frontIsTerminal_) {
        // Anything else in front costs nothing, unless it has just started: a terminal's window may
        // come before its devices.
        if (!frontIsYoung_ || front_ <= 0)
            return std::nullopt;
        frontIsYoung_ = isYoung(front_);
        frontIsTerminal_ = classify(front_);
        if (!frontIsTerminal_)
            return std::nullopt;
    }
    return anyWaits(front_, 0) ? std::optional(front_) : std::nullopt;
}

bool ProcTerminalPrompts::anyWaits(int32_t host, int depth) {
    std::vector<int>& devices = found_[depth];
    if (!masters(host, devices))
        return false;
    for (int device : devices) {
        const std::optional<termios> now = mode(device);
        if (!now)
            continue;
        if (isPasswordPrompt(*now))
            return true;
        if ((now->c_lflag & ICANON) != 0) {
            for (Servers& known : servers_)
                known.stale = known.stale || known.device == device;
            continue;
        }
        // A program reads this device's keys one by one: a prompt that draws itself, or a multiplexer's
        // client.
        const Servers& known = servers(device, *now);
        if ((now->c_lflag & ECHO) == 0 && !known.prompts.empty())
            return true;
        if (depth + 1 >= maxDepth)
            continue;
        for (int32_t server : known.pids)
            if (server != host && anyWaits(server, depth + 1))
                return true;
    }
    return false;
}

bool ProcTerminalPrompts::masters(int32_t pid, std::vector<int>& devices) const {
    devices.clear();
    if (!proc_)
        return false;
    char path[48];
    std::snprintf(path, sizeof path, "%d/fd", pid);
    const FileHandle folder(::openat(proc_.get(), path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return false;
    forEachName(folder.get(), [&](std::string_view name) {
        char file[32];
        std::snprintf(file, sizeof file, "%.*s", static_cast<int>(name.size()), name.data());
        char link[64];
        if (!isMaster(readLink(folder.get(), file, link, sizeof link)))
            return;
        char info[48];
        std::snprintf(info, sizeof info, "%d/fdinfo/%s", pid, file);
        char text[512];
        const ssize_t length = readSmall(proc_.get(), info, text, sizeof text);
        if (length <= 0)
            return;
        if (const auto index = ptyIndex({text, static_cast<std::size_t>(length)});
            index && std::find(devices.begin(), devices.end(), *index) == devices.end())
            devices.push_back(*index);
    });
    return true;
}

std::optional<termios> ProcTerminalPrompts::mode(int device) const {
    if (!devices_)
        return std::nullopt;
    char name[16];
    std::snprintf(name, sizeof name, "%d", device);
    // Another user's device is never opened: ask the file first, and the open file again.
    const auto ours = [](const struct stat& file) {
        return S_ISCHR(file.st_mode) && file.st_uid == ::getuid() && major(file.st_rdev) >= ptsFirstMajor &&
               major(file.st_rdev) < ptsFirstMajor + ptsMajors;
    };
    struct stat before {};
    if (::fstatat(devices_.get(), name, &before, 0) != 0 || !ours(before))
        return std::nullopt;
    const FileHandle file(::openat(devices_.get(), name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!file || ::fstat(file.get(), &opened) != 0 || !ours(opened) || opened.st_rdev != before.st_rdev)
        return std::nullopt;
    termios settings{};
    if (::tcgetattr(file.get(), &settings) != 0)
        return std::nullopt;
    return settings;
}

const ProcTerminalPrompts::Servers& ProcTerminalPrompts::servers(int device, const termios& now) {
    const auto found = [&] {
        Servers made = findServers(device);
        if (made.boxes)
            made.newest = newestProcess();
        made.iflag = now.c_iflag;
        made.oflag = now.c_oflag;
        made.cflag = now.c_cflag;
        made.lflag = now.c_lflag;
        return made;
    };
    for (Servers& known : servers_) {
        if (known.device != device)
            continue;
        // Another program took the device since (it read lines meanwhile, or its settings changed), or the
        // prompt that held it ended: who holds it is found again.
        if (known.stale || known.iflag != now.c_iflag || known.oflag != now.c_oflag ||
            known.cflag != now.c_cflag || known.lflag != now.c_lflag ||
            (known.boxes && newestProcess() != known.newest) ||
            std::ranges::any_of(known.prompts, [&](int32_t pid) { return !isRunning(pid); }))
            known = found();
        return known;
    }
    servers_.push_back(found());
    return servers_.back();
}

std::optional<int64_t> ProcTerminalPrompts::newestProcess() const {
    if (!proc_)
        return std::nullopt;
    char text[128];
    const ssize_t length = readSmall(proc_.get(), "loadavg", text, sizeof text);
    if (length <= 0)
        return std::nullopt;
    std::string_view line(text, static_cast<std::size_t>(length));
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    const auto space = line.rfind(' ');
    return number<int64_t>(space == std::string_view::npos ? line : line.substr(space + 1));
}

bool ProcTerminalPrompts::isRunning(int32_t pid) const {
    char name[16];
    std::snprintf(name, sizeof name, "%d", pid);
    struct stat folder {};
    return proc_ && ::fstatat(proc_.get(), name, &folder, 0) == 0;
}

ProcTerminalPrompts::Servers ProcTerminalPrompts::findServers(int device) const {
    ++resolutions_;
    Servers servers;
    servers.device = device;
    std::vector<int32_t>& found = servers.pids;
    if (!proc_ || !devices_)
        return servers;
    char name[16];
    std::snprintf(name, sizeof name, "%d", device);
    struct stat file {};
    if (::fstatat(devices_.get(), name, &file, 0) != 0)
        return servers;
    const auto ttyNr = static_cast<uint32_t>(file.st_rdev);
    const std::string link = devicesRoot_ + "/" + name;

    // One walk of the process table: the device's foreground job, the processes without a terminal, and
    // the prompt programs.
    std::vector<ProcessStat> onDevice;
    std::vector<int32_t> detached;
    std::vector<ProcessStat> prompts;
    std::vector<ProcessStat> boxes;
    const FileHandle folder(::openat(proc_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return servers;
    forEachName(folder.get(), [&](std::string_view entry) {
        const auto pid = number<int32_t>(entry);
        if (!pid)
            return;
        char path[32];
        std::snprintf(path, sizeof path, "%d/stat", *pid);
        char text[1024];
        const ssize_t length = readSmall(proc_.get(), path, text, sizeof text);
        if (length <= 0)
            return;
        const auto stat = parseStat({text, static_cast<std::size_t>(length)});
        if (!stat)
            return;
        if (stat->ttyNr == ttyNr)
            onDevice.push_back(*stat);
        else if (stat->ttyNr == 0)
            detached.push_back(stat->pid);
        // The command name, which the kernel keeps in the stat line, picks the few whose program is read.
        const std::string_view line(text, static_cast<std::size_t>(length));
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        const std::string_view command = line.substr(open + 1, close - open - 1);
        if (!command.starts_with("pinentry") && !command.starts_with("systemd-") && command != "whiptail" &&
            command != "dialog")
            return;
        if (const std::string program = executable(proc_.get(), stat->pid); isPromptProgram(program, {})) {
            prompts.push_back(*stat);
        } else if (program.ends_with("/whiptail") || program.ends_with("/dialog")) {
            std::snprintf(path, sizeof path, "%d/cmdline", *pid);
            char arguments[4096];
            const ssize_t read = readSmall(proc_.get(), path, arguments, sizeof arguments);
            (read > 0 && isPromptProgram(program, {arguments, static_cast<std::size_t>(read)}) ? prompts
                                                                                               : boxes)
                .push_back(*stat);
        }
    });

    // Whether the process holds masters, and whether it holds this device (by its name, or as the
    // terminal of its own that /dev/tty opens).
    const auto holds = [&](const ProcessStat& process) {
        std::pair<bool, bool> held{false, false};
        char path[48];
        std::snprintf(path, sizeof path, "%d/fd", process.pid);
        const FileHandle files(::openat(proc_.get(), path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!files)
            return held;
        forEachName(files.get(), [&](std::string_view fd) {
            char file[32];
            std::snprintf(file, sizeof file, "%.*s", static_cast<int>(fd.size()), fd.data());
            char target[256];
            const std::string_view to = readLink(files.get(), file, target, sizeof target);
            held.first = held.first || isMaster(to);
            held.second = held.second || to == link || (to == "/dev/tty" && process.ttyNr == ttyNr);
        });
        return held;
    };
    for (const ProcessStat& prompt : prompts)
        if (holds(prompt).second)
            servers.prompts.push_back(prompt.pid);
    servers.boxes = std::ranges::any_of(boxes, [&](const ProcessStat& box) { return holds(box).second; });
    if (onDevice.empty())
        return servers;
    const int32_t foreground = onDevice.front().tpgid;

    // The foreground job serves the device itself when it holds masters (script, a nested terminal);
    // otherwise a server started from the same program holds the device (tmux, screen).
    std::set<std::string> programs;
    for (const ProcessStat& process : onDevice) {
        if (process.pgrp != foreground)
            continue;
        if (holds(process).first)
            found.push_back(process.pid);
        if (std::string program = executable(proc_.get(), process.pid); !program.empty())
            programs.insert(std::move(program));
    }
    for (int32_t pid : detached) {
        if (programs.empty())
            break;
        if (!programs.contains(executable(proc_.get(), pid)))
            continue;
        ProcessStat process;
        process.pid = pid;
        if (const auto [hasMasters, hasDevice] = holds(process); hasMasters && hasDevice)
            found.push_back(pid);
    }
    return servers;
}

bool ProcTerminalPrompts::isYoung(int32_t pid) const {
    if (!proc_)
        return false;
    char path[32];
    std::snprintf(path, sizeof path, "%d/stat", pid);
    char text[1024];
    const ssize_t length = readSmall(proc_.get(), path, text, sizeof text);
    if (length <= 0)
        return false;
    const auto stat = parseStat({text, static_cast<std::size_t>(length)});
    if (!stat || stat->startTicks == 0)
        return false;
    timespec boot{};
    if (::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return false;
    const double started =
        static_cast<double>(stat->startTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    return static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9 - started <
           youngSeconds;
}

}  // namespace orvanta
