#include "core/keys/event_tap.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/brand.h"
#include "core/keys/event_decoder.h"
#include "core/keys/synthetic_events.h"
#include "core/log/log.h"
#include "support/fake_tap_system.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

using Journal = std::vector<std::string>;

class EventTapTest : public ::testing::Test {
protected:
    void SetUp() override { previousSink_ = Logging::installSink(sink_); }
    void TearDown() override { Logging::installSink(previousSink_); }

    std::unique_ptr<EventTap> makeTap() {
        return std::make_unique<EventTap>(
            fake.system(), [this](const KeyEvent& event) { events.push_back(event); },
            [this] { ++reenabled; });
    }

    testing::FakeTapSystem fake;
    std::vector<KeyEvent> events;
    int reenabled = 0;
    std::shared_ptr<testing::RecordingLogSink> sink_ = std::make_shared<testing::RecordingLogSink>();

private:
    std::shared_ptr<LogSink> previousSink_;
};

RawEvent keyDownA(int64_t userData = 0) {
    RawEvent raw;
    raw.type = EventDecoder::keyDown;
    raw.keyCode = 0x00;
    raw.timestamp = 5;
    raw.userData = userData;
    return raw;
}

TEST_F(EventTapTest, StartMakesOneListeningSessionTapAndIsIdempotent) {
    auto tap = makeTap();
    EXPECT_FALSE(tap->isRunning());
    EXPECT_EQ(tap->start(), TapStatus::running);
    EXPECT_EQ(tap->start(), TapStatus::running);
    EXPECT_TRUE(tap->isRunning());

    ASSERT_EQ(fake.creations.size(), 1u);
    const auto& c = fake.creations[0].request;
    EXPECT_EQ(c.location, TapLocation::session);
    EXPECT_EQ(c.placement, TapPlacement::headInsert);
    EXPECT_EQ(c.options, TapOptions::listenOnly);
    EXPECT_EQ(c.eventMask, 0x10000005C00u);  // key down, key up, flags changed, system-defined, lent keycodes
    EXPECT_EQ(*fake.journal, (Journal{"create 1", "enable 1"}));
}

TEST_F(EventTapTest, StopTakesTheTapDownOnceAndStartMakesANewOne) {
    auto tap = makeTap();
    tap->stop();  // not running: nothing to do
    EXPECT_TRUE(fake.journal->empty());

    ASSERT_EQ(tap->start(), TapStatus::running);
    tap->stop();
    tap->stop();
    EXPECT_FALSE(tap->isRunning());
    EXPECT_EQ(*fake.journal, (Journal{"create 1", "enable 1", "disable 1", "destroy 1"}));

    fake.journal->clear();
    EXPECT_EQ(tap->start(), TapStatus::running);
    tap.reset();  // destroying a running tap stops it
    EXPECT_EQ(*fake.journal, (Journal{"create 2", "enable 2", "disable 2", "destroy 2"}));
}

TEST_F(EventTapTest, TrustComesFirst) {
    auto tap = makeTap();
    fake.trusted = false;
    EXPECT_EQ(tap->start(), TapStatus::notTrusted);
    EXPECT_TRUE(fake.creations.empty());
    EXPECT_FALSE(tap->isRunning());

    // Even a running tap answers notTrusted once trust is gone; stopping it is the shell's call.
    fake.trusted = true;
    ASSERT_EQ(tap->start(), TapStatus::running);
    fake.trusted = false;
    EXPECT_EQ(tap->start(), TapStatus::notTrusted);
    EXPECT_TRUE(tap->isRunning());
}

TEST_F(EventTapTest, RefusedCreationHoldsNothingAndTheNextStartTriesAgain) {
    auto tap = makeTap();
    fake.refuseCreation = true;
    EXPECT_EQ(tap->start(), TapStatus::failedToCreate);
    EXPECT_FALSE(tap->isRunning());
    tap->stop();
    EXPECT_TRUE(fake.journal->empty());

    fake.refuseCreation = false;
    EXPECT_EQ(tap->start(), TapStatus::running);
    EXPECT_EQ(fake.creations.size(), 2u);
}

TEST_F(EventTapTest, ListenerHandsDecodedEventsOnAndPassesEveryEvent) {
    auto tap = makeTap();
    ASSERT_EQ(tap->start(), TapStatus::running);

    EXPECT_EQ(fake.deliver(keyDownA()), TapVerdict::pass);
    EXPECT_EQ(fake.deliver(keyDownA(SyntheticEvents::marker)), TapVerdict::pass);
    RawEvent unknown = keyDownA();
    unknown.keyCode = 0xFF;
    EXPECT_EQ(fake.deliver(unknown), TapVerdict::pass);

    EXPECT_EQ(events, (std::vector<KeyEvent>{KeyDown{KeyID::keyA, false, 0, 5}}));
    // A listener whose handler is gone still lets events through.
    EXPECT_EQ(EventTap::listenerFor({})(keyDownA()), TapVerdict::pass);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_TRUE(sink_->records.empty());  // dropped events leave no message
}

TEST_F(EventTapTest, DisabledTapIsEnabledAgainCountedAndLogged) {
    auto tap = makeTap();
    ASSERT_EQ(tap->start(), TapStatus::running);
    fake.journal->clear();

    EXPECT_EQ(fake.deliver(TapDisabled{TapDisabledReason::timeout}), TapVerdict::pass);
    fake.deliver(TapDisabled{TapDisabledReason::userInput});

    EXPECT_EQ(*fake.journal, (Journal{"enable 1", "enable 1"}));
    EXPECT_EQ(tap->handler().reenableCount, 2);
    EXPECT_EQ(reenabled, 2);
    EXPECT_TRUE(tap->isRunning());
    const std::string subsystem(Brand::bundleIdentifier);
    EXPECT_EQ(sink_->records,
              (std::vector<LogRecord>{
                  {subsystem, "tap", LogLevel::notice, "event tap re-enabled after timeout (1 so far)"},
                  {subsystem, "tap", LogLevel::notice, "event tap re-enabled after user input (2 so far)"},
              }));
}

TEST_F(EventTapTest, DisabledNoticeWithoutAPortStillResetsTheOwner) {
    auto tap = makeTap();
    ASSERT_EQ(tap->start(), TapStatus::running);
    const TapListener listener = fake.creations.back().listener;
    tap->stop();
    fake.journal->clear();

    // A notice that was already queued when the tap went down.
    listener(TapDisabled{TapDisabledReason::timeout});
    EXPECT_EQ(reenabled, 1);
    EXPECT_EQ(tap->handler().reenableCount, 0);
    EXPECT_TRUE(fake.journal->empty());
    EXPECT_TRUE(sink_->records.empty());
}

TEST_F(EventTapTest, KeyHandlerMayDropTheTapItIsCalledFrom) {
    std::unique_ptr<EventTap> tap;
    int seen = 0;
    tap = std::make_unique<EventTap>(
        fake.system(),
        [&](const KeyEvent&) {
            ++seen;
            tap.reset();
        },
        [] {});
    ASSERT_EQ(tap->start(), TapStatus::running);
    EXPECT_EQ(fake.deliver(keyDownA()), TapVerdict::pass);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(tap, nullptr);
    EXPECT_EQ(fake.journal->back(), "destroy 1");
}

#ifndef NDEBUG
TEST_F(EventTapTest, EventsOffTheMainThreadAreAProgrammingError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto tap = makeTap();
            tap->start();
            std::thread other([&] { fake.deliver(keyDownA()); });
            other.join();
        },
        "");
}
#endif

}  // namespace
}  // namespace orvanta
