#include <gtest/gtest.h>

#include <QMenu>
#include <algorithm>

#include "support/app_test_support.h"
#include "support/fake_pointer_aids.h"
#include "support/hand_screen_watch.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

// The presentation aids inside the composition root: made with it, started by its start, told the front
// application and sleep, asked for the report's sound lines, and stopped by the stop work.
class PresentationHookupTest : public WiringTest {
protected:
    void TearDown() override { wiring.reset(); }

    void makeWithPresentation() {
        auto withAids = parts();
        PresentationParts aids;
        aids.store = &presentationStore;
        aids.secureInput = [] { return false; };
        aids.makeScheduler = [] { return std::make_unique<ManualScheduler>(); };
        aids.pointer = &pointer;
        aids.screens = [] { return std::vector<ScreenInfo>{{"one", ScreenRect{0, 0, 800, 600}, 1}}; };
        aids.makeMousePanel = [this](MousePanel::Role) {
            return std::make_unique<OffscreenMousePanel>(mediaClock);
        };
        aids.displayOptions = [] { return AccessibilityDisplayOptions{}; };
        aids.clock = [this] { return now; };
        aids.screenWatcher = screenWatch.watcher();
        withAids.presentation = std::move(aids);
        withAids.showPerformanceReport = [this](Coordinator&, const std::vector<std::string>& lines,
                                                QWidget*) { reportLines = lines; };
        wiring = std::make_unique<AppWiring>(std::move(withAids));
    }

    HandScreenWatch screenWatch;
    MemoryUserDefaults presentationDefaults;
    PresentationStore presentationStore{presentationDefaults};
    PointerWatcher pointer{PointerWatcher::Monitors::inert(), [this] { return now; }};
    std::shared_ptr<HandMediaClock> mediaClock = std::make_shared<HandMediaClock>();
    std::vector<std::string> reportLines;
};

TEST_F(PresentationHookupTest, TheAidsLiveAndStopWithTheWiring) {
    makeWithPresentation();
    PresentationWiring* aids = wiring->presentation();
    ASSERT_NE(aids, nullptr);
    EXPECT_FALSE(aids->isStarted());
    wiring->start();
    EXPECT_TRUE(aids->isStarted());

    // Its Pause item sits in the status menu, below the cheatsheet items.
    const QList<QAction*> items = wiring->statusMenu().menu().actions();
    const auto pause =
        std::find_if(items.begin(), items.end(), [](QAction* item) { return item->text() == "Pause"; });
    ASSERT_NE(pause, items.end());
    EXPECT_GT(items.indexOf(*pause), items.indexOf(wiring->statusMenu().layersItem()));

    wiring->showPerformanceReport();
    EXPECT_EQ(reportLines, aids->reportLines());
    EXPECT_FALSE(reportLines.empty());

    willTerminate();
    EXPECT_FALSE(aids->isStarted());
    EXPECT_EQ(journal, (std::vector<std::string>{"release held keys", "stop last"}));
}

}  // namespace
}  // namespace orvanta::testing
