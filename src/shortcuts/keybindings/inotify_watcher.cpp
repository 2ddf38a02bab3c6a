#include "shortcuts/keybindings/inotify_watcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "shortcuts/keybindings/file_access.h"
#include "shortcuts/keybindings/path_policy.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {

namespace {

constexpr uint32_t watchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                               IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;
// Events after which the set of existing folders may differ.
constexpr uint32_t shapeMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;

// What the watching thread touches, its own: a folder on a file system that does not answer may keep the
// thread past its stream's end, and the end of the program then leaves it behind.
class Watching final {
public:
    Watching(std::vector<std::string> paths, std::function<void(std::vector<std::string>)> onChange,
             double latency)
        : paths_(std::move(paths)), onChange_(std::move(onChange)), latency_(latency) {
        inotify_ = FileHandle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        wake_ = FileHandle(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    }

    bool isReady() const { return inotify_ && wake_; }

    void stop() {
        live_.store(false);
        const uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
    }

    // Each wanted path is watched itself when it exists, else through its nearest existing folder.
    void arm() {
        for (const auto& [wd, path] : watched_)
            ::inotify_rm_watch(inotify_.get(), wd);
        watched_.clear();
        std::set<std::string> done;
        for (const auto& wanted : paths_) {
            auto parts = PathPolicy::components(wanted);
            while (true) {
                const std::string path = PathPolicy::joined(parts);
                if (done.contains(path))
                    break;
                const int wd = ::inotify_add_watch(inotify_.get(), path.c_str(), watchMask);
                if (wd >= 0) {
                    watched_[wd] = path;
                    done.insert(path);
                    break;
                }
                if (parts.empty())
                    break;
                parts.pop_back();
            }
        }
    }

    void run() {
        using Clock = std::chrono::steady_clock;
        std::set<std::string> pending;
        bool reshape = false;
        std::optional<Clock::time_point> due;
        alignas(inotify_event) char buffer[16384];
        while (live_.load()) {
            int timeout = -1;
            if (due) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now()).count();
                timeout = static_cast<int>(std::max<long long>(left, 0));
            }
            pollfd fds[2] = {{inotify_.get(), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
            const int ready = ::poll(fds, 2, timeout);
            if (!live_.load())
                break;
            if (ready > 0 && (fds[0].revents & POLLIN)) {
                while (true) {
                    const ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
                    if (got <= 0)
                        break;
                    for (ssize_t at = 0; at < got;) {
                        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                        if (event->mask & IN_Q_OVERFLOW) {
                            for (const auto& path : paths_)
                                pending.insert(path);
                            reshape = true;
                            continue;
                        }
                        auto it = watched_.find(event->wd);
                        if (it == watched_.end())
                            continue;
                        std::string path = it->second;
                        if (event->len > 0 && event->name[0] != '\0')
                            path = (path == "/" ? std::string() : path) + "/" + event->name;
                        pending.insert(std::move(path));
                        if (event->mask & shapeMask)
                            reshape = true;
                    }
                }
                if (!pending.empty() && !due)
                    due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(latency_));
            }
            if (due && Clock::now() >= *due) {
                if (reshape)
                    arm();
                reshape = false;
                due.reset();
                std::vector<std::string> paths(pending.begin(), pending.end());
                pending.clear();
                if (live_.load() && !paths.empty())
                    onChange_(std::move(paths));
            }
        }
    }

private:
    std::vector<std::string> paths_;
    std::function<void(std::vector<std::string>)> onChange_;
    double latency_;
    FileHandle inotify_;
    FileHandle wake_;
    std::map<int, std::string> watched_;
    std::atomic<bool> live_{true};
};

class Stream final : public WatchToken {
public:
    Stream(std::vector<std::string> paths, std::function<void(std::vector<std::string>)> onChange,
           double latency) {
        if (paths.empty())
            return;
        auto watching = std::make_shared<Watching>(std::move(paths), std::move(onChange), latency);
        if (!watching->isReady())
            return;
        // Watched before the stream is handed over, so that no change made after that is missed.
        watching->arm();
        thread_.emplace(
            "file-watch", [watching] { watching->run(); }, [watching] { watching->stop(); });
    }

    ~Stream() override { thread_.reset(); }

private:
    std::optional<WorkerThread> thread_;
};

}  // namespace

std::unique_ptr<WatchToken> InotifyWatcher::watch(const std::vector<std::string>& paths,
                                                  std::function<void(std::vector<std::string>)> onChange) {
    return std::make_unique<Stream>(paths, std::move(onChange), latency_);
}

}  // namespace orvanta
