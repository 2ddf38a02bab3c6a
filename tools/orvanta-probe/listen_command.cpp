#include <fmt/format.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "commands.h"
#include "core/keys/event_tap.h"
#include "core/keys/key_event.h"
#include "core/text/unicode.h"
#include "input/x11/x11_connection.h"
#include "input/x11/x11_session.h"
#include "input/x11/x11_tap_system.h"
#include "input/xkb/keymap_in_force.h"
#include "system/loop/polling_loop.h"

namespace {

using namespace orvanta;

// Runs `loop` until `done` answers true or standard input ends.
void run(PollingLoop& loop, const std::function<bool()>& done) {
    while (!done()) {
        const PollingLoop::Turn turn = loop.turn(-1, STDIN_FILENO);
        if (turn.failed)
            return;
        if (turn.ownReadable) {
            char buffer[256];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return;
        }
    }
}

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
        std::string operator()(const UnplacedKeyDown& e) const {
            return fmt::format(R"({{"unplacedKeyDown":{{"character":{},"isRepeat":{},"flags":{}}})",
                               nlohmann::json(unicode::encodeUTF8(e.character)).dump(), e.isRepeat, e.flags);
        }
        std::string operator()(const MediaKeyEvent& e) const {
            if (e.isRepeat)
                return fmt::format(R"({{"media":{{"key":"{}","isDown":true,"isRepeat":true}}}})",
                                   caseName(e.key));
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
    PollingLoop loop;
    auto connection = X11Connection::open(&loop);
    if (!connection) {
        std::fprintf(stderr, "orvanta-probe: %s\n", std::string(message(connection.error())).c_str());
        return 1;
    }
    long printed = 0;
    EventTap tap(
        x11TapSystem(*connection, nullptr, std::make_shared<KeymapInForce>()),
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
    run(loop, [&] { return count > 0 && printed >= count; });
    tap.stop();
    return 0;
}
