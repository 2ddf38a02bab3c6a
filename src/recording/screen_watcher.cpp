#include "recording/screen_watcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "system/scheduling/worker_thread.h"

namespace orvanta {

namespace ScreenRecorders {

namespace {

// Programs that capture the screen. None of those with a window says whether it records, so their
// running tells only that a recorder is open; the others record from their start to their end (the
// windowed ones start them to record). The kernel keeps 15 bytes of a command name, so names are
// compared on that much.
constexpr std::array recorders{
    KnownRecorder{"obs", ScreenCapture::recorderOpen},
    KnownRecorder{"simplescreenrecorder", ScreenCapture::recorderOpen},
    KnownRecorder{"kazam", ScreenCapture::recorderOpen},
    KnownRecorder{"peek", ScreenCapture::recorderOpen},
    KnownRecorder{"vokoscreen", ScreenCapture::recorderOpen},
    KnownRecorder{"vokoscreenng", ScreenCapture::recorderOpen},
    KnownRecorder{"kooha", ScreenCapture::recorderOpen},
    KnownRecorder{"gpu-screen-recorder-gtk", ScreenCapture::recorderOpen},
    KnownRecorder{"gpu-screen-recorder", ScreenCapture::recording},
    KnownRecorder{"recordmydesktop", ScreenCapture::recording},
    KnownRecorder{"byzanz-record", ScreenCapture::recording},
};
constexpr std::size_t commLength = 15;

std::string lowered(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// What a program name tells; a name the kernel cut that fits recorders of both kinds tells only that
// one is open.
ScreenCapture namedCapture(std::string_view name) {
    const std::string low = lowered(name);
    std::optional<ScreenCapture> found;
    for (const KnownRecorder& known : recorders) {
        if (low == known.name) {
            return known.capture;
        }
        if (low.size() == commLength && known.name.substr(0, commLength) == low) {
            found = found && *found != known.capture ? ScreenCapture::recorderOpen : known.capture;
        }
    }
    return found.value_or(ScreenCapture::none);
}

// Where "-f x11grab" stands among the arguments (the index of "x11grab" or "-fx11grab"), if it does.
std::optional<std::size_t> x11grabAt(std::span<const std::string> arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if ((arguments[i] == "x11grab" && i > 0 && arguments[i - 1] == "-f") || arguments[i] == "-fx11grab") {
            return i;
        }
    }
    return std::nullopt;
}

bool readsTheXScreen(std::span<const std::string> arguments) {
    // "-f x11grab" (or "-fx11grab" glued) before an input.
    return x11grabAt(arguments).has_value();
}

// Read in pieces as the file gives them: most are a few dozen bytes, and this runs for every new process.
std::string readSmallFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return text;
    }
    // A command line can be long; what decides is near its start.
    constexpr std::size_t limit = 64 * 1024;
    std::array<char, 4096> piece{};
    while (text.size() < limit) {
        const ssize_t got = ::read(fd, piece.data(), std::min(piece.size(), limit - text.size()));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(piece.data(), static_cast<std::size_t>(got));
        // The kernel's files give all they hold to a read that asks for more: a short read is the end.
        if (static_cast<std::size_t>(got) < piece.size()) {
            break;
        }
    }
    ::close(fd);
    return text;
}

std::vector<std::string> splitArguments(const std::string& cmdline) {
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start < cmdline.size()) {
        auto end = cmdline.find('\0', start);
        if (end == std::string::npos) {
            end = cmdline.size();
        }
        arguments.emplace_back(cmdline, start, end - start);
        start = end + 1;
    }
    return arguments;
}

}  // namespace

std::span<const KnownRecorder> knownRecorders() {
    return recorders;
}

std::optional<std::string> displayOf(std::string_view name) {
    const auto colon = name.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = name.substr(0, colon);
    const std::string_view rest = name.substr(colon + 1);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) {
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    // "unix:1", "localhost:1" and ":1" are one display; a transport prefix ("tcp/host") names the host.
    if (const auto slash = host.rfind('/'); slash != std::string_view::npos) {
        host = host.substr(slash + 1);
    }
    if (host == "unix" || host == "localhost") {
        host = {};
    }
    return std::string(host) + ":" + std::string(rest.substr(0, digits));
}

