#include <gtest/gtest.h>

#include "audio/mapping/key_sound_map.h"

namespace orvanta {
namespace {

const PanTable pans{{KeyID::keyA, -0.5f},       {KeyID::enter, 0.6f}, {KeyID::space, 0.01f},
                    {KeyID::numpadEnter, 0.7f}, {KeyID::f12, 0.4f},   {KeyID::shiftRight, 0.55f}};

std::optional<KeySound> soundOf(const KeyEvent& event, TypingVisibility typing = TypingVisibility::shown) {
    return KeySoundMap::sound(event, pans, typing);
}

TEST(KeySoundMap, StrokesFromEvents) {
    using S = KeyStroke;
    using V = KeySoundVariant;
    const struct {
        const char* name;
        KeyEvent event;
        std::optional<KeySound> sound;
    } cases[] = {
        {"press", KeyDown{KeyID::keyA}, KeySound{S::down, V::normal, -0.5f}},
        {"repeat", KeyDown{KeyID::keyA, true}, std::nullopt},
        {"release", KeyUp{KeyID::keyA}, KeySound{S::up, V::normal, -0.5f}},
        {"right shift down", FlagsChanged{KeyID::shiftRight, 0x20104}, KeySound{S::down, V::normal, 0.55f}},
        {"right shift up", FlagsChanged{KeyID::shiftRight, 0x100}, KeySound{S::up, V::normal, 0.55f}},
        {"left shift bit only", FlagsChanged{KeyID::shiftRight, 0x20102}, KeySound{S::up, V::normal, 0.55f}},
        {"caps on", FlagsChanged{KeyID::capsLock, 0x10100}, KeySound{S::down, V::normal, 0}},
        {"caps off", FlagsChanged{KeyID::capsLock, 0x100}, KeySound{S::down, V::normal, 0}},
        {"fn down", FlagsChanged{KeyID::fn, 0x800100}, KeySound{S::down, V::normal, 0}},
        {"fn up", FlagsChanged{KeyID::fn, 0x100}, KeySound{S::up, V::normal, 0}},
        {"flags without key", FlagsChanged{std::nullopt, 0x20000}, std::nullopt},
        {"other key in flags", FlagsChanged{KeyID::keyA, 0x20000}, std::nullopt},
        {"volume up pressed", MediaKeyEvent{MediaKey::soundUp, true}, KeySound{S::down, V::normal, 0.4f}},
        {"volume up released", MediaKeyEvent{MediaKey::soundUp, false}, KeySound{S::up, V::normal, 0.4f}},
        {"illumination has no key", MediaKeyEvent{MediaKey::illuminationUp, true}, std::nullopt},
        {"touch id", KeyDown{KeyID::touchID}, std::nullopt},
        {"return", KeyDown{KeyID::enter}, KeySound{S::down, V::enter, 0.6f}},
        {"keypad enter", KeyUp{KeyID::numpadEnter}, KeySound{S::up, V::enter, 0.7f}},
        {"backspace", KeyDown{KeyID::backspace}, KeySound{S::down, V::delete_, 0}},
        {"forward delete", KeyDown{KeyID::forwardDelete}, KeySound{S::down, V::delete_, 0}},
        {"space", KeyDown{KeyID::space}, KeySound{S::down, V::space, 0.01f}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(soundOf(c.event), c.sound) << c.name;
    }
}

TEST(KeySoundMap, HiddenTypingHidesWhichTypingKey) {
    for (TypingVisibility typing : {TypingVisibility::dots, TypingVisibility::hidden}) {
        EXPECT_EQ(soundOf(KeyDown{KeyID::space}, typing),
                  (KeySound{KeyStroke::down, KeySoundVariant::normal, 0}));
        EXPECT_EQ(soundOf(KeyDown{KeyID::keyA}, typing),
                  (KeySound{KeyStroke::down, KeySoundVariant::normal, 0}));
        EXPECT_EQ(soundOf(KeyDown{KeyID::numpad5}, typing),
                  (KeySound{KeyStroke::down, KeySoundVariant::normal, 0}));
        EXPECT_EQ(soundOf(KeyDown{KeyID::enter}, typing),
                  (KeySound{KeyStroke::down, KeySoundVariant::enter, 0.6f}));
        EXPECT_EQ(soundOf(KeyDown{KeyID::numpadEnter}, typing),
                  (KeySound{KeyStroke::down, KeySoundVariant::enter, 0.7f}));
    }
    EXPECT_TRUE(KeySoundMap::isTyping(KeyID::numpad5));
    EXPECT_FALSE(KeySoundMap::isTyping(KeyID::numpadClear));
    EXPECT_FALSE(KeySoundMap::isTyping(KeyID::enter));
}

TEST(KeySoundMap, PanTable) {
    EXPECT_TRUE(KeySoundMap::panTable(KeyboardGeometry{}).empty());
    for (KeyboardModel model : {KeyboardModel::macBook, KeyboardModel::magicKeyboardNumeric}) {
        const PanTable table = KeySoundMap::panTable(KeyboardGeometry::make(model, PhysicalStandard::ansi));
        ASSERT_FALSE(table.empty());
        for (const auto& [key, pan] : table) {
            EXPECT_GE(pan, -0.7f) << rawValue(key);
            EXPECT_LE(pan, 0.7f) << rawValue(key);
        }
        EXPECT_LT(table.at(KeyID::keyA), 0);
        EXPECT_GT(table.at(KeyID::enter), 0);
        EXPECT_LT(table.at(KeyID::escape), table.at(KeyID::keyA));
    }
}

TEST(HeldTyping, ReleaseAndRepeatsSoundLikeThePress) {
    HeldTyping held;
    EXPECT_EQ(held.typing(KeyDown{KeyID::keyA}, TypingVisibility::shown), TypingVisibility::shown);
    EXPECT_EQ(held.typing(KeyDown{KeyID::keyA, true}, TypingVisibility::hidden), TypingVisibility::shown);
    EXPECT_EQ(held.typing(KeyUp{KeyID::keyA}, TypingVisibility::hidden), TypingVisibility::shown);
    EXPECT_EQ(held.typing(KeyUp{KeyID::keyA}, TypingVisibility::shown),
              TypingVisibility::hidden);  // forgotten
    EXPECT_EQ(held.typing(KeyDown{KeyID::keyB, true}, TypingVisibility::dots), TypingVisibility::dots);
    EXPECT_EQ(held.typing(FlagsChanged{KeyID::shiftLeft, 0}, TypingVisibility::dots), TypingVisibility::dots);
    held.typing(KeyDown{KeyID::keyC}, TypingVisibility::shown);
    held.reset();
    EXPECT_EQ(held.typing(KeyUp{KeyID::keyC}, TypingVisibility::shown), TypingVisibility::hidden);
}

TEST(SoundRepeats, MediaKeyRepeatsAndMissedReleases) {
    SoundRepeats repeats;
    const MediaKeyEvent press{MediaKey::soundUp, true};
    const MediaKeyEvent release{MediaKey::soundUp, false};
    EXPECT_FALSE(repeats.isRepeat(press, std::nullopt));
    EXPECT_TRUE(repeats.isRepeat(press, std::nullopt));
    EXPECT_FALSE(repeats.isRepeat(release, std::nullopt));
    EXPECT_FALSE(repeats.isRepeat(KeyDown{KeyID::keyA, true}, std::nullopt));

    // Its release was missed: with its F-row key no longer held, the next press sounds again.
    EXPECT_FALSE(repeats.isRepeat(press, KeySet{}));
    EXPECT_FALSE(repeats.isRepeat(press, KeySet{}));
    EXPECT_TRUE(repeats.isRepeat(press, KeySet{*appleFRowKey(MediaKey::soundUp)}));
    // Keyboard illumination has no F-row key and is kept.
    EXPECT_FALSE(repeats.isRepeat(MediaKeyEvent{MediaKey::illuminationUp, true}, std::nullopt));
    EXPECT_TRUE(repeats.isRepeat(MediaKeyEvent{MediaKey::illuminationUp, true}, KeySet{}));
}

}  // namespace
}  // namespace orvanta
