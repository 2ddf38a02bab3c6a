#include "core/legends/key_typing.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

#include "support/table_layout.h"

namespace orvanta {
namespace {

using testing::TableLayout;

std::shared_ptr<TableLayout> shared(TableLayout layout) {
    return std::make_shared<TableLayout>(std::move(layout));
}

TEST(LayoutTyping, NeedsFortyBytesOfLayoutData) {
    auto layout = testing::usLayout();
    layout.bytes.resize(39);
    EXPECT_EQ(LayoutTyping::make(shared(layout)), nullptr);
    layout.bytes.resize(40);
    EXPECT_NE(LayoutTyping::make(shared(layout)), nullptr);
    EXPECT_EQ(LayoutTyping::make(nullptr), nullptr);
}

TEST(LayoutTyping, IdentityIsNameKeyboardTypeAndFingerprint) {
    auto layout = testing::usLayout();
    layout.bytes.resize(40);
    std::iota(layout.bytes.begin(), layout.bytes.end(), uint8_t{0});
    layout.type = 43;
    EXPECT_EQ(LayoutTyping::make(shared(layout))->identity(), "U.S. 43 c9ccf0fe5fbdeb1d");

    auto same = layout;
    EXPECT_EQ(LayoutTyping::make(shared(same))->identity(), LayoutTyping::make(shared(layout))->identity());
    auto oneByte = layout;
    oneByte.bytes[39] ^= 1;
    EXPECT_NE(LayoutTyping::make(shared(oneByte))->identity(),
              LayoutTyping::make(shared(layout))->identity());
}

class TypingThroughUS : public ::testing::Test {
protected:
    std::shared_ptr<TableLayout> layout = shared(testing::usLayout());
    std::shared_ptr<const LayoutTyping> typing = LayoutTyping::make(layout);
    uint32_t state = 0;
};

TEST_F(TypingThroughUS, DeadKeyWaitsThenComposes) {
    EXPECT_EQ(typing->type(KeyID::keyE, false, true, false, false, state), ComposedText{PendingDeadKey{}});
    EXPECT_NE(state, 0u);
    EXPECT_EQ(typing->type(KeyID::keyE, false, false, false, false, state), ComposedText{TypedText{"é"}});
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(typing->type(KeyID::keyE, false, false, false, false, state), ComposedText{TypedText{"e"}});
}

TEST_F(TypingThroughUS, KeyWithoutKeyCodeLeavesAWaitingDeadKeyAlone) {
    ASSERT_EQ(typing->type(KeyID::keyE, false, true, false, false, state), ComposedText{PendingDeadKey{}});
    const uint32_t waiting = state;
    const auto requestsBefore = layout->requests.size();
    EXPECT_EQ(typing->type(KeyID::touchID, false, false, false, false, state), std::nullopt);
    EXPECT_EQ(state, waiting);
    EXPECT_EQ(layout->requests.size(), requestsBefore);
    EXPECT_EQ(typing->type(KeyID::keyA, false, false, false, false, state), ComposedText{TypedText{"á"}});
}

TEST_F(TypingThroughUS, FailedTranslationForgetsTheDeadKey) {
    layout->failingKeys = {KeyID::keyQ};
    ASSERT_EQ(typing->type(KeyID::keyE, false, true, false, false, state), ComposedText{PendingDeadKey{}});
    EXPECT_EQ(typing->type(KeyID::keyQ, false, false, false, false, state), std::nullopt);
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(typing->type(KeyID::keyE, false, false, false, false, state), ComposedText{TypedText{"e"}});
}

TEST_F(TypingThroughUS, AKeyThatTypesNothingIsEmptyTextNotPending) {
    EXPECT_EQ(typing->type(KeyID::keyK, true, true, false, false, state), ComposedText{TypedText{""}});
    EXPECT_EQ(state, 0u);
}

TEST_F(TypingThroughUS, AsksWithModifierBitsAndKeyAction) {
    const struct {
        bool shift, option, capsLock, isRepeat;
        uint32_t modifierState;
        KeyAction action;
        const char* typed;
    } cases[] = {
        {false, false, false, false, 0x00, KeyAction::down, "s"},
        {true, false, false, false, 0x02, KeyAction::down, "S"},
        {false, false, true, false, 0x04, KeyAction::down, "S"},
        {false, true, false, false, 0x08, KeyAction::down, "ß"},
        {true, true, true, true, 0x0E, KeyAction::autoKey, "Í"},
        {false, false, false, true, 0x00, KeyAction::autoKey, "s"},
    };
    for (const auto& c : cases) {
        layout->requests.clear();
        EXPECT_EQ(typing->type(KeyID::keyS, c.shift, c.option, c.capsLock, c.isRepeat, state),
                  ComposedText{TypedText{c.typed}})
            << c.modifierState;
        ASSERT_EQ(layout->requests.size(), 1u);
        const KeyTranslationRequest expected{.keyCode = 0x01,
                                             .action = c.action,
                                             .modifierState = c.modifierState,
                                             .options = KeyTranslationOptions::none,
                                             .maxLength = 8};
        EXPECT_EQ(layout->requests[0], expected) << c.modifierState;
    }
}

// A platform translation that answers more than it had room for, or malformed text, must not reach
// the pill.
TEST_F(TypingThroughUS, AnswersThatBreakTheTranslationContractFail) {
    const struct {
        std::string produced;
        bool accepted;
    } cases[] = {
        {"abcdefgh", true}, {"abcdefghi", false}, {"😀😀😀😀", true},
        {"😀😀😀😀a", false},   {"\xC3", false},      {"\xED\xA0\x80", false},
    };
    for (const auto& c : cases) {
        layout->keys[KeyID::keyX].base = c.produced;
        const auto typed = typing->type(KeyID::keyX, false, false, false, false, state);
        if (c.accepted) {
            EXPECT_EQ(typed, ComposedText{TypedText{c.produced}}) << c.produced;
        } else {
            EXPECT_EQ(typed, std::nullopt) << c.produced;
        }
    }
}

}  // namespace
}  // namespace orvanta