std::optional<std::string> recordedDisplay(std::span<const std::string> arguments,
                                           std::string_view environment) {
    if (const auto grab = x11grabAt(arguments)) {
        // The screen comes with the next input after the format.
        for (std::size_t i = *grab + 1; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == "-i") {
                if (auto display = displayOf(arguments[i + 1])) {
                    return display;
                }
                break;
            }
        }
    }
    // The X toolkits' option for the display to open ("--display :1", "--display=:1", "-display :1"),
    // which wins over the environment's.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::optional<std::string_view> named;
        if (argument.starts_with("--display=")) {
            named = argument.substr(10);
        } else if ((argument == "--display" || argument == "-display") && i + 1 < arguments.size()) {
            named = arguments[i + 1];
        }
        if (named) {
            if (auto display = displayOf(*named)) {
                return display;
            }
        }
    }
    std::size_t start = 0;
    while (start < environment.size()) {
        auto end = environment.find('\0', start);
        if (end == std::string_view::npos) {
            end = environment.size();
        }
        const std::string_view entry = environment.substr(start, end - start);
        if (entry.starts_with("DISPLAY=")) {
            return displayOf(entry.substr(8));
        }
        start = end + 1;
    }
    return std::nullopt;
}

ScreenCapture captureOf(std::string_view name, std::span<const std::string> arguments) {
    const std::string_view program = arguments.empty() ? std::string_view() : baseName(arguments.front());
    // The command line names the program in full where the command name may be cut.
    if (const ScreenCapture byProgram = namedCapture(program); byProgram != ScreenCapture::none) {
        return byProgram;
    }
    if (const ScreenCapture byName = namedCapture(name); byName != ScreenCapture::none) {
        return byName;
    }
    const bool ffmpeg = lowered(name) == "ffmpeg" || lowered(program) == "ffmpeg";
    return ffmpeg && readsTheXScreen(arguments) ? ScreenCapture::recording : ScreenCapture::none;
}

std::optional<ScreenCapture> scan(const std::string& procRoot, std::optional<std::string_view> display) {
    return ProcessScan(procRoot, display).look();
}

ProcessScan::ProcessScan(std::string procRoot, std::optional<std::string_view> display)
    : root_(std::move(procRoot)), display_(display ? displayOf(*display) : std::nullopt) {}

