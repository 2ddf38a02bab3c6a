#include "core/combos/key_modifiers.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;
constexpr KeyModifiers fn = KeyModifiers::function;

TEST(KeyModifiers, FromEventFlagsReadsOnlyTheGenericBits) {
    const struct {
        uint64_t flags;
        KeyModifiers expected;
    } cases[] = {
        {0x10000, {}},            // caps lock alone
        {0x207F, {}},             // every side-specific device bit
        {0x800000, fn},           //
        {0x120000, cmd | shift},  //
        {0x100008, cmd},          // left command with its device bit
        {0x9E002B | 0x10000, cmd | shift | opt | ctrl | fn},
        {0xFFFF'FFFF'FF00'0000, {}},  // high bits mean nothing here
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyModifiers::fromEventFlags(c.flags), c.expected) << std::hex << c.flags;
}

TEST(KeyModifiers, MenuMaskImpliesCommandUnlessTheNoCommandBitIsSet) {
    const struct {
        int64_t mask;
        KeyModifiers expected;
    } cases[] = {
        {0, cmd},
        {8, {}},
        {1, shift | cmd},
        {2, opt | cmd},
        {4, ctrl | cmd},
        {24, fn},
        {0x7, shift | opt | ctrl | cmd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyModifiers::fromMenuMask(c.mask), c.expected) << c.mask;
    EXPECT_EQ(KeyModifiers{}.menuMask(), 8);
    EXPECT_EQ(cmd.menuMask(), 0);
}

TEST(KeyModifiers, MenuMaskRoundTripsEverySetOfTheFiveMembers) {
    for (int64_t raw = 0; raw < 32; ++raw) {
        KeyModifiers modifiers{raw};
        EXPECT_EQ(KeyModifiers::fromMenuMask(modifiers.menuMask()), modifiers) << raw;
    }
}

TEST(KeyModifiers, GlyphsAndWordsFollowTheMenuOrderAndLeaveFunctionSilent) {
    KeyModifiers all = cmd | shift | opt | ctrl | fn;
    EXPECT_EQ(all.glyphs(), (std::vector<std::string>{"Ctrl", "Alt", "Shift", "Super"}));
    EXPECT_EQ(all.words(), (std::vector<std::string>{"Ctrl", "Alt", "Shift", "Super"}));
    EXPECT_EQ((cmd | shift).glyphs(), (std::vector<std::string>{"Shift", "Super"}));
    EXPECT_TRUE(fn.glyphs().empty());
    EXPECT_TRUE(KeyModifiers{}.words().empty());
}

TEST(KeyModifiers, TitleNamesTheMembersInFixedOrder) {
    EXPECT_EQ((cmd | shift | ctrl).title(), "Ctrl Shift Super");
    EXPECT_EQ((fn | opt).title(), "Fn Alt");
    EXPECT_EQ(KeyModifiers{}.title(), "");
}

TEST(KeyModifiers, KeyNamesJoinWithPlusAsLinuxWritesShortcuts) {
    const struct {
        std::vector<std::string> names;
        std::string_view written;
    } cases[] = {
        {{}, ""},
        {{"K"}, "K"},
        {{"fn", "Ctrl"}, "fn+Ctrl"},
        {{"Ctrl", "Shift", "K"}, "Ctrl+Shift+K"},
        {{"Ctrl", "+"}, "Ctrl++"},
        // A name with nothing to show leaves no stray "+".
        {{"", "Super", "", "Q", ""}, "Super+Q"},
    };
    for (const auto& [names, written] : cases)
        EXPECT_EQ(joinKeyNames(names), written);
}

TEST(KeyModifiers, UnknownBitsAreCarriedThrough) {
    KeyModifiers stored{64 | 1};
    EXPECT_TRUE(stored.contains(cmd));
    EXPECT_EQ(stored.inserting(shift).rawValue, 64 | 2 | 1);
    EXPECT_EQ(stored.removing(cmd).rawValue, 64);
    EXPECT_NE(stored, cmd);
}

}  // namespace
}  // namespace orvanta
