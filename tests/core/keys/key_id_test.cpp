#include "core/keys/key_id.h"

#include <gtest/gtest.h>

#include <set>

#include "core/keys/key_event.h"

namespace orvanta {
namespace {

TEST(KeyID, CodeLookups) {
    const struct {
        uint16_t code;
        std::string_view name;
    } cases[] = {
        {0x00, "KeyA"},   {0x0A, "IntlSection"}, {0x3F, "Fn"},          {0x47, "NumLock"},
        {0x75, "Delete"}, {0x33, "Backspace"},   {0x5F, "NumpadComma"}, {0x66, "Lang2"},
    };
    for (const auto& c : cases) {
        auto key = keyIDFromMacKeyCode(c.code);
        ASSERT_TRUE(key) << c.code;
        EXPECT_EQ(rawValue(*key), c.name);
    }
    EXPECT_FALSE(keyIDFromMacKeyCode(179));
    EXPECT_FALSE(keyIDFromMacKeyCode(0xFFFF));
}

TEST(KeyID, EveryKeyRoundTripsAndCodesAreUnique) {
    std::set<uint16_t> codes;
    int withoutCode = 0;
    for (KeyID key : allKeyIDs()) {
        EXPECT_EQ(keyIDFromName(rawValue(key)), key);
        if (auto code = macKeyCode(key)) {
            EXPECT_TRUE(codes.insert(*code).second) << rawValue(key);
            EXPECT_EQ(keyIDFromMacKeyCode(*code), key);
        } else {
            ++withoutCode;
        }
    }
    EXPECT_EQ(withoutCode, 1);  // TouchID is never reported
    EXPECT_FALSE(macKeyCode(KeyID::touchID));
    EXPECT_EQ(macKeyCode(KeyID::lockKey), 0x6E);  // the Menu key of PC keyboards
}

TEST(KeyID, NamesAreExact) {
    EXPECT_EQ(keyIDFromName("NumLock"), KeyID::numpadClear);
    EXPECT_EQ(keyIDFromName("Lock"), KeyID::lockKey);
    EXPECT_EQ(keyIDFromName("Delete"), KeyID::forwardDelete);
    for (std::string_view bad : {"keya", "KeyA ", "", "KEYA"})
        EXPECT_FALSE(keyIDFromName(bad)) << bad;
}

TEST(KeyID, KindCountsAndImpliedFn) {
    std::array<int, 7> counts{};
    for (KeyID key : allKeyIDs())
        ++counts[static_cast<int>(kind(key))];
    EXPECT_EQ(counts, (std::array<int, 7>{51, 10, 2, 25, 10, 19, 1}));

    EXPECT_TRUE(isKeypad(KeyID::numpadEnter));
    EXPECT_TRUE(isKeypad(KeyID::numpadClear));
    EXPECT_FALSE(isKeypad(KeyID::enter));

    int implied = 0;
    for (KeyID key : allKeyIDs())
        implied += carriesImpliedFn(key);
    EXPECT_EQ(implied, 19 + 10 + 1);
    EXPECT_TRUE(carriesImpliedFn(KeyID::numpadClear));
    EXPECT_FALSE(carriesImpliedFn(KeyID::fn));
}

TEST(KeyAliases, AlternativeCodes) {
    EXPECT_EQ(KeyAliases::keyIDForAliasCode(179), KeyID::fn);
    EXPECT_EQ(KeyAliases::keyIDForAliasCode(131), KeyID::f4);
    EXPECT_EQ(KeyAliases::keyIDForAliasCode(177), KeyID::f4);
    EXPECT_FALSE(KeyAliases::keyIDForAliasCode(0x00));
    EXPECT_EQ(KeyAliases::codes(KeyID::f4), (std::vector<uint16_t>{177, 131}));
    EXPECT_TRUE(KeyAliases::codes(KeyID::keyA).empty());
    for (KeyID key : allKeyIDs())
        for (uint16_t alias : KeyAliases::codes(key))
            EXPECT_FALSE(keyIDFromMacKeyCode(alias));
}

TEST(MediaKey, RawValuesAndFRow) {
    EXPECT_EQ(mediaKeyFromRawValue(7), MediaKey::mute);
    EXPECT_EQ(mediaKeyFromRawValue(22), MediaKey::illuminationDown);
    for (int64_t bad : {4, 5, 6, 8, 15, 23, -1})
        EXPECT_FALSE(mediaKeyFromRawValue(bad)) << bad;
    EXPECT_EQ(appleFRowKey(MediaKey::fast), KeyID::f9);
    EXPECT_EQ(appleFRowKey(MediaKey::rewind), KeyID::f7);
    EXPECT_FALSE(appleFRowKey(MediaKey::illuminationUp));
    for (MediaKey key : allMediaKeys())
        EXPECT_EQ(mediaKeyFromCaseName(caseName(key)), key);
}

TEST(KeyEvent, EqualityAndDeviceBits) {
    EXPECT_NE(KeyEvent(KeyDown{KeyID::keyA, false, 0x100, 1}),
              KeyEvent(KeyDown{KeyID::keyA, false, 0x100, 2}));
    EXPECT_NE(KeyEvent(FlagsChanged{std::nullopt, 0x100, 1}),
              KeyEvent(FlagsChanged{KeyID::shiftLeft, 0x100, 1}));
    EXPECT_EQ(DeviceModifierBits::side(KeyID::controlRight), 0x2000u);
    EXPECT_FALSE(DeviceModifierBits::side(KeyID::capsLock));
    EXPECT_FALSE(DeviceModifierBits::side(KeyID::fn));
    EXPECT_EQ(flagsOf(MediaKeyEvent{MediaKey::play, true, 5}), 0u);
    EXPECT_EQ(timestampOf(KeyUp{KeyID::keyA, 0, 9}), 9u);
}

}  // namespace
}  // namespace orvanta
