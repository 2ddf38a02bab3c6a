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
    ASSERT_TRUE(hand.report(ScreenCapture::none));
    // A quiet desktop: the watch reports changes only, and no timer is armed.
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(
        controller->statusLine(false, std::nullopt),
        "No screen recording and no screen recorder open now. The overlay shows when a recording starts or a "
        "recorder opens.");

    hand.report(ScreenCapture::recording);
    EXPECT_EQ(controller->capture(), ScreenCapture::recording);
    EXPECT_TRUE(controller->isShown(false));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller->status(false).kind, Kind::showing);
    EXPECT_FALSE(scheduler.isArmed());

    // A recorder gone for less than 1.5 s is one recording; 1.5 s of nothing ends it, measured from the
    // report that it was gone. A watch that could not look changes nothing.
    hand.report(ScreenCapture::none);
    EXPECT_TRUE(scheduler.isArmed());
    EXPECT_EQ(scheduler.delay, RecordingDebouncer::offAfter);
    now += 0.5;
    hand.report(ScreenCapture::recording);
    EXPECT_FALSE(scheduler.isArmed());
    hand.report(ScreenCapture::none);
    now += 0.25;
    hand.report(std::nullopt);
    EXPECT_EQ(scheduler.delay, RecordingDebouncer::offAfter);
    now += 1;
    ASSERT_TRUE(scheduler.fire());  // early: the rest of the spell is waited for
    EXPECT_EQ(controller->capture(), ScreenCapture::recording);
    EXPECT_EQ(scheduler.delay, 0.25);
    now += 0.25;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(scheduler.isArmed());
}

TEST_F(AutoShowControllerTest, HidingDuringARecordingLastsUntilItEnds) {
    make();
    controller->start();
    hand.report(ScreenCapture::recording);
    EXPECT_FALSE(controller->personToggled(false));  // shown by the recording; the choice stays hidden
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(
        controller->statusLine(false, std::string("⌃⌥⌘K")),
        "Your screen is being recorded. You hid the overlay, so it stays hidden until this recording stops. "
        "Press ⌃⌥⌘K to show it now.");

    // Turning the rule off ends the watch and forgets the recording, unless the pane is open.
    hand.report(ScreenCapture::none);
    setRecording({.showWhenRecording = false, .showIn = {}, .neverShowIn = {}, .extras = {}});
    EXPECT_FALSE(controller->isWatching());
    EXPECT_FALSE(hand.isWatched());
    EXPECT_FALSE(scheduler.isArmed());
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
    EXPECT_EQ(controller->status(false).kind, Kind::off);
    controller->paneOpenChanged(true);
    EXPECT_TRUE(hand.isWatched());
    EXPECT_EQ(hand.started(), 2u);
}

// Most recorders tell only that they are open: the words say so, and a recording seen to start in one
// brings back the overlay the person hid while it was only open. A recording that ends while its
// recorder stays open, or that is started again within the quiet spell, brings back nothing.
TEST_F(AutoShowControllerTest, AnOpenRecorderIsToldFromARecording) {
    make();
    controller->start();
    const std::string keys = "Ctrl+Alt+K";
    hand.report(ScreenCapture::recorderOpen);
    EXPECT_EQ(controller->capture(), ScreenCapture::recorderOpen);
    EXPECT_TRUE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, keys), "The overlay is showing while a screen recorder is open.");
    EXPECT_FALSE(controller->personToggled(false));
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(
        controller->statusLine(false, keys),
        "A screen recorder is open. You hid the overlay, so it stays hidden until the recorder closes, or "
        "until Orvanta sees a recording start. Press Ctrl+Alt+K to show it now.");

    hand.report(ScreenCapture::recording);
    EXPECT_TRUE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, keys), "Your screen is being recorded. The overlay is showing.");
    EXPECT_FALSE(controller->personToggled(false));

    hand.report(ScreenCapture::recorderOpen);
    EXPECT_EQ(scheduler.delay, RecordingDebouncer::offAfter);
    now += 0.5;
    hand.report(ScreenCapture::recording);
    EXPECT_FALSE(controller->isShown(false)) << "started again within the quiet spell";
    hand.report(ScreenCapture::recorderOpen);
    now += RecordingDebouncer::offAfter;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_EQ(controller->capture(), ScreenCapture::recorderOpen);
    EXPECT_FALSE(controller->isShown(false)) << "the recording ended, its recorder is still open";
    EXPECT_EQ(controller->status(false).kind, Kind::dismissed);
    EXPECT_FALSE(scheduler.isArmed());

    hand.report(ScreenCapture::none);
    now += RecordingDebouncer::offAfter;
    ASSERT_TRUE(scheduler.fire());
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
    hand.report(ScreenCapture::recorderOpen);
    EXPECT_TRUE(controller->isShown(false)) << "a recorder opened again";
}

TEST_F(AutoShowControllerTest, ReportsOfAnEndedWatchAreNotHeard) {
    make();
    controller->start();
    setRecording({.showWhenRecording = false, .showIn = {}, .neverShowIn = {}, .extras = {}});
    hand.reportLate(0, ScreenCapture::recording);  // posted before the watch ended, run after
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
    EXPECT_EQ(changes, 1);  // the setting's
    controller->paneOpenChanged(true);
    hand.reportLate(0, ScreenCapture::recording);
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
    hand.report(ScreenCapture::recording);
    EXPECT_EQ(controller->capture(), ScreenCapture::recording);
    // Stopping ends the watch too.
    controller->stop();
    EXPECT_FALSE(hand.isWatched());
    EXPECT_EQ(controller->capture(), ScreenCapture::none);
}

TEST_F(AutoShowControllerTest, NeverShowListWinsUntilThePersonInsists) {
    make();
    setRecording({.showWhenRecording = true,
                  .showIn = {},
                  .neverShowIn = {AppRef("com.zoom.Zoom", "Zoom")},
                  .extras = {}});
    controller->start();
    hand.report(ScreenCapture::recording);
    controller->frontAppChanged(FrontApp{1, "com.zoom.Zoom", "zoom", ""});
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, std::nullopt),
              "Your screen is being recorded. The overlay stays hidden while Zoom is in front, as Never show "
              "in these "
              "apps asks. Choose Show Overlay in the Orvanta menu to show it anyway.");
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
