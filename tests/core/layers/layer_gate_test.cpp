#include "core/layers/layer_gate.h"

#include <gtest/gtest.h>

#include "core/keys/synthetic_events.h"

namespace orvanta {
namespace {

using Side = TriggerPart::Side;
using M = TriggerModifier;

constexpr uint64_t leftCommandFlags = 0x100000 | 0x8;
constexpr uint64_t rightCommandFlags = 0x100000 | 0x10;
constexpr uint64_t fnFlag = 0x800000;
constexpr uint16_t codeA = 0;  // KeyA
constexpr uint16_t codeS = 1;  // KeyS
constexpr uint16_t codeLeftArrow = 123;

uint64_t ns(double seconds) {
    return LayerHolds::nanoseconds(seconds);
}

const UUID layerA = *UUID::parse("AAAAAAAA-0000-4000-8000-000000000001");
const UUID layerB = *UUID::parse("BBBBBBBB-0000-4000-8000-000000000002");

RawEvent flags(uint64_t flags, uint64_t at) {
    return {.type = 12, .flags = flags, .timestamp = at};
}
RawEvent down(uint16_t code, uint64_t flags, uint64_t at, bool repeat = false) {
    return {.type = 10, .keyCode = code, .flags = flags, .isRepeat = repeat, .timestamp = at};
}
RawEvent up(uint16_t code, uint64_t at) {
    return {.type = 11, .keyCode = code, .timestamp = at};
}

const GateDecision pass = GateDecision::pass();
const GateDecision swallow = GateDecision::swallow();

// One layer on command (either side), a quarter second's delay, taking the A key.
class CommandLayer : public ::testing::Test {
protected:
    std::vector<LayerRoute> routes{{layerA, LayerTrigger({{M::command, Side::either}}), 0.25, {codeA}}};
    LayerGate gate{routes, SyntheticEvents::marker};
};

TEST_F(CommandLayer, KeyAtTheDelayRunsAndItsKeyUpIsSwallowed) {
    EXPECT_EQ(gate.decide(flags(leftCommandFlags, ns(10))), pass);
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(10.25))), GateDecision::run(layerA, KeyID::keyA));
    EXPECT_EQ(gate.swallowed(), std::set<uint16_t>{codeA});
    EXPECT_EQ(gate.decide(up(codeA, ns(10.375))), swallow);
    EXPECT_TRUE(gate.swallowed().empty());
    EXPECT_EQ(gate.decide(up(codeA, ns(10.5))), pass);
}

TEST_F(CommandLayer, EarlyKeySpoilsTheHoldUntilCommandIsPressedAgain) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(10.125))), pass);
    EXPECT_EQ(gate.decide(up(codeA, ns(10.1875))), pass);
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(10.5))), pass);

    gate.decide(flags(0, ns(11)));
    gate.decide(flags(leftCommandFlags, ns(12)));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(12.25))), GateDecision::run(layerA, KeyID::keyA));
}

TEST_F(CommandLayer, AnyKeyBeforeTheDelaySpoilsButAnUnassignedKeyAfterItDoesNot) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    EXPECT_EQ(gate.decide(down(codeS, leftCommandFlags, ns(10.125))), pass);
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(10.5))), pass);

    gate.decide(flags(rightCommandFlags, ns(11)));
    EXPECT_EQ(gate.decide(down(codeS, rightCommandFlags, ns(11.25))), pass);
    EXPECT_EQ(gate.decide(down(codeA, rightCommandFlags, ns(11.375))),
              GateDecision::run(layerA, KeyID::keyA));
}

TEST_F(CommandLayer, ModifierKeyDownsNeitherRunNorSpoil) {
    routes[0].keyCodes = {codeA, 55, 179};
    gate.update(routes);
    gate.decide(flags(leftCommandFlags, ns(10)));
    for (uint16_t code : {54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 179}) {
        EXPECT_EQ(gate.decide(down(code, leftCommandFlags, ns(10.125))), pass) << code;
    }
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(10.25))), GateDecision::run(layerA, KeyID::keyA));
}

TEST_F(CommandLayer, RepeatsOfATakenKeyAreSwallowedAndKeepItsRecordFresh) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    EXPECT_EQ(gate.decide(down(codeS, leftCommandFlags, ns(10.5), true)), pass);
    gate.decide(down(codeA, leftCommandFlags, ns(10.5)));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(14), true)), swallow);
    // Seven seconds after the key down but three after the last repeat: still the taken key's key up.
    EXPECT_EQ(gate.decide(up(codeA, ns(17.5))), swallow);
    // A repeat never runs anything, even under an armed trigger.
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(18), true)), pass);
}

TEST_F(CommandLayer, KeyUpOfATakenKeyGoesStaleAfterFiveSeconds) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    gate.decide(down(codeA, leftCommandFlags, ns(10.5)));
    EXPECT_EQ(gate.decide(up(codeA, ns(15.5))), swallow);

    gate.decide(down(codeA, leftCommandFlags, ns(20)));
    EXPECT_EQ(gate.decide(up(codeA, ns(25) + 1)), pass);
    EXPECT_TRUE(gate.swallowed().empty());

    // A key up stamped before its key down still belongs to it.
    gate.decide(down(codeA, leftCommandFlags, ns(30)));
    EXPECT_EQ(gate.decide(up(codeA, ns(29.5))), swallow);
}

