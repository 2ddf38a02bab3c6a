#include "input/x11/evdev_keys.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(EvdevKeys, KeycodesNameTheKeysInTheirPlace) {
    struct Case {
        uint8_t xKeycode;
        std::optional<KeyID> key;
    };
    const Case cases[] = {
        {38, KeyID::keyA},         {9, KeyID::escape},
        {50, KeyID::shiftLeft},    {62, KeyID::shiftRight},
        {108, KeyID::altRight},    {133, KeyID::metaLeft},
        {134, KeyID::metaRight},   {105, KeyID::controlRight},
        {118, KeyID::help},        {119, KeyID::forwardDelete},
        {104, KeyID::numpadEnter}, {77, KeyID::numpadClear},
        {191, KeyID::f13},         {197, KeyID::f19},
        {107, KeyID::f13},         {78, KeyID::f14},
        {127, KeyID::f15},         {130, KeyID::lang1Kana},
        {131, KeyID::lang2Eisu},   {100, KeyID::lang1Kana},
        {101, KeyID::kanaMode},    {135, KeyID::lockKey},
        {102, KeyID::lang2Eisu},   {132, KeyID::intlYen},
        {97, KeyID::intlRo},       {125, KeyID::numpadEqual},
        {129, KeyID::numpadComma}, {113, KeyID::arrowLeft},
        {49, KeyID::backquote},    {94, KeyID::intlSection},
        {0, std::nullopt},         {7, std::nullopt},
        {255, std::nullopt},       {121, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyIDForXKeycode(c.xKeycode), c.key) << int(c.xKeycode);
}

TEST(EvdevKeys, IsoBoardsSwapTheKeyLeftOfOneWithTheKeyBesideShift) {
    EXPECT_EQ(keyIDForXKeycode(49, PhysicalStandard::iso), KeyID::intlSection);
    EXPECT_EQ(keyIDForXKeycode(94, PhysicalStandard::iso), KeyID::backquote);
    EXPECT_EQ(keyIDForXKeycode(49, PhysicalStandard::jis), KeyID::backquote);
    EXPECT_EQ(xKeycodeForKeyID(KeyID::intlSection, PhysicalStandard::iso), 49);
    EXPECT_EQ(xKeycodeForKeyID(KeyID::backquote, PhysicalStandard::iso), 94);
    EXPECT_EQ(xKeycodeForKeyID(KeyID::backquote, PhysicalStandard::ansi), 49);
}

TEST(EvdevKeys, AKeySeveralKeycodesProduceHasThemAll) {
    // F13 and Print Screen, F15 and Pause; the primary code first, as posting uses it.
    EXPECT_EQ(xKeycodesForKeyID(KeyID::f13, PhysicalStandard::ansi), (std::vector<uint8_t>{191, 107}));
    EXPECT_EQ(xKeycodesForKeyID(KeyID::f15, PhysicalStandard::iso), (std::vector<uint8_t>{193, 127}));
    EXPECT_EQ(xKeycodesForKeyID(KeyID::keyA, PhysicalStandard::ansi), (std::vector<uint8_t>{38}));
    EXPECT_EQ(xKeycodesForKeyID(KeyID::backquote, PhysicalStandard::iso), (std::vector<uint8_t>{94}));
    EXPECT_TRUE(xKeycodesForKeyID(KeyID::fn, PhysicalStandard::ansi).empty());
}

TEST(EvdevKeys, EveryKeyXCanProduceRoundTrips) {
    for (PhysicalStandard standard : allPhysicalStandards()) {
        for (KeyID key : allKeyIDs()) {
            const auto code = xKeycodeForKeyID(key, standard);
            if (key == KeyID::fn || key == KeyID::touchID) {
                EXPECT_FALSE(code) << rawValue(key);
                continue;
            }
            ASSERT_TRUE(code) << rawValue(key);
            EXPECT_EQ(keyIDForXKeycode(*code, standard), key) << rawValue(key);
        }
    }
}

TEST(EvdevKeys, MediaKeyspairWithTheirKeysyms) {
    for (MediaKey key : allMediaKeys()) {
        const uint32_t keysym = keysymForMediaKey(key);
        ASSERT_NE(keysym, 0u) << caseName(key);
        EXPECT_EQ(mediaKeyForKeysym(keysym), key) << caseName(key);
    }
    EXPECT_EQ(mediaKeyForKeysym(0x1008FF31), MediaKey::play);  // XF86AudioPause
    EXPECT_EQ(mediaKeyForKeysym('a'), std::nullopt);
}

}  // namespace
}  // namespace orvanta
