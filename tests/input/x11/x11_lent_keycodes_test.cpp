#include "input/x11/x11_lent_keycodes.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

namespace orvanta {
namespace {

// What a lent keycode types, by the core protocol's rule for its keysym list, as the tools lend them:
// a character on both levels (xdotool), a letter and its capital, a lone keysym, two groups.
TEST(LentKeycodes, AKeycodesKeysymsTypeByTheCoreRule) {
    const std::vector<uint32_t> both{XKB_KEY_eacute, XKB_KEY_Eacute}, alone{XKB_KEY_oslash},
        sign{XKB_KEY_EuroSign}, twoGroups{XKB_KEY_a, XKB_KEY_A, XKB_KEY_Cyrillic_ef, XKB_KEY_Cyrillic_EF},
        none{};
    const struct {
        const std::vector<uint32_t>& syms;
        uint32_t group;
        bool shift, capsLock;
        uint32_t keysym;
    } cases[] = {
        {both, 0, false, false, XKB_KEY_eacute},
        {both, 0, true, false, XKB_KEY_Eacute},
        {both, 0, false, true, XKB_KEY_Eacute},
        // A lone letter's second level is its capital; Caps Lock leaves a capital as it is.
        {alone, 0, false, false, XKB_KEY_oslash},
        {alone, 0, true, false, XKB_KEY_Ooblique},
        {alone, 0, true, true, XKB_KEY_Ooblique},
        {sign, 0, true, true, XKB_KEY_EuroSign},
        // The second group where the key has one; the first stands in for it where not.
        {twoGroups, 1, false, false, XKB_KEY_Cyrillic_ef},
        {twoGroups, 1, true, false, XKB_KEY_Cyrillic_EF},
        {alone, 1, false, false, XKB_KEY_oslash},
        {none, 0, false, false, XKB_KEY_NoSymbol},
    };
    for (const auto& c : cases)
        EXPECT_EQ(X11LentKeycodes::keysym(c.syms, c.group, c.shift, c.capsLock), c.keysym)
            << c.syms.size() << " keysyms, group " << c.group << (c.shift ? " shift" : "")
            << (c.capsLock ? " caps lock" : "");
}

}  // namespace
}  // namespace orvanta
