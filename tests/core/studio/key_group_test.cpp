#include <gtest/gtest.h>

#include <algorithm>

#include "core/studio/key_group.h"

using namespace orvanta;

TEST(KeyGroup, NamesTitlesAndRoles) {
    const struct {
        KeyGroup group;
        const char* name;
        const char* title;
        CapRole role;
    } cases[] = {
        {KeyGroup::lettersAndNumbers, "lettersAndNumbers", "Letters and numbers", CapRole::alpha},
        {KeyGroup::modifiers, "modifiers", "Modifiers", CapRole::modifier},
        {KeyGroup::escAndReturn, "escAndReturn", "Esc and Enter", CapRole::accent},
        {KeyGroup::space, "space", "Space", CapRole::space},
        {KeyGroup::arrows, "arrows", "Arrows", CapRole::arrow},
        {KeyGroup::functionRow, "functionRow", "Function row", CapRole::function},
    };
    ASSERT_EQ(allKeyGroups().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(allKeyGroups()[i], c.group);
        EXPECT_EQ(rawValue(c.group), c.name);
        EXPECT_EQ(title(c.group), c.title);
        EXPECT_EQ(role(c.group), c.role);
        EXPECT_EQ(keyGroupFromRawValue(c.name), c.group);
        EXPECT_FALSE(members(c.group).empty()) << c.name;
    }
    EXPECT_FALSE(keyGroupFromRawValue("Modifiers"));
    EXPECT_FALSE(keyGroupFromRawValue("modifier"));
}

TEST(KeyGroup, MembersSpanEveryBoard) {
    // The keypad's 0 is drawn as a letter key on the full-size boards only.
    EXPECT_TRUE(members(KeyGroup::lettersAndNumbers).contains(KeyID::numpad0));
    const KeyboardGeometry laptop = KeyboardGeometry::make(KeyboardModel::macBook, PhysicalStandard::ansi);
    const auto onLaptop = members(KeyGroup::lettersAndNumbers, laptop);
    EXPECT_EQ(std::ranges::count(onLaptop, KeyID::numpad0), 0);
    EXPECT_EQ(std::ranges::count(onLaptop, KeyID::keyA), 1);
    EXPECT_TRUE(members(KeyGroup::escAndReturn).contains(KeyID::escape));
    EXPECT_TRUE(members(KeyGroup::space).contains(KeyID::space));
    EXPECT_TRUE(members(KeyGroup::arrows).contains(KeyID::arrowUp));

    // On one board, the group's keys in the board's cap order, exactly those drawn in its role.
    for (KeyGroup group : allKeyGroups()) {
        std::vector<KeyID> expected;
        for (const KeyCap& cap : laptop.caps) {
            if (cap.role == role(group)) {
                expected.push_back(cap.id);
                EXPECT_TRUE(members(group).contains(cap.id)) << rawValue(cap.id);
            }
        }
        EXPECT_EQ(members(group, laptop), expected) << rawValue(group);
    }
}

TEST(KeyGroup, EveryCapOfThePCBoardsBelongsToAGroup) {
    for (KeyboardModel model :
         {KeyboardModel::pcLaptop, KeyboardModel::pcTenkeyless, KeyboardModel::pcFullSize})
        for (PhysicalStandard standard : allPhysicalStandards())
            for (const KeyCap& cap : KeyboardGeometry::make(model, standard).caps)
                EXPECT_EQ(
                    std::ranges::count_if(allKeyGroups(),
                                          [&](KeyGroup group) { return members(group).contains(cap.id); }),
                    1)
                    << rawValue(model) << " " << rawValue(cap.id);
    // Print Screen, Scroll Lock and Pause with the function row, Menu and the right Ctrl with the
    // modifiers, the keypad with the letters and numbers.
    EXPECT_TRUE(members(KeyGroup::functionRow).contains(KeyID::f14));
    EXPECT_TRUE(members(KeyGroup::modifiers).contains(KeyID::lockKey));
    EXPECT_TRUE(members(KeyGroup::modifiers).contains(KeyID::kanaMode));
    EXPECT_TRUE(members(KeyGroup::lettersAndNumbers).contains(KeyID::numpadDivide));
}
