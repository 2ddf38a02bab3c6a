#include "core/keys/event_decoder.h"

#include <gtest/gtest.h>

#include "core/keys/synthetic_events.h"

namespace orvanta {
namespace {

RawEvent keyEvent(uint32_t type, uint16_t code, uint64_t flags = 0, bool isRepeat = false) {
    RawEvent raw;
    raw.type = type;
    raw.keyCode = code;
    raw.flags = flags;
    raw.isRepeat = isRepeat;
    raw.timestamp = 123'456'789;
    raw.userData = 7;
    return raw;
}

RawEvent systemDefined(int16_t subtype, int64_t data1) {
    RawEvent raw;
    raw.type = EventDecoder::systemDefined;
    raw.subtype = subtype;
    raw.data1 = data1;
    raw.timestamp = 42;
    return raw;
}

int64_t mediaData(int64_t number, int64_t state, bool repeat = false) {
    return (number << 16) | (state << 8) | (repeat ? 0x01 : 0x00);
}

TEST(EventDecoder, KeyEventsCarryTheirFieldsRaw) {
    const uint64_t flags = EventFlags::shift | DeviceModifierBits::leftShift | EventFlags::capsLock;
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::keyDown, 0x00, flags, true)),
              KeyEvent(KeyDown{KeyID::keyA, true, flags, 123'456'789}));
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::keyUp, 0x75, flags)),
              KeyEvent(KeyUp{KeyID::forwardDelete, flags, 123'456'789}));
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::flagsChanged, 0x38, flags)),
              KeyEvent(FlagsChanged{KeyID::shiftLeft, flags, 123'456'789}));
}

TEST(EventDecoder, OwnSyntheticEventsAreDropped) {
    for (uint32_t type : {EventDecoder::keyDown, EventDecoder::keyUp, EventDecoder::flagsChanged}) {
        RawEvent raw = keyEvent(type, 0x00);
        raw.userData = SyntheticEvents::marker;
        EXPECT_FALSE(EventDecoder::decode(raw)) << type;
        raw.userData = SyntheticEvents::marker ^ 1;
        EXPECT_TRUE(EventDecoder::decode(raw)) << type;
    }
    RawEvent media = systemDefined(8, mediaData(16, 0x0A));
    media.userData = SyntheticEvents::marker;
    EXPECT_FALSE(EventDecoder::decode(media));
}

TEST(EventDecoder, AliasCodesOnlyForKeyDownAndUp) {
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::keyDown, 179)),
              KeyEvent(KeyDown{KeyID::fn, false, 0, 123'456'789}));
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::keyUp, 131)),
              KeyEvent(KeyUp{KeyID::f4, 0, 123'456'789}));
    // A modifier change whose code names no key still tells its flags.
    EXPECT_EQ(EventDecoder::decode(keyEvent(EventDecoder::flagsChanged, 179, EventFlags::function)),
              KeyEvent(FlagsChanged{std::nullopt, EventFlags::function, 123'456'789}));
    EXPECT_FALSE(EventDecoder::decode(keyEvent(EventDecoder::keyDown, 0xFF)));
    EXPECT_FALSE(EventDecoder::decode(keyEvent(EventDecoder::keyUp, 0xFF)));
}

TEST(EventDecoder, OtherEventTypesGiveNothing) {
    for (uint32_t type : {0u, 1u, 5u, 13u, 15u, 0xFFFFFFFEu})
        EXPECT_FALSE(EventDecoder::decode(keyEvent(type, 0x00)));
}

TEST(EventDecoder, MediaKeys) {
    const struct {
        int16_t subtype;
        int64_t data1;
        std::optional<MediaKeyEvent> expected;
    } cases[] = {
        {8, mediaData(16, 0x0A), MediaKeyEvent{MediaKey::play, true, 42}},
        {8, mediaData(16, 0x0B), MediaKeyEvent{MediaKey::play, false, 42}},
        // The low bit marks the server's repeat of a held key.
        {8, mediaData(16, 0x0A, true), MediaKeyEvent{MediaKey::play, true, 42, true}},
        {8, mediaData(16, 0x0B, true), MediaKeyEvent{MediaKey::play, false, 42}},
        {8, mediaData(16, 0x0C), std::nullopt},
        {8, mediaData(0, 0x0A), MediaKeyEvent{MediaKey::soundUp, true, 42}},
        {8, mediaData(22, 0x0B), MediaKeyEvent{MediaKey::illuminationDown, false, 42}},
        {8, mediaData(4, 0x0A), std::nullopt},
        {8, mediaData(10, 0x0A), std::nullopt},
        {7, mediaData(16, 0x0A), std::nullopt},
        // Bits above the media number are not part of it.
        {8, (int64_t{1} << 40) | mediaData(7, 0x0A), MediaKeyEvent{MediaKey::mute, true, 42}},
        {8, int64_t{-1}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto decoded = EventDecoder::decode(systemDefined(c.subtype, c.data1));
        if (c.expected) {
            EXPECT_EQ(decoded, KeyEvent(*c.expected)) << c.subtype << " " << std::hex << c.data1;
        } else {
            EXPECT_FALSE(decoded) << c.subtype << " " << std::hex << c.data1;
        }
    }
}

}  // namespace
}  // namespace orvanta
