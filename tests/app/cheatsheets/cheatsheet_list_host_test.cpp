#include <gtest/gtest.h>

#include <QTimer>
#include <map>
#include <utility>

#include "app/cheatsheets/cheatsheet_list_host.h"
#include "support/app_test_support.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

using testing::runEventsUntil;
using Format = CheatsheetExportFormat;

TEST(CheatsheetListHost, ThePanelGoesAcrossTheMiddleWithMostOfTheFreeHeightBelow) {
    // A second display right of the first, with a panel bar at its top.
    const QRect visible(1920, 30, 1280, 994);
    const QPoint origin = LiveCheatsheetListHost::placement(visible, QSize(440, 594));
    EXPECT_EQ(origin.x(), 1920 + 640 - 220);
    // 400 free: 160 above, 240 below.
    EXPECT_EQ(origin.y(), 30 + 160);
    EXPECT_EQ(visible.bottom() + 1 - (origin.y() + 594), 240);
}

TEST(CheatsheetListHost, ThePanelStaysClearOfTheBoardItsPreviewsShow) {
    // 1920 × 1080 with the panel 440 × 594: its first place runs from y 194 to 788.
    const QRect visible(0, 0, 1920, 1080);
    const QSize panel(440, 594);
    const struct {
        const char* name;
        std::vector<QRect> overlay;
        QPoint expected;
    } cases[] = {
        {"nothing in the way", {}, {740, 194}},
        {"a board below, clear of it", {QRect(500, 820, 900, 260)}, {740, 194}},
        {"a large board under its lower edge: above it", {QRect(300, 700, 1320, 380)}, {740, 700 - 12 - 594}},
        {"a board reaching high: below it", {QRect(300, 0, 1320, 300)}, {740, 312}},
        {"too little room above or below: the top", {QRect(300, 600, 1320, 300)}, {740, 0}},
        {"a board beside its place", {QRect(0, 0, 600, 1080)}, {740, 194}},
        {"a board moved mid-screen: left of it", {QRect(560, 300, 800, 400)}, {560 - 12 - 440, 194}},
        {"no room on its left: right of it", {QRect(200, 300, 1000, 400)}, {1200 + 12, 194}},
        {"covered everywhere: the first place", {QRect(0, 0, 1920, 1080)}, {740, 194}},
    };
    for (const auto& c : cases) {
        const QPoint origin = LiveCheatsheetListHost::placement(visible, panel, c.overlay);
        EXPECT_EQ(origin, c.expected) << c.name;
    }
}

