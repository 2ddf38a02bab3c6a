#include "input/layertap/layer_grabs.h"

#include <gtest/gtest.h>

#include "core/keys/key_event.h"

namespace orvanta {
namespace {

std::vector<uint8_t> fakeKeycode(KeyID key) {
    if (key == KeyID::keyK)
        return {45};
    if (key == KeyID::f13)
        return {191, 107};  // F13 and Print Screen
    return {};
}

LayerRoute route(std::vector<TriggerPart> parts, std::set<uint16_t> codes = {40}) {
    return LayerRoute{UUID{}, LayerTrigger(std::move(parts)), 0, std::move(codes)};
}

TEST(LayerGrabs, EveryModifierStateThatMaySatisfyTheTriggerWithTheLockVariants) {
    ModifierMasks masks;
    masks.optionRight = 0x80;  // AltGr on Mod5
    using Side = TriggerPart::Side;
    const struct {
        const char* name;
        LayerRoute route;
        std::set<uint16_t> states;  // without lock variants
    } cases[] = {
        {"control either", route({{TriggerModifier::control, Side::either}}), {0x04}},
        {"option either", route({{TriggerModifier::option, Side::either}}), {0x08, 0x80, 0x88}},
        {"right option", route({{TriggerModifier::option, Side::right}}), {0x80}},
        {"control + left option",
         route({{TriggerModifier::control, Side::either}, {TriggerModifier::option, Side::left}}),
         {0x0C}},
        {"fn cannot be grabbed", route({{TriggerModifier::fn, Side::either}}), {}},
        {"a key X never sees", route({{TriggerModifier::control, Side::either}}, {0x7F}), {}},
    };
    for (const auto& c : cases) {
        const std::vector<LayerRoute> routes{c.route};
        const std::vector<KeyGrab> grabs = LayerGrabs::forRoutes(routes, masks, fakeKeycode);
        std::set<KeyGrab> expected;
        for (uint16_t state : c.states)
            for (uint16_t lock : {0, 0x02, 0x10, 0x12})
                expected.insert({45, static_cast<uint16_t>(state | lock)});
        EXPECT_EQ(std::set<KeyGrab>(grabs.begin(), grabs.end()), expected) << c.name;
        EXPECT_EQ(grabs.size(), expected.size()) << c.name << ": no repeats";
    }
}

TEST(LayerGrabs, AKeyWithSeveralKeycodesIsGrabbedOnEach) {
    const std::vector<LayerRoute> routes{
        route({{TriggerModifier::control, TriggerPart::Side::either}}, {0x69})};
    std::set<uint8_t> keycodes;
    for (const KeyGrab& grab : LayerGrabs::forRoutes(routes, ModifierMasks{}, fakeKeycode))
        keycodes.insert(grab.xKeycode);
    EXPECT_EQ(keycodes, (std::set<uint8_t>{107, 191}));
}

TEST(LayerGrabs, FlagsTakeSidesFromTheListenerOnlyWhereItAgrees) {
    ModifierMasks masks;
    masks.optionRight = 0x80;
    const uint64_t rightControl = EventFlags::control | DeviceModifierBits::rightControl;
    const uint64_t leftOption = EventFlags::option | DeviceModifierBits::leftOption;
    const uint64_t rightOption = EventFlags::option | DeviceModifierBits::rightOption;
    const struct {
        const char* name;
        uint16_t state;
        HeldModifiers listener;
        HeldModifiers expected;
    } cases[] = {
        {"agrees: side and time from the listener", 0x04, {rightControl, 100}, {rightControl, 100}},
        {"listener behind: generic flag, counted from now", 0x04, {0, 100}, {EventFlags::control, 999}},
        {"listener stale: dropped", 0x00, {rightControl, 100}, {0, 999}},
        {"AltGr's own bit tells the side", 0x80, {leftOption, 100}, {rightOption, 999}},
        {"left Alt agrees", 0x08, {leftOption, 100}, {leftOption, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerGrabs::flagsFor(c.state, masks, c.listener, 999), c.expected) << c.name;
}

TEST(LayerGrabs, AKeyThatShiftsToLevelThreeCountsAsTheRightOption) {
    // Right Alt is Alt on Mod1 like the left one, and another key (as xdotool reaches level three, or
    // Caps Lock with lv3:caps_switch) shifts to level three on Mod5.
    ModifierMasks masks;
    masks.levelThree = 0x80;
    using Side = TriggerPart::Side;
    const auto states = [&](Side side) {
        const std::vector<LayerRoute> routes{route({{TriggerModifier::option, side}})};
        std::set<uint16_t> found;
        for (const KeyGrab& grab : LayerGrabs::forRoutes(routes, masks, fakeKeycode))
            if ((grab.modifiers & 0x12) == 0)
                found.insert(grab.modifiers);
        return found;
    };
    EXPECT_EQ(states(Side::right), (std::set<uint16_t>{0x08, 0x80, 0x88}));
    EXPECT_EQ(states(Side::left), (std::set<uint16_t>{0x08}));
    EXPECT_EQ(states(Side::either), (std::set<uint16_t>{0x08, 0x80, 0x88}));

    const uint64_t leftOption = EventFlags::option | DeviceModifierBits::leftOption;
    const uint64_t rightOption = EventFlags::option | DeviceModifierBits::rightOption;
    EXPECT_EQ(LayerGrabs::flagsFor(0x80, masks, {rightOption, 100}, 999), (HeldModifiers{rightOption, 100}));
    EXPECT_EQ(LayerGrabs::flagsFor(0x80, masks, {0, 100}, 999), (HeldModifiers{rightOption, 999}));
    EXPECT_EQ(LayerGrabs::flagsFor(0x88, masks, {leftOption | rightOption, 100}, 999),
              (HeldModifiers{leftOption | rightOption, 100}));
    // Where AltGr itself is the level-three key, nothing changes.
    masks.optionRight = 0x80;
    EXPECT_EQ(states(Side::right), (std::set<uint16_t>{0x80}));
}

}  // namespace
}  // namespace orvanta
