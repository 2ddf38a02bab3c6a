#include <gtest/gtest.h>

#include "core/studio/theme_history.h"

using namespace orvanta;

TEST(ThemeHistory, LimitIsAtLeastTheMinimum) {
    const struct {
        int asked;
        int kept;
    } cases[] = {{100, 100}, {10, 80}, {0, 80}, {-5, 80}, {80, 80}};
    for (const auto& c : cases) {
        ThemeHistory<int> history(0, c.asked);
        for (int i = 1; i <= c.kept + 1; ++i) {
            history.apply(i);
        }
        int undos = 0;
        while (history.canUndo()) {
            history.undo();
            ++undos;
        }
        EXPECT_EQ(undos, c.kept) << c.asked;
        // The very first state fell off the front.
        EXPECT_EQ(history.state(), 1) << c.asked;
    }
}

TEST(ThemeHistory, ApplyUndoRedo) {
    ThemeHistory<int> history(0, 100);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    history.undo();
    history.redo();
    EXPECT_EQ(history.state(), 0);

    history.apply(1);
    history.apply(2);
    history.apply(3);
    history.undo();
    history.undo();
    EXPECT_EQ(history.state(), 1);
    // An equal state changes nothing, not even the redo stack.
    history.apply(1);
    EXPECT_TRUE(history.canRedo());
    history.redo();
    history.redo();
    EXPECT_EQ(history.state(), 3);
    EXPECT_FALSE(history.canRedo());
    // Redo gave back the steps it took, so three undos reach the start again.
    history.undo();
    history.undo();
    history.undo();
    EXPECT_EQ(history.state(), 0);
    EXPECT_FALSE(history.canUndo());
    // A new change forgets the redo stack.
    history.apply(7);
    EXPECT_FALSE(history.canRedo());
    // Update outside a gesture is apply: one step per differing call.
    history.update(8);
    history.update(9);
    history.undo();
    history.undo();
    EXPECT_EQ(history.state(), 7);
}

TEST(ThemeHistory, AGestureIsOneStep) {
    ThemeHistory<int> history(0, 100);
    history.apply(1);
    history.beginGesture();
    history.update(2);
    history.update(3);
    history.update(4);
    history.endGesture();
    EXPECT_EQ(history.state(), 4);
    history.undo();
    EXPECT_EQ(history.state(), 1);
    history.undo();
    EXPECT_EQ(history.state(), 0);
}

TEST(ThemeHistory, AGestureEndingWhereItBeganLeavesNoTrace) {
    ThemeHistory<int> history(0, 100);
    history.apply(1);
    history.apply(2);
    history.undo();  // redo possible: 2

    history.beginGesture();
    history.update(5);
    EXPECT_FALSE(history.canRedo());
    history.update(1);
    history.endGesture();
    EXPECT_EQ(history.state(), 1);
    ASSERT_TRUE(history.canRedo());
    history.redo();
    EXPECT_EQ(history.state(), 2);
    history.undo();
    history.undo();
    EXPECT_EQ(history.state(), 0);
    EXPECT_FALSE(history.canUndo());

    // No update at all: the redo stack survives.
    history.beginGesture();
    history.update(0);
    history.endGesture();
    EXPECT_TRUE(history.canRedo());
    EXPECT_FALSE(history.canUndo());
}

TEST(ThemeHistory, AFullHistoryLosesItsOldestStateEvenToAGestureThatComesBack) {
    ThemeHistory<int> history(0, 80);
    for (int i = 1; i <= 80; ++i) {
        history.apply(i);
    }
    history.beginGesture();
    history.update(1000);
    history.update(80);
    history.endGesture();
    int undos = 0;
    while (history.canUndo()) {
        history.undo();
        ++undos;
    }
    EXPECT_EQ(undos, 79);
    EXPECT_EQ(history.state(), 1);
}

TEST(ThemeHistory, UndoDuringAGestureStartsANewStep) {
    ThemeHistory<int> history(0, 100);
    history.apply(1);
    history.beginGesture();
    history.update(2);
    history.undo();  // back to 1, redo holds 2
    EXPECT_EQ(history.state(), 1);
    history.update(3);  // a new step that records the redo stack [2]
    EXPECT_FALSE(history.canRedo());
    history.update(1);
    history.endGesture();
    EXPECT_EQ(history.state(), 1);
    ASSERT_TRUE(history.canRedo());
    history.redo();
    EXPECT_EQ(history.state(), 2);
}
