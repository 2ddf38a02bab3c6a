#pragma once
#include <cstdint>
#include <optional>
#include <vector>

class QWindow;

namespace orvanta {

// Keeps the overlay's panels on screen and on top of the other windows. The panels go by the window
// manager, so no window manager keeps them there: one that starts or replaces another lays its frames
// over them, or takes them off screen, and one that ends puts the windows it held on top. When the window
// manager changes (`_NET_SUPPORTING_WM_CHECK` on the root window), restacks its windows
// (`_NET_CLIENT_LIST_STACKING`) or a window of the program's is put back on the root (no window manager
// holds it any more), every panel that should show is put back under the root, mapped again and raised
// over the managed windows, with the program's own windows that bypass the window manager above it kept
// in their order. The program's other windows count as managed: the board stands aside for one in front.
namespace PanelStacking {

// A panel takes part from when it is made until it goes.
void enrol(QWindow& panel);
void leave(QWindow& panel);

// Checks the panels at once.
void restore();

// Which windows to raise, bottom first, each right above the one before and the first right above
// `above`.
struct Restack {
    std::uint32_t above = 0;
    std::vector<std::uint32_t> windows;
    bool operator==(const Restack&) const = default;
};

// `stack` runs bottom to top (the root's children); `ours` are the program's windows among them that
// bypass the window manager, `panels` the panels that should show and `managed` the other windows shown
// that do not bypass it (the program's own too, with or without a window manager's frame). Every window of
// ours from the lowest panel up that lies under a managed window goes right above the topmost one, in the
// order it had. A window that bypasses the window manager (a screen locker, another program's menu) stays
// above the panels. None when nothing covers them.
std::optional<Restack> restack(const std::vector<std::uint32_t>& stack,
                               const std::vector<std::uint32_t>& ours,
                               const std::vector<std::uint32_t>& panels,
                               const std::vector<std::uint32_t>& managed);

}  // namespace PanelStacking
}  // namespace orvanta