std::optional<long> ProcessScan::latestProcess() const {
    // "0.52 0.58 0.59 2/345 12345": the last field is the process number given last.
    const std::string text = readSmallFile(root_ + "/loadavg");
    const auto space = text.find_last_of(' ');
    if (space == std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long number = std::strtol(text.c_str() + space + 1, &end, 10);
    if (end == text.c_str() + space + 1) {
        return std::nullopt;
    }
    return number;
}

bool ProcessScan::unchanged() const {
    // A young process keeps the looks coming, also those at which it is not due: its age is counted in
    // looks.
    return settled_ && latestLooked_ && latestProcess() == latestLooked_ &&
           std::ranges::none_of(seen_, [this](const auto& entry) {
               return isYoung(entry.second) || entry.second.capture != ScreenCapture::none;
           });
}

bool ProcessScan::isDue(const Seen& seen) const {
    if (seen.capture != ScreenCapture::none) {
        return true;
    }
    const int age = looks_ - seen.firstLook;
    return age < youngLooks && (age <= youngEveryLook || age % youngEveryLook == 0);
}

std::string ProcessScan::startOf(long number) const {
    // "12345 (name) S 1 ...": the start is the 22nd field, the 20th after the name, which may itself
    // hold spaces and parentheses.
    const std::string stat = readSmallFile(root_ + "/" + std::to_string(number) + "/stat");
    std::size_t at = stat.rfind(')');
    if (at == std::string::npos) {
        return {};
    }
    ++at;
    for (int field = 0; field < 20 && at != std::string::npos; ++field) {
        at = stat.find_first_not_of(' ', at);
        if (at == std::string::npos) {
            break;
        }
        const std::size_t end = stat.find(' ', at);
        if (field == 19) {
            return stat.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        at = end;
    }
    return {};
}

std::optional<std::string> ProcessScan::programOf(long number) const {
    const std::string base = root_ + "/" + std::to_string(number);
    std::array<char, 4096> program{};
    const ssize_t length = ::readlink((base + "/exe").c_str(), program.data(), program.size());
    if (length > 0) {
        return std::string(program.data(), static_cast<std::size_t>(length));
    }
    // A kernel thread has no program, another's may not be told; a process that ended has no folder.
    struct stat status {};
    if (::stat(base.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return std::string();
}

bool ProcessScan::checkIdentity(long number, Seen& seen, bool withStart) const {
    std::optional<std::string> program = programOf(number);
    if (!program) {
        return false;
    }
    bool changed = *program != seen.program;
    seen.program = std::move(*program);
    if (withStart) {
        std::string start = startOf(number);
        changed = changed || (!seen.start.empty() && start != seen.start);
        seen.start = std::move(start);
    }
    if (changed && seen.reads > 0) {
        seen.reads = 0;
        seen.capture = ScreenCapture::none;
    }
    return true;
}

ScreenCapture ProcessScan::read(long number, Seen& seen) const {
    if (seen.reads >= 2) {
        return seen.capture;
    }
    // One whose program can be told is read once: an exec that makes it a recorder changes its program.
    // Another's is read again at the next look, since a launcher often becomes the recorder by exec
    // right after it starts.
    seen.reads = seen.program.empty() ? seen.reads + 1 : 2;
    const std::string base = root_ + "/" + std::to_string(number);
    std::string comm = readSmallFile(base + "/comm");
    if (!comm.empty() && comm.back() == '\n') {
        comm.pop_back();
    }
    // The command name tells most processes from a recorder; what it names nothing of is not read on.
    if (namedCapture(comm) == ScreenCapture::none && lowered(comm) != "ffmpeg") {
        seen.capture = ScreenCapture::none;
        return seen.capture;
    }
    // A process that ended between the listing and the read has nothing left to show.
    const auto arguments = splitArguments(readSmallFile(base + "/cmdline"));
    seen.capture = captureOf(comm, arguments);
    // A recorder of another display (another session, a nested server) leaves this one alone.
    if (seen.capture != ScreenCapture::none && display_) {
        const auto theirs = recordedDisplay(arguments, readSmallFile(base + "/environ"));
        if (theirs && *theirs != *display_) {
            seen.capture = ScreenCapture::none;
        }
    }
    return seen.capture;
}

ScreenCapture ProcessScan::lookAtNumbers(long from, long to) {
    std::vector<long> numbers = std::move(secondReads_);
    secondReads_.clear();
    for (const auto& [number, seen] : seen_) {
        if (isDue(seen) && std::ranges::find(numbers, number) == numbers.end()) {
            numbers.push_back(number);
        }
    }
    for (long number = from + 1; number <= to; ++number) {
        numbers.push_back(number);
    }
    ScreenCapture found = ScreenCapture::none;
    for (const long number : numbers) {
        const bool known = seen_.contains(number);
        Seen& seen = seen_[number];
        // A number may have gone to a thread, or to a process that has ended since.
        if (!checkIdentity(number, seen, false)) {
            seen_.erase(number);
            continue;
        }
        if (!known) {
            seen.firstLook = looks_;
        }
        seen.generation = generation_;
        found = std::max(found, read(number, seen));
        if (seen.reads < 2) {
            secondReads_.push_back(number);
        }
    }
    return found;
}

std::optional<ScreenCapture> ProcessScan::look() {
    ++looks_;
    // Read before the listing: a process started during it makes the next look list again.
    const std::optional<long> latest = latestProcess();
    // The first look, one every so many, and one after the kernel's numbers went round (or could not be
    // read) list every folder and look again at what each process is.
    const bool periodic =
        !latestLooked_ || !latest || *latest < *latestLooked_ || looksSinceListing_ >= looksBetweenListings;
    std::optional<ScreenCapture> found;
    if (!periodic && *latest - *latestLooked_ <= numbersReadAlone) {
        // The few numbers given since the last look, and the processes still watched.
        found = lookAtNumbers(*latestLooked_, *latest);
    } else {
        found = list(periodic);
        if (!found) {
            return std::nullopt;
        }
    }
    looksSinceListing_ = periodic ? 0 : looksSinceListing_ + 1;
    latestLooked_ = latest;
    settled_ = *found == ScreenCapture::none && secondReads_.empty();
    return found;
}

std::optional<ScreenCapture> ProcessScan::list(bool periodic) {
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(root_.c_str()), closedir);
    if (!folder) {
        settled_ = false;
        return std::nullopt;
    }
    secondReads_.clear();
    ++generation_;
    ScreenCapture found = ScreenCapture::none;
    while (const dirent* entry = readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name.empty() || name.size() > 9 ||
            !std::ranges::all_of(name, [](unsigned char c) { return std::isdigit(c); })) {
            continue;
        }
        const long number = std::stol(std::string(name));
        const bool known = seen_.contains(number);
        Seen& seen = seen_[number];
        // What ran before the first look is not young: the listings see what it becomes.
        if (!known) {
            seen.firstLook = looks_ == 1 ? looks_ - youngLooks : looks_;
        }
        // A listing between the periodic ones (many processes started at once) looks only at what is
        // new or due: the others are looked at again at the next periodic one. One that ended since
        // the listing is forgotten with the others that ended.
        if ((periodic || !known || isDue(seen)) && !checkIdentity(number, seen, periodic)) {
            continue;
        }
        seen.generation = generation_;
        found = std::max(found, read(number, seen));
    }
    // Processes that ended: their numbers may come back as other programs.
    std::erase_if(seen_, [this](const auto& entry) { return entry.second.generation != generation_; });
    for (const auto& [number, seen] : seen_) {
        if (seen.reads < 2) {
            secondReads_.push_back(number);
        }
    }
    return found;
}

std::optional<ScreenCapture> scan() {
    const char* display = std::getenv("DISPLAY");
    return scan("/proc", display != nullptr ? std::optional<std::string_view>(display) : std::nullopt);
}

}  // namespace ScreenRecorders

namespace {

// Listing /proc and reading new processes takes milliseconds on a busy machine, and the look comes every
// second while the rule is on: it runs on a thread of its own, which keeps the time too, so that the
// thread that owns the watch wakes only when the answer changes. What the thread touches is its own: a
// process whose files do not answer may keep it past the watch's end.
class Looking final {
public:
    Looking(ScreenRecorders::ProcessScan scan, ScreenWatcher::Report report, ScreenWatcher::Post post)
        : scan_(std::move(scan)), report_(std::move(report)), post_(std::move(post)) {}

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        const auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(ScreenWatcher::lookInterval));
        // What was reported last; nothing before the first report.
        std::optional<std::optional<ScreenCapture>> reported;
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            const auto began = Clock::now();
            // Nothing new since the last look (the usual second of a quiet desktop): no listing.
            // Only this thread touches the scan.
            if (!scan_.unchanged()) {
                lock.unlock();
                const std::optional<ScreenCapture> found = scan_.look();
                if (reported != found) {
                    reported = found;
                    post_([report = report_, found] { report(found); });
                }
                lock.lock();
            }
            wake_.wait_until(lock, began + interval, [this] { return stopping_; });
        }
    }

