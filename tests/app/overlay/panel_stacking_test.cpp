#include "app/overlay/panel_stacking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using W = std::vector<std::uint32_t>;

struct RestackCase {
    std::string name;
    W stack;    // bottom to top
    W ours;     // the program's windows
    W panels;   // the panels that should show
    W managed;  // other programs' windows the window manager placed
    std::optional<PanelStacking::Restack> expected;
};

// Windows 1-9 are other programs', 10 and up ours: 10 the board, 11 its grip, 12 the pill, 13 a menu.
TEST(PanelStacking, RaisesOurWindowsOverTheManagedWindowsAboveThemInTheirOrder) {
    const std::vector<RestackCase> cases = {
        {"panels on top already", {1, 2, 10, 11}, {10, 11}, {10, 11}, {1, 2}, std::nullopt},
        {"a frame laid over the board",
         {1, 10, 11, 2},
         {10, 11},
         {10, 11},
         {1, 2},
         PanelStacking::Restack{2, {10, 11}}},
        {"frames between our windows, ours keep their order",
         {10, 1, 11, 2, 12, 3},
         {10, 11, 12},
         {10, 11, 12},
         {1, 2, 3},
         PanelStacking::Restack{3, {10, 11, 12}}},
        {"a window of ours already above the frames stays",
         {10, 1, 13},
         {10, 13},
         {10},
         {1},
         PanelStacking::Restack{1, {10}}},
        // A screen locker or another program's menu bypasses the window manager: it stays above.
        {"a window that bypasses the window manager stays above", {1, 10, 4}, {10}, {10}, {1}, std::nullopt},
        {"the frame below a bypassing window", {10, 1, 4}, {10}, {10}, {1}, PanelStacking::Restack{1, {10}}},
        {"no panel shows", {1, 10, 2}, {10}, {}, {1, 2}, std::nullopt},
        // Our windows under the lowest panel (another toolkit window) are left where they are.
        {"our windows below the lowest panel stay",
         {13, 1, 10, 2},
         {10, 13},
         {10},
         {1, 2},
         PanelStacking::Restack{2, {10}}},
    };
    for (const RestackCase& c : cases) {
        EXPECT_EQ(PanelStacking::restack(c.stack, c.ours, c.panels, c.managed), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace orvanta
