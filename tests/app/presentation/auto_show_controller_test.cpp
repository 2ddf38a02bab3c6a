#include "app/presentation/auto_show_controller.h"

#include <gtest/gtest.h>

#include "support/hand_screen_watch.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

using Kind = AutoShowController::Status::Kind;

class AutoShowControllerTest : public ::testing::Test {
protected:
    void make(bool available = true) {
        controller = std::make_unique<AutoShowController>(
            store, available ? hand.watcher() : ScreenWatcher(), scheduler, [this] { return now; },
            "com.brindlewick.orvanta", [this] { ++changes; });
        controller->onStatusChange = [this] { ++statusChanges; };
    }
    void setRecording(RecordingSettings recording) {
        PresentationSettings value = store.value();
        value.recording = std::move(recording);
        store.setValue(value);
        controller->settingsChanged();
    }

    testing::MemoryUserDefaults defaults;
    PresentationStore store{defaults};
    testing::ManualScheduler scheduler;
    testing::HandScreenWatch hand;
    double now = 100;
    int changes = 0;
    int statusChanges = 0;
    std::unique_ptr<AutoShowController> controller;
};

TEST_F(AutoShowControllerTest, ARecordingShowsTheOverlayUntilAQuietSpellEndsIt) {
    make();
    controller->start();
    EXPECT_TRUE(controller->isWatching());
    ASSERT_TRUE(hand.report(false));
    // A quiet desktop: the watch reports changes only, and no timer is armed.
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, std::nullopt),
              "No screen recording or sharing now. The overlay shows when one starts.");

    hand.report(true);
    EXPECT_TRUE(controller->isRecording());
    EXPECT_TRUE(controller->isShown(false));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller->status(false).kind, Kind::showing);
    EXPECT_FALSE(scheduler.isArmed());

    // A recorder gone for less than 1.5 s is one recording; 1.5 s of nothing ends it, measured from the
    // report that it was gone. A watch that could not look changes nothing.
    hand.report(false);
    EXPECT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, RecordingDebouncer::offAfter);
    now += 0.5;
    hand.report(true);
    EXPECT_FALSE(scheduler.isArmed());
    hand.report(false);
    now += 0.25;
    hand.report(std::nullopt);
    EXPECT_EQ(scheduler.delay, RecordingDebouncer::offAfter);
    now += 1;
    ASSERT_TRUE(scheduler.fire());  // early: the rest of the spell is waited for
    EXPECT_TRUE(controller->isRecording());
    EXPECT_EQ(scheduler.delay, 0.25);
    now += 0.25;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(AutoShowControllerTest, HidingDuringARecordingLastsUntilItEnds) {
    make();
    controller->start();
    hand.report(true);
    EXPECT_FALSE(controller->personToggled(false));  // shown by the recording; the choice stays hidden
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, std::string("⌃⌥⌘K")),
              "Your screen is being recorded or shared. You hid the overlay, so it stays hidden until this "
              "recording stops. Press ⌃⌥⌘K to show it now.");

    // Turning the rule off ends the watch and forgets the recording, unless the pane is open.
    hand.report(false);
    setRecording({.showWhenRecording = false, .showIn = {}, .neverShowIn = {}, .extras = {}});
    EXPECT_FALSE(controller->isWatching());
    EXPECT_FALSE(hand.isWatched());
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(controller->status(false).kind, Kind::off);
    controller->paneOpenChanged(true);
    EXPECT_TRUE(hand.isWatched());
    EXPECT_EQ(hand.started(), 2u);
}

TEST_F(AutoShowControllerTest, ReportsOfAnEndedWatchAreNotHeard) {
    make();
    controller->start();
    setRecording({.showWhenRecording = false, .showIn = {}, .neverShowIn = {}, .extras = {}});
    hand.reportLate(0, true);  // posted before the watch ended, run after
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(changes, 1);  // the setting's
    controller->paneOpenChanged(true);
    hand.reportLate(0, true);
    EXPECT_FALSE(controller->isRecording());
    hand.report(true);
    EXPECT_TRUE(controller->isRecording());
    // Stopping ends the watch too.
    controller->stop();
    EXPECT_FALSE(hand.isWatched());
    EXPECT_FALSE(controller->isRecording());
}

TEST_F(AutoShowControllerTest, NeverShowListWinsUntilThePersonInsists) {
    make();
    setRecording({.showWhenRecording = true,
                  .showIn = {},
                  .neverShowIn = {AppRef("com.zoom.Zoom", "Zoom")},
                  .extras = {}});
    controller->start();
    hand.report(true);
    controller->frontAppChanged(FrontApp{1, "com.zoom.Zoom", "zoom", ""});
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(
        controller->statusLine(false, std::nullopt),
        "Your screen is being recorded or shared. The overlay stays hidden while Zoom is in front, as Never "
        "show in these apps asks. Choose Show Overlay in the Orvanta menu to show it anyway.");
    // The program's own windows coming forward change nothing.
    controller->frontAppChanged(FrontApp{2, "com.brindlewick.orvanta", "Orvanta", ""});
    EXPECT_EQ(controller->rules().front, "com.zoom.Zoom");
    EXPECT_TRUE(controller->personToggled(false));
    EXPECT_TRUE(controller->isShown(true));
}

TEST_F(AutoShowControllerTest, WithoutAProbeTheRuleIsOffAndNothingPolls) {
    auto sink = std::make_shared<testing::RecordingLogSink>();
    const auto previous = Logging::installSink(sink);
    make(false);
    Logging::installSink(previous);
    setRecording({.showWhenRecording = true,
                  .showIn = {AppRef("com.obsproject.Studio", "OBS")},
                  .neverShowIn = {},
                  .extras = {}});
    controller->start();
    EXPECT_FALSE(controller->isWatching());
    EXPECT_FALSE(controller->rules().settings.showWhenRecording);
    EXPECT_EQ(controller->status(false).kind, Kind::unavailable);
    EXPECT_EQ(
        controller->statusLine(false, std::string("⌃⌥⌘K")),
        "This computer does not tell Orvanta when a recording starts. Add your recorder under Show in these "
        "apps, or press ⌃⌥⌘K.");
    ASSERT_FALSE(sink->records.empty());
    EXPECT_EQ(sink->records.back().message,
              "auto-show: screen recording cannot be detected on this computer; the recording rule is off");
    // The lists still work.
    controller->frontAppChanged(FrontApp{1, "com.obsproject.Studio", "OBS", ""});
    EXPECT_TRUE(controller->isShown(false));
}

}  // namespace
}  // namespace orvanta
