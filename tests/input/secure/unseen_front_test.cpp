#include "input/secure/unseen_front.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace orvanta {
namespace {

TEST(UnseenFront, AWindowIsUnseenOnlyWhereItsProgramCouldTellOfPasswordFieldsAndDoesNot) {
    const struct {
        const char* program;
        FrontFacts facts;
        std::optional<UnseenReason> reason;
    } cases[] = {
        {"a toolkit on the bus (GTK, Qt, Firefox)", {.onBus = true}, std::nullopt},
        {"Chromium on the bus showing its pages",
         {.onBus = true, .pagesOnRequest = true, .contentShown = true},
         std::nullopt},
        {"Chromium on the bus with nothing under its windows",
         {.onBus = true, .pagesOnRequest = true},
         UnseenReason::pageUnread},
        {"a program with a bridge that is not on the bus", {.holdsBridge = true}, UnseenReason::notOnBus},
        {"a program with no accessibility at all (xterm, SDL)", {}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unseenReason(c.facts), c.reason) << c.program;
}

// Lines of /proc/PID/maps as Debian 12's chromium 156 and xterm 379 have them (read from the running
// programs); the bridge is what tells a program that could be on the bus from one that never is.
TEST(UnseenFront, AProcessMapTellsWhetherItHoldsAnAccessibilityBridge) {
    constexpr std::string_view chromium =
        "55d1c3a00000-55d1c9b2e000 r-xp 02e00000 fe:00 531470                     "
        "/usr/lib/chromium/chromium\n"
        "7f2c10a75000-7f2c10a81000 r--p 00000000 fe:00 332762                     "
        "/usr/lib/x86_64-linux-gnu/libatk-bridge-2.0.so.0.0.0\n";
    constexpr std::string_view xterm =
        "7f18d4800000-7f18d4805000 r-xp 00000000 fe:00 332560                     "
        "/usr/lib/x86_64-linux-gnu/libXdmcp.so.6.0.0\n"
        "7f18d4a04000-7f18d4a05000 r--p 00004000 fe:00 332560                     "
        "/usr/lib/x86_64-linux-gnu/libXdmcp.so.6.0.0";
    const struct {
        const char* process;
        std::string_view maps;
        bool holds;
    } cases[] = {
        {"chromium", chromium, true},
        {"xterm", xterm, false},
        {"a Qt 6 program", "7f00-7f01 r-xp 0 fe:00 1 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6.4.2", true},
        {"a GTK 4 program", "7f00-7f01 r-xp 0 fe:00 1 /usr/lib/x86_64-linux-gnu/libgtk-4.so.1.1000.0\n",
         true},
        {"a library whose name only ends like one", "7f00-7f01 r-xp 0 fe:00 1 /opt/x/mylibQt6Gui.so.6\n",
         false},
        {"an empty map", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mapsHoldBridge(c.maps), c.holds) << c.process;

    const auto root = std::filesystem::temp_directory_path() / ("unseen-front-" + std::to_string(getpid()));
    std::filesystem::create_directories(root / "412");
    std::ofstream(root / "412" / "maps") << chromium;
    EXPECT_TRUE(processHoldsBridge(412, root.string()));
    EXPECT_FALSE(processHoldsBridge(413, root.string())) << "a process that is gone";
    EXPECT_FALSE(processHoldsBridge(0, root.string()));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace orvanta
