#include "app/presentation/pointer_watcher.h"

#include <gtest/gtest.h>

#include "support/fake_pointer_aids.h"

namespace orvanta {
namespace {

using Client = PointerWatcher::Client;
using Kind = PointerEvent::Kind;

class PointerWatcherTest : public ::testing::Test {
protected:
    PointerWatcher::Handler record(std::string who) {
        return [this, who](const PointerEvent& event) { seen.emplace_back(who, event); };
    }

    testing::HandPointerMonitors hand;
    double now = 3.5;
    PointerWatcher watcher{hand.monitors(), [this] { return now; }};
    std::vector<std::pair<std::string, PointerEvent>> seen;
    std::vector<bool> movesChanges;
};

TEST_F(PointerWatcherTest, ListensToExactlyTheUnionOfWhatClientsNeed) {
    watcher.onMovesChanged = [this](bool on) { movesChanges.push_back(on); };
    const struct {
        PointerNeeds effects, spotlight;
        PointerNeeds installed;
        int installs, removals;  // since the previous row
        std::vector<bool> movesChanges;
    } steps[] = {
        {PointerNeeds::clicks, {}, PointerNeeds::clicks, 2, 0, {}},
        {PointerNeeds::clicks, PointerNeeds::moves, PointerNeeds::clicks | PointerNeeds::moves, 2, 2, {true}},
        // Same union: nothing is reinstalled.
        {PointerNeeds::clicks | PointerNeeds::moves,
         PointerNeeds::moves,
         PointerNeeds::clicks | PointerNeeds::moves,
         0,
         0,
         {}},
        {PointerNeeds::clicks,
         PointerNeeds::moves | PointerNeeds::drags,
         PointerNeeds::clicks | PointerNeeds::moves | PointerNeeds::drags,
         2,
         2,
         {}},
        {PointerNeeds::clicks, {}, PointerNeeds::clicks, 2, 2, {false}},
        {{}, {}, {}, 0, 2, {}},
    };
    for (const auto& step : steps) {
        const int installs = hand.installs, removals = hand.removals;
        movesChanges.clear();
        watcher.set(step.effects, Client::effects, record("effects"));
        watcher.set(step.spotlight, Client::spotlight, record("spotlight"));
        EXPECT_EQ(watcher.installed(), step.installed);
        EXPECT_EQ(hand.watched(), step.installed);
        EXPECT_EQ(hand.installs - installs, step.installs);
        EXPECT_EQ(hand.removals - removals, step.removals);
        EXPECT_EQ(movesChanges, step.movesChanges);
    }
    EXPECT_TRUE(hand.live.empty());
}

TEST_F(PointerWatcherTest, EachEventGoesToTheClientsThatAskedForItsKindEffectsFirst) {
    watcher.set(PointerNeeds::clicks | PointerNeeds::moves, Client::effects, record("effects"));
    watcher.set(PointerNeeds::drags | PointerNeeds::moves, Client::spotlight, record("spotlight"));
    hand.send(testing::pointerEvent(Kind::down, 10, 20, MouseButton::right()));
    hand.send(testing::pointerEvent(Kind::dragged, 11, 21));
    hand.send(testing::pointerEvent(Kind::moved, 12, 22));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, "effects");
    EXPECT_EQ(seen[0].second.button, MouseButton::right());
    EXPECT_EQ(seen[0].second.time, 3.5);  // stamped by the watcher's clock
    EXPECT_EQ(seen[1].first, "spotlight");
    EXPECT_EQ(seen[2].first, "effects");
    EXPECT_EQ(seen[3].first, "spotlight");

    // A new handler with the same needs reinstalls nothing and takes the next event.
    const int installs = hand.installs;
    seen.clear();
    watcher.set(PointerNeeds::clicks | PointerNeeds::moves, Client::effects, record("new effects"));
    EXPECT_EQ(hand.installs, installs);
    hand.send(testing::pointerEvent(Kind::down, 0, 0));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, "new effects");

    // No handler withdraws, like empty needs.
    watcher.set(PointerNeeds::clicks, Client::effects, nullptr);
    EXPECT_EQ(watcher.installed(), PointerNeeds::drags | PointerNeeds::moves);
}

}  // namespace
}  // namespace orvanta
