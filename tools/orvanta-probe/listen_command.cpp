#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "commands.h"
#include "core/keys/event_tap.h"
#include "core/keys/key_event.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"
#include "input/x11/x11_tap_system.h"
#include "system/loop/main_loop.h"

namespace {

using namespace orvanta;

// A loop over poll(2): the watched descriptors plus standard input, whose end stops listening.
class PollLoop final : public MainLoop {
public:
    void watch(int fd, std::function<void()> onReadable) override { watched_[fd] = std::move(onReadable); }
    void unwatch(int fd) override {
        watched_.erase(fd);
        pending_.erase(fd);
    }
    void watchPending(int fd, std::function<bool()> pending) override {
        if (watched_.contains(fd))
            pending_[fd] = std::move(pending);
    }

    // Runs until `done` answers true or standard input ends.
    void run(const std::function<bool()>& done) {
        bool inputOpen = true;
        while (!done() && inputOpen) {
            if (deliverPending())
                continue;
            std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
            for (const auto& [fd, _] : watched_)
                fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0)
                return;
            if (fds[0].revents != 0) {
                char buffer[256];
                if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                    inputOpen = false;
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].revents == 0)
                    continue;
                auto it = watched_.find(fds[i].fd);
                if (it != watched_.end())
                    it->second();
            }
        }
    }

private:
    // Data a round trip read ahead gives its descriptor no readiness: true when a callback ran.
    bool deliverPending() {
        std::vector<int> due;
        for (const auto& [fd, pending] : pending_)
            if (pending())
                due.push_back(fd);
        for (int fd : due)
            if (auto it = watched_.find(fd); it != watched_.end())
                it->second();
        return !due.empty();
    }

    std::map<int, std::function<void()>> watched_;
    std::map<int, std::function<bool()>> pending_;
};

std::string line(const KeyEvent& event) {
    const double t = static_cast<double>(timestampOf(event)) / 1e9;
    struct Visitor {
        std::string operator()(const KeyDown& e) const {
            return fmt::format(R"({{"keyDown":{{"key":"{}","isRepeat":{},"flags":{}}})", rawValue(e.key),
                               e.isRepeat, e.flags);
        }
        std::string operator()(const KeyUp& e) const {
            return fmt::format(R"({{"keyUp":{{"key":"{}","flags":{}}})", rawValue(e.key), e.flags);
        }
        std::string operator()(const FlagsChanged& e) const {
            if (!e.key)
                return fmt::format(R"({{"flagsChanged":{{"flags":{}}})", e.flags);
            return fmt::format(R"({{"flagsChanged":{{"key":"{}","flags":{}}})", rawValue(*e.key), e.flags);
        }
        std::string operator()(const MediaKeyEvent& e) const {
            return fmt::format(R"({{"media":{{"key":"{}","isDown":{}}})", caseName(e.key), e.isDown);
        }
    };
    return fmt::format(R"({},"t":{}}})", std::visit(Visitor{}, event), t);
}

}  // namespace

// listen [--count N]: the decoded key events of the X display, one JSON line each.
int runListen(int argc, char** argv) {
    long count = -1;
    if (argc == 2 && std::string_view(argv[0]) == "--count") {
        char* end = nullptr;
        count = std::strtol(argv[1], &end, 10);
        if (*argv[1] == '\0' || *end != '\0' || count < 1) {
            std::fputs("usage: orvanta-probe listen [--count N]\n", stderr);
            return 1;
        }
    } else if (argc != 0) {
        std::fputs("usage: orvanta-probe listen [--count N]\n", stderr);
        return 1;
    }
    PollLoop loop;
    auto connection = X11Connection::open(&loop);
    if (!connection) {
        std::fprintf(stderr, "orvanta-probe: %s\n", std::string(message(connection.error())).c_str());
        return 1;
    }
    long printed = 0;
    EventTap tap(
        x11TapSystem(*connection, nullptr),
        [&](const KeyEvent& event) {
            std::puts(line(event).c_str());
            std::fflush(stdout);
            ++printed;
        },
        [] {});
    if (tap.start() != TapStatus::running) {
        std::fputs("orvanta-probe: the key tap could not be started\n", stderr);
        return 1;
    }
    // Tells a driving script that keys sent from now on are heard.
    std::fputs("listening\n", stderr);
    loop.run([&] { return count > 0 && printed >= count; });
    tap.stop();
    return 0;
}
