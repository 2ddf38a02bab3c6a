#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// Why what is typed in the window in front cannot be told from a password: its program would tell the
// accessibility bus of its password fields, but does not tell us.
enum class UnseenReason {
    // The program holds an accessibility bridge, yet is not on the bus (a Chromium started before the
    // bus said that an assistive program listens stays off it for good).
    notOnBus,
    // The program is on the bus but shows nothing of its pages there, even when asked.
    pageUnread,
};

// The window in front that cannot be seen into, and whether asking its program is over: while it is
// not, the program may still show its pages.
struct UnseenFront {
    int32_t pid = 0;
    UnseenReason reason = UnseenReason::notOnBus;
    bool settled = false;
    bool operator==(const UnseenFront&) const = default;
};

// What the accessibility bus and the process table say of the front window's program.
struct FrontFacts {
    bool onBus = false;
    // Its toolkit builds the accessibility of its pages only for an assistive program (Chromium's).
    bool pagesOnRequest = false;
    // A window of it has something under it on the bus.
    bool contentShown = false;
    // Not on the bus: the process holds an accessibility bridge all the same.
    bool holdsBridge = false;
};

// None where the window can be seen into: a program on the bus that shows its windows' content, or one
// with no accessibility at all, which has no password field anybody could tell apart (a terminal's
// prompts are judged by its devices instead).
std::optional<UnseenReason> unseenReason(const FrontFacts& facts);

// The toolkit name the bus gives programs built on Chromium (the browsers and Electron alike).
inline constexpr std::string_view pagesOnRequestToolkit = "Chromium";

// Whether a process's memory map (/proc/PID/maps) holds a library through which a toolkit tells the
// accessibility bus of its widgets: ATK's bridge (GTK 3, Chromium, Electron, Firefox), GTK 4 or Qt.
bool mapsHoldBridge(std::string_view maps);
// The same, read from `procRoot`/PID/maps; false when it cannot be read.
bool processHoldsBridge(int32_t pid, const std::string& procRoot = "/proc");

}  // namespace orvanta