private:
    ScreenRecorders::ProcessScan scan_;
    ScreenWatcher::Report report_;
    ScreenWatcher::Post post_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

// The watch: its thread, named so that its wake-ups are told apart from the main thread's.
class WatchThread final {
public:
    explicit WatchThread(const std::shared_ptr<Looking>& looking)
        : thread_(
              "screen-watch", [looking] { looking->run(); }, [looking] { looking->stop(); }) {}

private:
    WorkerThread thread_;
};

}  // namespace

ScreenWatcher ScreenWatcher::live(Post post) {
    const char* variable = std::getenv("DISPLAY");
    return watching("/proc", variable != nullptr ? std::optional<std::string>(variable) : std::nullopt,
                    std::move(post));
}

ScreenWatcher ScreenWatcher::watching(std::string procRoot, std::optional<std::string> display, Post post) {
    // Whether the list can be read at all; what it holds is read by the first look.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(procRoot.c_str()), closedir);
    if (!folder) {
        return ScreenWatcher();
    }
    return ScreenWatcher([post = std::move(post), procRoot = std::move(procRoot),
                          display = std::move(display)](Report report) -> std::shared_ptr<void> {
        return std::make_shared<WatchThread>(std::make_shared<Looking>(
            ScreenRecorders::ProcessScan(procRoot, display), std::move(report), post));
    });
}

}  // namespace orvanta
