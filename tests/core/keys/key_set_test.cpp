#include "core/keys/key_set.h"

#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

namespace orvanta {
namespace {

TEST(KeySet, MembershipAcrossBothWords) {
    KeySet set;
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(set.insert(KeyID::numpadComma));  // the last ordinal, in the second word
    EXPECT_TRUE(set.insert(KeyID::keyA));
    EXPECT_FALSE(set.insert(KeyID::keyA));
    EXPECT_TRUE(set.insert(KeyID::f1));
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(KeyID::numpadComma));
    EXPECT_FALSE(set.contains(KeyID::keyB));
    EXPECT_EQ(std::vector<KeyID>(set.begin(), set.end()),
              (std::vector<KeyID>{KeyID::keyA, KeyID::f1, KeyID::numpadComma}));

    EXPECT_TRUE(set.erase(KeyID::f1));
    EXPECT_FALSE(set.erase(KeyID::f1));
    EXPECT_EQ(set, (KeySet{KeyID::numpadComma, KeyID::keyA}));
    set.clear();
    EXPECT_EQ(set.begin(), set.end());
}

TEST(KeySet, SetAlgebra) {
    const KeySet shifts{KeyID::shiftLeft, KeyID::shiftRight};
    const KeySet held{KeyID::shiftLeft, KeyID::keyA};
    EXPECT_EQ(shifts | held, (KeySet{KeyID::shiftLeft, KeyID::shiftRight, KeyID::keyA}));
    EXPECT_EQ(shifts & held, KeySet{KeyID::shiftLeft});
    EXPECT_EQ(held - shifts, KeySet{KeyID::keyA});
    EXPECT_TRUE(shifts.intersects(held));
    EXPECT_FALSE(held.isSubsetOf(shifts));
    EXPECT_TRUE(KeySet{KeyID::shiftRight}.isSubsetOf(shifts));
    EXPECT_TRUE(KeySet{}.isSubsetOf(shifts));

    std::unordered_set<KeySet> seen{shifts, held, shifts};
    EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace orvanta
