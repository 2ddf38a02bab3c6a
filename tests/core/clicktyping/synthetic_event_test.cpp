#include "core/clicktyping/synthetic_event.h"

#include <gtest/gtest.h>

#include "key_post_printing.h"

namespace orvanta {
namespace {

TEST(SyntheticKeys, ImpliedFlags) {
    const struct {
        uint16_t code;
        uint64_t flags;
    } cases[] = {
        {123, 0xA00000},                     // arrow: secondary fn and numeric pad
        {114, 0xC00000},                     // help
        {0, 0},                              // a letter
        {*macKeyCode(KeyID::backspace), 0},  // backspace carries no fn; forward delete does
        {*macKeyCode(KeyID::forwardDelete), 0x800000},
        {*macKeyCode(KeyID::f1), 0x800000},
        {*macKeyCode(KeyID::f19), 0x800000},
        {*macKeyCode(KeyID::numpadClear), 0xA00000},  // the keypad's clear key carries fn too
        {*macKeyCode(KeyID::numpad0), 0x200000},
        {*macKeyCode(KeyID::numpadComma), 0x200000},
        {*macKeyCode(KeyID::numpadEnter), 0x200000},
        {160, 0x800000},  // printed functions of the top row
        {178, 0x800000},
        {131, 0x800000},
        {179, 0},  // fn's alternative code is not among them
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyntheticKeys::impliedFlags(c.code), c.flags) << c.code;
}

TEST(SyntheticKeys, KeyRequestGivesOneMarkedEventWithImpliedFlagsAdded) {
    EXPECT_EQ(SyntheticKeys::events(KeyCodePost{.code = 0, .isDown = true, .flags = 0x100000}),
              (std::vector<SyntheticEvent>{SyntheticKeyEvent{
                  .code = 0, .isDown = true, .flags = 0x100000, .userData = SyntheticEvents::marker}}));
    EXPECT_EQ(
        SyntheticKeys::events(KeyCodePost{.code = 123, .isDown = false, .isRepeat = true, .flags = 0x20002}),
        (std::vector<SyntheticEvent>{SyntheticKeyEvent{.code = 123,
                                                       .isDown = false,
                                                       .isRepeat = true,
                                                       .flags = 0xA20002,
                                                       .userData = SyntheticEvents::marker}}));
}

TEST(SyntheticKeys, MediaRequestIsMarkedAndCapsLockToggleHasNoEvent) {
    EXPECT_EQ(SyntheticKeys::events(MediaKeyPost{.key = MediaKey::mute, .isDown = true}),
              (std::vector<SyntheticEvent>{SyntheticMediaEvent{
                  .key = MediaKey::mute, .isDown = true, .userData = SyntheticEvents::marker}}));
    EXPECT_TRUE(SyntheticKeys::events(CapsLockToggle{}).empty());
}

}  // namespace
}  // namespace orvanta
