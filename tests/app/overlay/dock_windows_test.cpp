#include "app/overlay/dock_windows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvanta {
namespace {

// A 1920 × 1080 screen with a 30-pixel panel that reserves room at the top.
TEST(DockWindows, TheAvailableAreaKeepsClearOfDocksAlongTheEdges) {
    const QRect screen(0, 0, 1920, 1080);
    const QRect available(0, 30, 1920, 1050);
    const struct {
        std::string name;
        std::vector<QRect> docks;
        QRect expected;
    } cases[] = {
        {"no dock", {}, available},
        {"a short dock in the middle of the bottom edge",
         {QRect(720, 1032, 480, 48)},
         QRect(0, 30, 1920, 1002)},
        {"a dock that floats a little above the bottom edge",
         {QRect(720, 1000, 480, 48)},
         QRect(0, 30, 1920, 970)},
        {"the reserved top panel listed as a dock too", {QRect(0, 0, 1920, 30)}, available},
        {"a dock on the left edge", {QRect(0, 200, 64, 600)}, QRect(64, 30, 1856, 1050)},
        {"a dock on the right edge", {QRect(1856, 200, 64, 600)}, QRect(0, 30, 1856, 1050)},
        {"a dock on another screen", {QRect(2640, 1032, 480, 48)}, available},
        {"docks at the bottom and on the left",
         {QRect(720, 1032, 480, 48), QRect(0, 200, 64, 600)},
         QRect(64, 30, 1856, 1002)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DockWindows::clear(screen, available, c.docks), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace orvanta
