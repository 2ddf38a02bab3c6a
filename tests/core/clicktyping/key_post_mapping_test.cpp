#include "core/clicktyping/key_post_mapping.h"

#include <gtest/gtest.h>

#include "key_post_printing.h"

namespace orvanta {
namespace {

TEST(KeyPostMapping, TopRowFollowsFnAndTheStandardKeysSetting) {
    const KeyTarget media = MediaKeyTarget{MediaKey::brightnessDown};
    const KeyTarget code = KeyCodeTarget{*macKeyCode(KeyID::f1)};
    const struct {
        bool fn, standard, printsMedia;
        KeyTarget expected;
    } cases[] = {
        {false, false, true, media}, {true, false, true, code},   {false, true, true, code},
        {true, true, true, media},   {false, false, false, code}, {true, true, false, code},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPostMapping::target(KeyID::f1, c.fn, c.standard, c.printsMedia), c.expected)
            << "fn " << c.fn << " standard " << c.standard << " printsMedia " << c.printsMedia;
    }
}

TEST(KeyPostMapping, FnNavigationAndCapsLockWinWhateverTheSettings) {
    for (int bits = 0; bits < 4; ++bits) {
        const bool standard = bits & 1, printsMedia = bits & 2;
        EXPECT_EQ(KeyPostMapping::target(KeyID::arrowUp, true, standard, printsMedia),
                  KeyTarget{KeyCodeTarget{*macKeyCode(KeyID::pageUp)}});
        EXPECT_EQ(KeyPostMapping::target(KeyID::backspace, true, standard, printsMedia),
                  KeyTarget{KeyCodeTarget{*macKeyCode(KeyID::forwardDelete)}});
        EXPECT_EQ(KeyPostMapping::target(KeyID::arrowUp, false, standard, printsMedia),
                  KeyTarget{KeyCodeTarget{*macKeyCode(KeyID::arrowUp)}});
        for (bool fn : {false, true}) {
            EXPECT_EQ(KeyPostMapping::target(KeyID::capsLock, fn, standard, printsMedia),
                      KeyTarget{CapsLockTarget{}});
        }
    }
}

TEST(KeyPostMapping, PrintedFunctionsOfTheTopRow) {
    const struct {
        KeyID key;
        KeyTarget expected;
    } cases[] = {
        {KeyID::f2, MediaKeyTarget{MediaKey::brightnessUp}},
        {KeyID::f3, KeyCodeTarget{160}},
        {KeyID::f4, KeyCodeTarget{177}},
        {KeyID::f5, KeyCodeTarget{176}},
        {KeyID::f6, KeyCodeTarget{178}},
        {KeyID::f7, MediaKeyTarget{MediaKey::rewind}},
        {KeyID::f8, MediaKeyTarget{MediaKey::play}},
        {KeyID::f9, MediaKeyTarget{MediaKey::fast}},
        {KeyID::f10, MediaKeyTarget{MediaKey::mute}},
        {KeyID::f11, MediaKeyTarget{MediaKey::soundDown}},
        {KeyID::f12, MediaKeyTarget{MediaKey::soundUp}},
        {KeyID::f13, KeyCodeTarget{*macKeyCode(KeyID::f13)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyPostMapping::target(c.key, false, false, true), c.expected) << rawValue(c.key);
    }
    // A media key lights the cap it was clicked on, so each printed media key belongs to its own F-key.
    for (KeyID key : allKeyIDs()) {
        auto printed = KeyPostMapping::printedFunction(key);
        if (auto* media = printed ? std::get_if<MediaKeyTarget>(&*printed) : nullptr) {
            EXPECT_EQ(appleFRowKey(media->key), key) << rawValue(key);
        }
    }
}

TEST(KeyPostMapping, KeysWithoutACodeHaveNoTarget) {
    EXPECT_EQ(KeyPostMapping::target(KeyID::touchID, false, false, true), std::nullopt);
    EXPECT_EQ(KeyPostMapping::target(KeyID::touchID, true, true, true), std::nullopt);
}

TEST(KeyPostMapping, TopRowAliasCodes) {
    for (uint16_t code : {160, 177, 176, 178})
        EXPECT_TRUE(KeyPostMapping::isTopRowAliasCode(code)) << code;
    for (uint16_t code : {0, 131, 179, 0x63})
        EXPECT_FALSE(KeyPostMapping::isTopRowAliasCode(code)) << code;
}

}  // namespace
}  // namespace orvanta
