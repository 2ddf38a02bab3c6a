#include "input/secure/unseen_front.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

namespace orvanta {

namespace {

constexpr std::array<std::string_view, 4> bridges{"/libatk-bridge-2.0.so", "/libgtk-4.so", "/libQt5Gui.so",
                                                  "/libQt6Gui.so"};

bool lineHoldsBridge(std::string_view line) {
    for (std::string_view bridge : bridges)
        if (line.find(bridge) != std::string_view::npos)
            return true;
    return false;
}

}  // namespace

std::optional<UnseenReason> unseenReason(const FrontFacts& facts) {
    if (!facts.onBus)
        return facts.holdsBridge ? std::optional(UnseenReason::notOnBus) : std::nullopt;
    if (facts.pagesOnRequest && !facts.contentShown)
        return UnseenReason::pageUnread;
    return std::nullopt;
}

bool mapsHoldBridge(std::string_view maps) {
    while (!maps.empty()) {
        const auto end = maps.find('\n');
        if (lineHoldsBridge(maps.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            break;
        maps.remove_prefix(end + 1);
    }
    return false;
}

bool processHoldsBridge(int32_t pid, const std::string& procRoot) {
    if (pid <= 0)
        return false;
    const std::string path = procRoot + "/" + std::to_string(pid) + "/maps";
    // The kernel gives a process file no size: it is read to its end, within a bound far above a
    // browser's map (some thousand lines).
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    constexpr std::size_t bound = 16 * 1024 * 1024;
    std::string maps;
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t got = ::read(descriptor, chunk.data(), chunk.size());
        if (got <= 0 || maps.size() + static_cast<std::size_t>(got) > bound)
            break;
        maps.append(chunk.data(), static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    return mapsHoldBridge(maps);
}

}  // namespace orvanta