TEST(CheatsheetListHost, SwitchingFormatKeepsTheNameInStep) {
    const FormatChooser::Names names{{Format::pdf, "Notes Cheatsheet.pdf"},
                                     {Format::png, "Notes Command Cheatsheet.png"}};
    const struct {
        std::string name;
        Format from, to;
        std::string renamed;
    } cases[] = {
        {"Notes Cheatsheet.pdf", Format::pdf, Format::png, "Notes Command Cheatsheet.png"},
        {"", Format::pdf, Format::png, "Notes Command Cheatsheet.png"},
        {"Notes Command Cheatsheet.png", Format::png, Format::pdf, "Notes Cheatsheet.pdf"},
        {"Keys.pdf", Format::pdf, Format::png, "Keys.png"},
        {"Keys.PDF", Format::pdf, Format::png, "Keys.png"},
        {"Keys", Format::pdf, Format::png, "Keys.png"},
        {"Keys.pdf.txt", Format::pdf, Format::png, "Keys.pdf.txt.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatChooser::renamed(c.name, c.from, c.to, names), c.renamed) << c.name;
    // A format without a suggestion leaves an untouched name alone.
    EXPECT_EQ(FormatChooser::renamed("", Format::pdf, Format::png, {}), "");
}

TEST(CheatsheetListHost, TheFailureAlertSaysWhetherDrawingOrSavingFailed) {
    const std::filesystem::path path = "/home/someone/Notes Cheatsheet.pdf";
    EXPECT_EQ(
        LiveCheatsheetListHost::alertText(CheatsheetExportError::couldNotDraw, path),
        (std::pair<std::string, std::string>{"Orvanta could not draw “Notes Cheatsheet.pdf”.",
                                             "Nothing was saved. Try again, or export the other format."}));
    EXPECT_EQ(LiveCheatsheetListHost::alertText(FileError{FileErrorKind::permissionDenied, path, 13}, path),
              (std::pair<std::string, std::string>{"Orvanta could not save “Notes Cheatsheet.pdf”.",
                                                   "Choose another folder and try again."}));
}

// A desktop whose active window the test moves, and the clock of the host's wait, which runs out only
// when the test says so.
struct FakeDesktop final : WorkspaceEvents {
    std::optional<int32_t> active;
    std::vector<int32_t> activated;
    bool hasWindows = true;
    std::map<int, std::function<void()>> observers;
    int next = 1;
    std::vector<std::pair<double, std::function<void()>>> timers;

    int observe(WorkspaceEvent event, std::function<void()> handler) override {
        EXPECT_EQ(event, WorkspaceEvent::applicationActivated);
        observers.emplace(next, std::move(handler));
        return next++;
    }
    void removeObserver(int token) override { observers.erase(token); }
    void becomeActive(int32_t pid) {
        active = pid;
        auto copy = observers;
        for (auto& [token, handler] : copy)
            handler();
    }
    void runOut() {
        auto due = std::exchange(timers, {});
        for (auto& [seconds, action] : due)
            action();
    }
    DesktopActivation activation() {
        return {this, [this] { return active; },
                [this](int32_t pid) {
                    activated.push_back(pid);
                    return hasWindows;
                },
                [this](double seconds, std::function<void()> action) {
                    timers.emplace_back(seconds, std::move(action));
                }};
    }
};

// Runs the main loop until what was posted to it before this call has run: the host's next turn.
void runPosted() {
    bool reached = false;
    QTimer::singleShot(0, [&] { reached = true; });
    ASSERT_TRUE(runEventsUntil([&] { return reached; }));
}

constexpr int32_t own = 100;
constexpr int32_t front = 200;

TEST(CheatsheetListHost, KeysWaitForTheFrontWindowToBeActive) {
    FakeDesktop desktop;
    desktop.active = own;
    LiveCheatsheetListHost host(desktop.activation(), own, nullptr, [] { return QSizeF(612, 792); });
    bool sent = false;
    host.returnKeyboard(nullptr, front, [&] { sent = true; });
    EXPECT_EQ(desktop.activated, std::vector<int32_t>{front});
    ASSERT_EQ(desktop.timers.size(), 1u);
    EXPECT_DOUBLE_EQ(desktop.timers.front().first, LiveCheatsheetListHost::activationWait);
    // Another window's activation is not the one waited for.
    desktop.becomeActive(300);
    runPosted();
    EXPECT_FALSE(sent);
    // The one waited for sends the keys, with the wait still running.
    desktop.becomeActive(front);
    EXPECT_TRUE(runEventsUntil([&] { return sent; }, 2000));
    EXPECT_TRUE(desktop.observers.empty());
    desktop.runOut();
}

TEST(CheatsheetListHost, KeysGoOnceTheWaitRunsOutWhenNoActivationIsAnnounced) {
    FakeDesktop desktop;
    desktop.active = own;
    LiveCheatsheetListHost host(desktop.activation(), own, nullptr);
    int sent = 0;
    host.returnKeyboard(nullptr, front, [&] { ++sent; });
    runPosted();
    EXPECT_EQ(sent, 0);
    ASSERT_EQ(desktop.timers.size(), 1u);
    EXPECT_DOUBLE_EQ(desktop.timers.front().first, LiveCheatsheetListHost::activationWait);
    desktop.runOut();
    EXPECT_EQ(sent, 1);
    EXPECT_TRUE(desktop.observers.empty());
    desktop.becomeActive(front);  // late: the keys went once
    runPosted();
    EXPECT_EQ(sent, 1);
}

TEST(CheatsheetListHost, NothingToActivateSendsOnTheNextTurn) {
    const struct {
        const char* what;
        std::optional<int32_t> active;
        std::optional<int32_t> pid;
        bool hasWindows;
    } cases[] = {
        {"no front application", own, std::nullopt, true},
        {"another application already has the keyboard", 300, front, true},
        {"the front application has no window", own, front, false},
    };
    for (const auto& c : cases) {
        FakeDesktop desktop;
        desktop.active = c.active;
        desktop.hasWindows = c.hasWindows;
        LiveCheatsheetListHost host(desktop.activation(), own, nullptr);
        bool sent = false;
        host.returnKeyboard(nullptr, c.pid, [&] { sent = true; });
        EXPECT_FALSE(sent) << c.what;
        // Sent on the next turn of the main loop, with no wait begun.
        runPosted();
        EXPECT_TRUE(sent) << c.what;
        EXPECT_TRUE(desktop.timers.empty()) << c.what;
        host.returnFocus(c.pid);
        const std::size_t expected = c.pid && c.active == own ? 2 : 0;
        EXPECT_EQ(desktop.activated.size(), expected) << c.what;
    }
}

}  // namespace
}  // namespace orvanta
