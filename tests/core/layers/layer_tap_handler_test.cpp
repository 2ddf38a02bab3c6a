#include "core/layers/layer_tap_handler.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/keys/synthetic_events.h"
#include "core/log/log.h"
#include "support/fake_layer_tap_services.h"
#include "support/fake_tap_system.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

using Side = TriggerPart::Side;

constexpr uint64_t leftCommandFlags = 0x100000 | 0x8;
constexpr uint16_t codeA = 0;
constexpr uint16_t codeS = 1;
constexpr uint64_t second = 1'000'000'000;
constexpr TapVerdict pass = TapVerdict::pass;
constexpr TapVerdict take = TapVerdict::take;

const UUID layer = *UUID::parse("AAAAAAAA-0000-4000-8000-000000000001");

struct LayerRun {
    UUID layer;
    KeyID key;
    uint64_t timestamp;
    bool operator==(const LayerRun&) const = default;
};

// A handler for one layer on command (a quarter second's delay) taking A and S, with command held since
// t = 10 s.
class LayerTapHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        handler = LayerTapHandler::make(
            [this](const UUID& id, KeyID key, uint64_t at) {
                runs.push_back({id, key, at});
            },
            [this] { ++reenabledCalls; }, services);
        const std::vector<LayerRoute> routes{
            {layer, LayerTrigger({{TriggerModifier::command, Side::either}}), 0.25, {codeA, codeS}}};
        handler->replaceGate(routes);
        services->clock = 10 * second;
        EXPECT_EQ(send(12, leftCommandFlags), pass);
    }

    // Hands one event of the given type to the handler at the fake clock's time; answers whether the
    // handler let it through.
    TapVerdict send(uint32_t type, uint64_t flags, uint16_t code = 0, int64_t userData = 0) {
        const RawEvent event{.type = type,
                             .keyCode = code,
                             .flags = flags,
                             .timestamp = services->clock,
                             .userData = userData};
        return handler->handle(event);
    }

    std::shared_ptr<testing::FakeLayerTapServices> services =
        std::make_shared<testing::FakeLayerTapServices>();
    std::shared_ptr<LayerTapHandler> handler;
    std::vector<LayerRun> runs;
    int reenabledCalls = 0;
};

TEST_F(LayerTapHandlerTest, TakenKeyRunsOnTheMainQueueWithItsOwnTimeStamp) {
    services->clock = 11 * second;
    EXPECT_EQ(send(10, leftCommandFlags, codeA), take);
    EXPECT_TRUE(runs.empty());
    services->clock = 12 * second;
    EXPECT_EQ(send(11, leftCommandFlags, codeA), take);
    services->drain();
    EXPECT_EQ(runs, (std::vector<LayerRun>{{layer, KeyID::keyA, 11 * second}}));
    // Keys no layer takes, and our own events, go through untouched.
    EXPECT_EQ(send(10, 0, 2), pass);
    EXPECT_EQ(send(10, leftCommandFlags, codeA, SyntheticEvents::marker), pass);
    services->drain();
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(LayerTapHandlerTest, KeysPassWhileTheMainQueueIsLateByMoreThanASecond) {
    services->clock = 11 * second;
    ASSERT_EQ(send(10, leftCommandFlags, codeA), take);

    // Exactly one second owed is not late yet.
    services->clock = 12 * second;
    EXPECT_EQ(send(10, leftCommandFlags, codeS), take);
    EXPECT_EQ(handler->keysPassedWhileLate(), 0);

    services->clock = 12 * second + 1;
    EXPECT_EQ(send(10, leftCommandFlags, codeA), pass);
    EXPECT_EQ(handler->keysPassedWhileLate(), 1);
    // The key it let through was released in the gate, so its key up reaches the application too.
    EXPECT_EQ(send(11, leftCommandFlags, codeA), pass);

    // Once the main queue has served every hand-off, keys are taken again and the count clears.
    services->drain();
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(handler->keysPassedWhileLate(), 0);
    services->clock = 13 * second;
    EXPECT_EQ(send(10, leftCommandFlags, codeA), take);
}

TEST_F(LayerTapHandlerTest, PassedCountClearsOnlyOnceEveryHandOffHasRun) {
    services->clock = 11 * second;
    send(10, leftCommandFlags, codeA);
    services->clock = 11 * second + second / 2;
    send(10, leftCommandFlags, codeS);
    services->clock = 13 * second;
    send(10, leftCommandFlags, codeA);
    ASSERT_EQ(handler->keysPassedWhileLate(), 1);

    // Serve only the first hand-off; one is still owed.
    auto queued = services->takeQueued();
    queued[0]();
    EXPECT_EQ(handler->keysPassedWhileLate(), 1);
    queued[1]();
    EXPECT_EQ(handler->keysPassedWhileLate(), 0);
}

TEST_F(LayerTapHandlerTest, DisabledNoticeReenablesResetsTheGateAndLogs) {
    auto sink = std::make_shared<testing::RecordingLogSink>();
    auto previous = Logging::installSink(sink);
    auto port = std::make_shared<testing::FakeTapPort>();
    handler->setPort(port);

    services->clock = 11 * second;
    send(10, leftCommandFlags, codeA);
    EXPECT_EQ(handler->handle(TapDisabled{TapDisabledReason::timeout}), TapVerdict::pass);
    EXPECT_EQ(handler->handle(TapDisabled{TapDisabledReason::userInput}), TapVerdict::pass);
    Logging::installSink(previous);

    EXPECT_EQ(port->enables, (std::vector<bool>{true, true}));
    EXPECT_EQ(handler->reenables(), 2);
    ASSERT_EQ(sink->records.size(), 2u);
    EXPECT_EQ(sink->records[0].category, "layers");
    EXPECT_EQ(sink->records[0].level, LogLevel::notice);
    EXPECT_EQ(sink->records[0].message, "layer tap re-enabled after timeout (1 so far)");
    EXPECT_EQ(sink->records[1].message, "layer tap re-enabled after user input (2 so far)");

    services->drain();
    EXPECT_EQ(reenabledCalls, 2);
    // Taken keys stay taken; the hold is forgotten, so a key down now starts it anew and is too early.
    EXPECT_EQ(send(11, leftCommandFlags, codeA), take);
    EXPECT_EQ(send(10, leftCommandFlags, codeS), pass);
}

TEST_F(LayerTapHandlerTest, UpdatingToNoRoutesLetsEveryKeyPass) {
    handler->updateRoutes({});
    EXPECT_EQ(send(10, leftCommandFlags, codeA), pass);
    services->drain();
    EXPECT_TRUE(runs.empty());
}

TEST_F(LayerTapHandlerTest, CallbackDurationsKeepTheLast512Samples) {
    auto fresh = LayerTapHandler::make({}, {}, services);
    EXPECT_EQ(fresh->callbackMicros(), std::nullopt);
    RawEvent key{.type = 10, .keyCode = codeS};
    for (int i = 0; i < 600; ++i)
        fresh->handle(key);
    const auto micros = fresh->callbackMicros();
    ASSERT_TRUE(micros);
    EXPECT_EQ(micros->count, 512);
}

TEST(DurationRing, OverwritesTheOldestSample) {
    DurationRing ring;
    for (int sample = 1; sample <= 600; ++sample)
        ring.record(sample);
    EXPECT_EQ(ring.count, 512);
    EXPECT_EQ(ring.next, 600 - 512);
    // Samples 89 to 600 remain.
    EXPECT_EQ(ring.percentiles(), (Percentiles{512, 344, 575, 600}));
}

}  // namespace
}  // namespace orvanta
