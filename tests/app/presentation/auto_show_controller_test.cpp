#include "app/presentation/auto_show_controller.h"

#include <gtest/gtest.h>

#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

using Kind = AutoShowController::Status::Kind;

class AutoShowControllerTest : public ::testing::Test {
protected:
    void make(bool available = true) {
        ScreenWatcher watcher =
            available ? ScreenWatcher([this] { return std::optional<bool>(watched); }) : ScreenWatcher();
        controller = std::make_unique<AutoShowController>(
            store, std::move(watcher), scheduler, [this] { return now; }, "com.brindlewick.orvanta",
            [this] { ++changes; });
        controller->onStatusChange = [this] { ++statusChanges; };
    }
    // One poll, an interval later.
    void poll() {
        now += AutoShowController::pollInterval;
        ASSERT_TRUE(scheduler.fire());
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
    bool watched = false;
    double now = 100;
    int changes = 0;
    int statusChanges = 0;
    std::unique_ptr<AutoShowController> controller;
};

TEST_F(AutoShowControllerTest, ARecordingShowsTheOverlayUntilAQuietSpellEndsIt) {
    make();
    controller->start();
    EXPECT_TRUE(controller->isPolling());
    EXPECT_EQ(scheduler.delay, AutoShowController::pollInterval);
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, std::nullopt),
              "No screen recording or sharing now. The overlay shows when one starts.");

    watched = true;
    poll();
    EXPECT_TRUE(controller->isRecording());
    EXPECT_TRUE(controller->isShown(false));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(controller->status(false).kind, Kind::showing);

    // A missed sample does not end it; 1.5 s of nothing does, measured from the first negative sample.
    watched = false;
    poll();
    watched = true;
    poll();
    watched = false;
    poll();
    poll();
    EXPECT_TRUE(controller->isRecording());
    EXPECT_EQ(changes, 1);
    poll();  // the first poll 1.5 s or more after the first negative sample
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(changes, 2);
}

TEST_F(AutoShowControllerTest, HidingDuringARecordingLastsUntilItEnds) {
    make();
    controller->start();
    watched = true;
    poll();
    EXPECT_FALSE(controller->personToggled(false));  // shown by the recording; the choice stays hidden
    EXPECT_FALSE(controller->isShown(false));
    EXPECT_EQ(controller->statusLine(false, std::string("⌃⌥⌘K")),
              "Your screen is being recorded or shared. You hid the overlay, so it stays hidden until this "
              "recording stops. Press ⌃⌥⌘K to show it now.");

    // Turning the rule off forgets the recording, unless the pane is open.
    setRecording({.showWhenRecording = false, .showIn = {}, .neverShowIn = {}});
    EXPECT_FALSE(controller->isPolling());
    EXPECT_FALSE(controller->isRecording());
    EXPECT_EQ(controller->status(false).kind, Kind::off);
    controller->paneOpenChanged(true);
    EXPECT_TRUE(controller->isPolling());
}

TEST_F(AutoShowControllerTest, NeverShowListWinsUntilThePersonInsists) {
    make();
    setRecording({.showWhenRecording = true, .showIn = {}, .neverShowIn = {AppRef("com.zoom.Zoom", "Zoom")}});
    controller->start();
    watched = true;
    poll();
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
    setRecording(
        {.showWhenRecording = true, .showIn = {AppRef("com.obsproject.Studio", "OBS")}, .neverShowIn = {}});
    controller->start();
    EXPECT_FALSE(controller->isPolling());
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
