#include "core/layers/layer_trigger.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace orvanta {
namespace {

using Side = TriggerPart::Side;
using M = TriggerModifier;

LayerTrigger trigger(std::vector<TriggerPart> parts) {
    return LayerTrigger(std::move(parts));
}

TEST(TriggerPart, FnAlwaysHasSideEither) {
    EXPECT_EQ(TriggerPart(M::fn, Side::right).side(), Side::either);

    TriggerPart part(M::control, Side::left);
    part.setModifier(M::fn);
    EXPECT_EQ(part.side(), Side::either);
    part.setSide(Side::left);
    EXPECT_EQ(part.side(), Side::either);
    part.setModifier(M::option);
    part.setSide(Side::right);
    EXPECT_EQ(part, TriggerPart(M::option, Side::right));
}

TEST(TriggerPart, Keys) {
    EXPECT_EQ(TriggerPart(M::command, Side::left).keys(), std::vector{KeyID::metaLeft});
    EXPECT_EQ(TriggerPart(M::option, Side::right).keys(), std::vector{KeyID::altRight});
    EXPECT_EQ(TriggerPart(M::shift, Side::either).keys(), (std::vector{KeyID::shiftLeft, KeyID::shiftRight}));
    EXPECT_EQ(TriggerPart(M::fn, Side::either).keys(), std::vector{KeyID::fn});
}

TEST(LayerTrigger, NormalisesOnEveryChange) {
    const LayerTrigger t = trigger({{M::command, Side::either},
                                    {M::control, Side::left},
                                    {M::control, Side::left},
                                    {M::fn, Side::either}});
    const std::vector<TriggerPart> expected{
        {M::fn, Side::either}, {M::control, Side::left}, {M::command, Side::either}};
    EXPECT_EQ(t.parts(), expected);

    // Every part, given backwards, comes out in the full order.
    std::vector<TriggerPart> ordered{{M::fn, Side::either}};
    for (M m : {M::control, M::option, M::shift, M::command}) {
        for (Side s : {Side::left, Side::right, Side::either})
            ordered.push_back({m, s});
    }
    LayerTrigger all;
    all.setParts({ordered.rbegin(), ordered.rend()});
    EXPECT_EQ(all.parts(), ordered);

    // Built in another order, the same trigger is equal and hashes alike.
    const LayerTrigger same =
        trigger({{M::fn, Side::either}, {M::command, Side::either}, {M::control, Side::left}});
    EXPECT_EQ(same, t);
    EXPECT_EQ(std::hash<LayerTrigger>{}(same), std::hash<LayerTrigger>{}(t));
    EXPECT_NE(trigger({{M::control, Side::left}}), trigger({{M::control, Side::either}}));
}

TEST(LayerTrigger, MaskOfHeldKeys) {
    EXPECT_EQ(LayerTrigger::mask({KeyID::controlLeft, KeyID::altRight, KeyID::shiftLeft, KeyID::metaRight}),
              0x001 | 0x008 | 0x010 | 0x080);
    EXPECT_EQ(LayerTrigger::mask(LayerTrigger::modifierKeys), 0x1FF);
    EXPECT_EQ(LayerTrigger::mask({KeyID::keyA, KeyID::capsLock, KeyID::space}), 0);
}

TEST(LayerTrigger, MaskOfEventFlags) {
    const struct {
        uint64_t flags;
        uint16_t mask;
    } cases[] = {
        {0x40000, 0x001},           // general control flag alone counts as the left key
        {0x40000 | 0x2000, 0x002},  // right control device bit
        {0x40000 | 0x2001, 0x003},  // both controls
        {0x800000, 0x100},          // fn
        {0x80000 | 0x40, 0x008},    // right option
        {0x20000 | 0x2 | 0x4, 0x030},
        {0x100000 | 0x8, 0x040},
        {0x100000 | 0x10, 0x080},
        {0x10, 0x080},  // a device bit counts without its general flag
        {0x10000, 0},   // caps lock is no modifier here
        {0x1E207F | 0x800000, 0x1FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerTrigger::maskOfFlags(c.flags), c.mask) << std::hex << c.flags;
}

TEST(LayerTrigger, Matching) {
    const LayerTrigger controlLeft = trigger({{M::control, Side::left}});
    const LayerTrigger controlEither = trigger({{M::control, Side::either}});
    const LayerTrigger fn = trigger({{M::fn, Side::either}});
    const LayerTrigger fnCommandRight = trigger({{M::fn, Side::either}, {M::command, Side::right}});
    const struct {
        const LayerTrigger* trigger;
        uint16_t mask;
        bool matches;
    } cases[] = {
        {&LayerTrigger::hyper(), 0x055, true},
        {&LayerTrigger::hyper(), 0x0FF, true},
        {&LayerTrigger::hyper(), 0x155, false},
        {&LayerTrigger::hyper(), 0x051, false},
        {&controlLeft, 0x001, true},
        {&controlLeft, 0x003, false},
        {&controlLeft, 0x002, false},
        {&controlLeft, 0x000, false},
        {&controlEither, 0x001, true},
        {&controlEither, 0x002, true},
        {&controlEither, 0x003, true},
        {&controlEither, 0x011, false},
        {&fn, 0x100, true},
        {&fn, 0x101, false},
        {&fnCommandRight, 0x180, true},
        {&fnCommandRight, 0x1C0, false},
        {&fnCommandRight, 0x080, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.trigger->matches(c.mask), c.matches) << c.trigger->title() << " " << std::hex << c.mask;
    }
    EXPECT_TRUE(controlLeft.matches(KeySet{KeyID::controlLeft, KeyID::keyA}));
    EXPECT_TRUE(controlEither.matchesFlags(0x40000 | 0x2000));
}

TEST(LayerTrigger, WinnerIsTheMostSpecificMatchEarliestOnTies) {
    const LayerTrigger controlEither = trigger({{M::control, Side::either}});
    const LayerTrigger controlLeft = trigger({{M::control, Side::left}});
    const std::vector<LayerTrigger> list{controlEither, controlLeft, controlLeft};
    EXPECT_EQ(LayerTrigger::winner(list, {KeyID::controlLeft}), 1u);
    EXPECT_EQ(LayerTrigger::winner(list, {KeyID::controlRight}), 0u);
    EXPECT_EQ(LayerTrigger::winner(list, {KeyID::controlLeft, KeyID::controlRight}), 0u);
    EXPECT_EQ(LayerTrigger::winner(list, {KeyID::shiftLeft}), std::nullopt);
    EXPECT_EQ(LayerTrigger::winner({}, {KeyID::controlLeft}), std::nullopt);
    // An empty trigger never wins, even with nothing held.
    const std::vector<LayerTrigger> empty{LayerTrigger()};
    EXPECT_EQ(LayerTrigger::winner(empty, {}), std::nullopt);
}

TEST(LayerTrigger, TitleKeycapsSpecificityAndTyping) {
    const struct {
        LayerTrigger trigger;
        std::string_view title;
        std::vector<std::string_view> caps;
        int specificity;
        bool catchesTyping;
    } cases[] = {
        {LayerTrigger::hyper(), "Hyper (Ctrl+Alt+Shift+Super)", {"Ctrl", "Alt", "Shift", "Super"}, 0, false},
        {LayerTrigger(), "No trigger", {}, 0, false},
        {trigger({{M::control, Side::either}, {M::option, Side::left}}),
         "Ctrl+Left Alt",
         {"Ctrl", "Left Alt"},
         1,
         false},
        {trigger({{M::command, Side::right}, {M::fn, Side::either}}),
         "fn+Right Super",
         {"fn", "Right Super"},
         1,
         false},
        {trigger({{M::shift, Side::left}}), "Left Shift", {"Left Shift"}, 1, true},
        {trigger({{M::shift, Side::left}, {M::shift, Side::right}}),
         "Left Shift+Right Shift",
         {"Left Shift", "Right Shift"},
         2,
         true},
        {trigger({{M::option, Side::either}}), "Alt", {"Alt"}, 0, true},
        {trigger({{M::option, Side::either}, {M::shift, Side::either}}),
         "Alt+Shift",
         {"Alt", "Shift"},
         0,
         true},
        {trigger({{M::option, Side::left}}), "Left Alt", {"Left Alt"}, 1, false},
        {trigger({{M::option, Side::right}, {M::shift, Side::either}}),
         "Right Alt+Shift",
         {"Right Alt", "Shift"},
         1,
         false},
        {trigger({{M::shift, Side::either}, {M::command, Side::either}}),
         "Shift+Super",
         {"Shift", "Super"},
         0,
         false},
        {trigger({{M::fn, Side::either}}), "fn", {"fn"}, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.trigger.title(), c.title);
        std::vector<KeyCapText> caps;
        for (std::string_view cap : c.caps)
            caps.push_back(KeyCapText::text(std::string(cap)));
        EXPECT_EQ(c.trigger.keycaps(), caps) << c.title;
        EXPECT_EQ(c.trigger.specificity(), c.specificity) << c.title;
        EXPECT_EQ(c.trigger.catchesTyping(), c.catchesTyping) << c.title;
    }
}

TEST(LayerTrigger, EmptyTriggerNeverMatches) {
    for (uint16_t mask : {0x000, 0x001, 0x1FF})
        EXPECT_FALSE(LayerTrigger().matches(mask));
}

TEST(LayerTrigger, NamesRoundTrip) {
    for (M m : allTriggerModifiers())
        EXPECT_EQ(triggerModifierFromName(rawValue(m)), m);
    for (Side s : {Side::left, Side::right, Side::either})
        EXPECT_EQ(triggerSideFromName(rawValue(s)), s);
    EXPECT_EQ(triggerModifierFromName("Control"), std::nullopt);
    EXPECT_EQ(triggerSideFromName("both"), std::nullopt);
}

TEST(LayerArming, EqualityAndHashCoverEveryField) {
    const UUID a = *UUID::parse("11111111-2222-4333-8444-555555555555");
    const UUID b = *UUID::parse("11111111-2222-4333-8444-555555555556");
    const LayerArming arming{a, LayerTrigger::hyper(), 0.25};
    std::unordered_set<LayerArming> set{arming,
                                        {b, LayerTrigger::hyper(), 0.25},
                                        {a, trigger({{M::fn, Side::either}}), 0.25},
                                        {a, LayerTrigger::hyper(), 0.5}};
    EXPECT_EQ(set.size(), 4u);
    EXPECT_TRUE(set.contains(LayerArming{a, LayerTrigger::hyper(), 0.25}));
}

}  // namespace
}  // namespace orvanta