TEST_F(CommandLayer, OurOwnEventsAlwaysPassAndChangeNothing) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    RawEvent own = down(codeA, leftCommandFlags, ns(10.5));
    own.userData = SyntheticEvents::marker;
    EXPECT_EQ(gate.decide(own), pass);
    EXPECT_TRUE(gate.swallowed().empty());

    RawEvent ownFlags = flags(0, ns(10.75));
    ownFlags.userData = SyntheticEvents::marker;
    gate.decide(ownFlags);
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(11))), GateDecision::run(layerA, KeyID::keyA));
}

TEST_F(CommandLayer, FreshKeyDownEndsAnOldRecordAndOtherTypesPass) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    gate.decide(down(codeA, leftCommandFlags, ns(10.5)));
    gate.decide(flags(0, ns(10.75)));
    // Pressed again without the trigger: it passes, and so must its key up.
    EXPECT_EQ(gate.decide(down(codeA, 0, ns(11))), pass);
    EXPECT_EQ(gate.decide(up(codeA, ns(11.25))), pass);
    EXPECT_EQ(gate.decide(RawEvent{.type = 14, .timestamp = ns(12)}), pass);
    // A code that names no key passes.
    gate.decide(flags(leftCommandFlags, ns(13)));
    EXPECT_EQ(gate.decide(down(0x7F, leftCommandFlags, ns(14))), pass);
}

TEST(LayerGate, FnCountsOnAKeyDownOnlyAfterAFlagsChangeReportedIt) {
    const std::vector<LayerRoute> routes{
        {layerA, LayerTrigger({{M::fn, Side::either}}), 0, {codeLeftArrow, 160}}};
    LayerGate gate(routes, SyntheticEvents::marker);
    // The arrow carries the fn flag by itself.
    EXPECT_EQ(gate.decide(down(codeLeftArrow, fnFlag, ns(1))), pass);
    gate.decide(up(codeLeftArrow, ns(1.125)));

    gate.decide(flags(fnFlag, ns(2)));
    EXPECT_EQ(gate.decide(down(codeLeftArrow, fnFlag, ns(2.25))),
              GateDecision::run(layerA, KeyID::arrowLeft));
    // An alias code finds its key.
    EXPECT_EQ(gate.decide(down(160, fnFlag, ns(2.5))), GateDecision::run(layerA, KeyID::f3));
}

TEST(LayerGate, MostSpecificTriggerWins) {
    const std::vector<LayerRoute> routes{
        {layerA, LayerTrigger({{M::command, Side::either}}), 0, {codeA}},
        {layerB, LayerTrigger({{M::command, Side::left}}), 0, {codeA}},
    };
    LayerGate gate(routes, SyntheticEvents::marker);
    gate.decide(flags(leftCommandFlags, ns(1)));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(1.5))), GateDecision::run(layerB, KeyID::keyA));
    gate.decide(flags(leftCommandFlags | rightCommandFlags, ns(2)));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags | rightCommandFlags, ns(2.5))),
              GateDecision::run(layerA, KeyID::keyA));
}

TEST_F(CommandLayer, UpdateKeepsArmedHoldsAndTakenKeysResetKeepsTakenKeys) {
    gate.decide(flags(leftCommandFlags, ns(10)));
    gate.decide(down(codeA, leftCommandFlags, ns(10.5)));

    routes.push_back({layerB, LayerTrigger({{M::command, Side::left}}), 0, {codeS}});
    gate.update(routes);
    // The new, more specific layer was already held when it came: it starts spoiled.
    EXPECT_EQ(gate.decide(down(codeS, leftCommandFlags, ns(11))), pass);
    EXPECT_EQ(gate.decide(up(codeA, ns(11.25))), swallow);

    gate.update(std::vector<LayerRoute>(routes.begin(), routes.begin() + 1));
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(11.5))), GateDecision::run(layerA, KeyID::keyA));

    gate.reset();
    EXPECT_EQ(gate.swallowed(), std::set<uint16_t>{codeA});
    EXPECT_EQ(gate.decide(up(codeA, ns(11.75))), swallow);
    // The holds are forgotten: the next key down starts command's hold anew and, being too early for
    // it, spoils it.
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(12))), pass);
    EXPECT_EQ(gate.decide(down(codeA, leftCommandFlags, ns(13))), pass);
}

TEST_F(CommandLayer, DecodedEvents) {
    EXPECT_EQ(gate.decide(KeyEvent{FlagsChanged{KeyID::metaLeft, leftCommandFlags, ns(10)}}), pass);
    EXPECT_EQ(gate.decide(KeyEvent{KeyDown{KeyID::keyA, false, leftCommandFlags, ns(10.25)}}),
              GateDecision::run(layerA, KeyID::keyA));
    EXPECT_EQ(gate.decide(KeyEvent{KeyDown{KeyID::keyA, true, leftCommandFlags, ns(10.375)}}), swallow);
    EXPECT_EQ(gate.decide(KeyEvent{KeyUp{KeyID::keyA, leftCommandFlags, ns(10.5)}}), swallow);
    EXPECT_EQ(gate.decide(KeyEvent{KeyDown{KeyID::touchID, false, leftCommandFlags, ns(11)}}), pass);
    EXPECT_EQ(gate.decide(KeyEvent{MediaKeyEvent{MediaKey::play, true, ns(11)}}), pass);
    // The key without a code did not spoil the hold.
    EXPECT_EQ(gate.decide(KeyEvent{KeyDown{KeyID::keyA, false, leftCommandFlags, ns(11.25)}}),
              GateDecision::run(layerA, KeyID::keyA));
}

}  // namespace
}  // namespace orvanta
