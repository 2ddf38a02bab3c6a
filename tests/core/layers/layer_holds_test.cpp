#include "core/layers/layer_holds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvanta {
namespace {

using Side = TriggerPart::Side;
using M = TriggerModifier;

constexpr uint16_t commandLeft = LayerTrigger::commandLeftBit;
constexpr uint16_t commandRight = LayerTrigger::commandRightBit;
constexpr uint16_t shiftLeft = LayerTrigger::shiftLeftBit;

uint64_t ns(double seconds) {
    return LayerHolds::nanoseconds(seconds);
}

const UUID first = *UUID::parse("00000000-0000-4000-8000-000000000001");
const UUID second = *UUID::parse("00000000-0000-4000-8000-000000000002");

const LayerTrigger commandEither({{M::command, Side::either}});
const LayerTrigger commandShift({{M::command, Side::either}, {M::shift, Side::either}});

TEST(LayerHolds, Nanoseconds) {
    constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
    const struct {
        double seconds;
        uint64_t nanoseconds;
    } cases[] = {
        {0, 0},
        {-0.25, 0},
        {std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {1.0, 1'000'000'000},
        {0.375, 375'000'000},
        {2e10, largest},
        {18446744073.709551616, largest},  // the product is exactly 2^64
        {1e300, largest},
        // Rounded, not cut: these products land a hair below the whole nanosecond.
        {0.3, 300'000'000},
        {0.7 + 0.1, 800'000'000},
        {1.0 / 3.0, 333'333'333},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ns(c.seconds), c.nanoseconds) << c.seconds;
}

// A hold begun at an uptime of weeks, converted to seconds and back, still arms exactly at its delay.
TEST(LayerHolds, DelayBoundaryIsExactAfterSecondsRoundTrip) {
    for (uint64_t start : {uint64_t{10'250'000'000}, uint64_t{1'814'400'123'456'789}}) {
        const double startSeconds = static_cast<double>(start) / 1e9;
        ASSERT_EQ(ns(startSeconds), start);
        for (double delay : {0.25, 0.375, 0.3}) {
            const LayerArming arming{first, commandEither, delay};
            const double boundary = static_cast<double>(start + ns(delay)) / 1e9;

            LayerHolds inTime(std::span(&arming, 1));
            inTime.heldChanged(commandLeft, ns(startSeconds));
            EXPECT_EQ(inTime.keyPressed(ns(boundary)), (LayerHolds::Pressed{0, true}))
                << start << " " << delay;

            LayerHolds early(std::span(&arming, 1));
            early.heldChanged(commandLeft, ns(startSeconds));
            EXPECT_EQ(early.keyPressed(ns(boundary) - 1), (LayerHolds::Pressed{0, false}))
                << start << " " << delay;
        }
    }
}

TEST(LayerHolds, EarlyKeySpoilsTheHoldUntilTheModifiersChange) {
    const LayerArming arming{first, commandShift, 0.25};
    LayerHolds holds(std::span(&arming, 1));
    EXPECT_EQ(holds.keyPressed(ns(1)), std::nullopt);

    holds.heldChanged(commandLeft | shiftLeft, ns(1));
    EXPECT_EQ(holds.keyPressed(ns(1.125)), (LayerHolds::Pressed{0, false}));
    EXPECT_TRUE(holds.holds[0].dirty);
    EXPECT_EQ(holds.keyPressed(ns(3)), (LayerHolds::Pressed{0, false}));

    // The same mask reported again neither re-times nor cleans the hold.
    holds.heldChanged(commandLeft | shiftLeft, ns(4));
    EXPECT_EQ(holds.keyPressed(ns(5)), (LayerHolds::Pressed{0, false}));

    // A change that still matches re-times it.
    holds.heldChanged(commandRight | shiftLeft, ns(6));
    EXPECT_EQ(holds.holds[0].since, ns(6));
    EXPECT_EQ(holds.keyPressed(ns(6.25)), (LayerHolds::Pressed{0, true}));

    // A clean match that changes sides keeps its start.
    holds.heldChanged(commandLeft | commandRight | shiftLeft, ns(7));
    EXPECT_EQ(holds.holds[0].since, ns(6));

    holds.heldChanged(0, ns(8));
    EXPECT_FALSE(holds.holds[0].matched);
    EXPECT_EQ(holds.active, std::nullopt);
}

TEST(LayerHolds, KeyStampedBeforeTheHoldBeganIsNotArmed) {
    const LayerArming arming{first, commandEither, 0};
    LayerHolds holds(std::span(&arming, 1));
    holds.heldChanged(commandLeft, ns(2));
    EXPECT_EQ(holds.keyPressed(ns(1.5)), (LayerHolds::Pressed{0, false}));
}

TEST(LayerHolds, UpdateKeepsUnchangedHoldsAndSpoilsNewOnesAlreadyHeld) {
    const std::vector<LayerArming> before{{first, commandEither, 0.25}};
    LayerHolds holds(before);
    holds.heldChanged(commandLeft, ns(1));

    // The same layer moved behind a new one whose trigger is already held.
    const std::vector<LayerArming> after{{second, commandEither, 0.25}, {first, commandEither, 0.5}};
    holds.update(after);
    EXPECT_EQ(holds.held, commandLeft);
    EXPECT_TRUE(holds.holds[0].matched);
    EXPECT_TRUE(holds.holds[0].dirty);
    EXPECT_EQ(holds.holds[0].since, 0u);
    EXPECT_EQ(holds.holds[1].since, ns(1));
    EXPECT_FALSE(holds.holds[1].dirty);
    EXPECT_EQ(holds.holds[1].delayNs, ns(0.5));
    // The winner is chosen anew in the new list: the first of the two equally specific holds.
    EXPECT_EQ(holds.keyPressed(ns(2)), (LayerHolds::Pressed{0, false}));

    // A layer whose trigger changed starts over.
    const std::vector<LayerArming> changed{{first, commandShift, 0.25}};
    holds.update(changed);
    EXPECT_FALSE(holds.holds[0].matched);
    EXPECT_EQ(holds.active, std::nullopt);
}

TEST(LayerHolds, UpdateNeverLeavesTheWinnerPointingPastTheList) {
    const std::vector<LayerArming> two{{first, commandShift, 0}, {second, commandEither, 0}};
    LayerHolds holds(two);
    holds.heldChanged(commandLeft, ns(1));
    ASSERT_EQ(holds.active, 1u);

    const std::vector<LayerArming> one{{first, commandShift, 0}};
    holds.update(one);
    EXPECT_EQ(holds.active, std::nullopt);
    EXPECT_EQ(holds.keyPressed(ns(2)), std::nullopt);
}

TEST(LayerHolds, ResetForgetsEveryHold) {
    const LayerArming arming{first, commandEither, 0};
    LayerHolds holds(std::span(&arming, 1));
    holds.heldChanged(commandLeft, ns(1));
    holds.reset();
    EXPECT_EQ(holds, LayerHolds(std::span(&arming, 1)));
}

}  // namespace
}  // namespace orvanta
