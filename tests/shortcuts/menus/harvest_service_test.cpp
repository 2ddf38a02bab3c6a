#include "shortcuts/harvest_service.h"

#include <gtest/gtest.h>

#include <deque>

namespace orvanta {
namespace {

// A read queue and a main queue that run only when the test says so.
struct Queues {
    std::deque<std::function<void()>> reads;
    std::deque<std::function<void()>> main;

    void runReads() {
        while (!reads.empty()) {
            auto work = std::move(reads.front());
            reads.pop_front();
            work();
        }
    }
    void runMain() {
        while (!main.empty()) {
            auto work = std::move(main.front());
            main.pop_front();
            work();
        }
    }
};

ShortcutTable table(std::vector<std::string> titles, bool truncated = false) {
    std::vector<HarvestedItem> items;
    for (const std::string& title : titles)
        items.push_back(
            HarvestedItem{title, KeySignature(KeyModifiers::control, std::nullopt, title), {"M", title}});
    return ShortcutTable("org.example.Editor", "Editor", std::move(items), 0, 1, truncated, 0, false);
}

struct Fixture {
    Queues queues;
    double now = 100;
    int reads = 0;
    std::deque<ShortcutTable> answers;
    HarvestService service{[this](const FrontApp&) {
                               ++reads;
                               ShortcutTable next = answers.front();
                               if (answers.size() > 1)
                                   answers.pop_front();
                               return next;
                           },
                           [this](std::function<void()> work) { queues.reads.push_back(std::move(work)); },
                           [this](std::function<void()> work) { queues.main.push_back(std::move(work)); },
                           [this] { return now; }};
    FrontApp editor{42, "org.example.Editor", "Editor", "1.0"};

    // Refreshes and runs everything; answers how many completions ran.
    int refresh(HarvestReason reason = HarvestReason::activated) {
        int called = 0;
        service.refresh(editor, reason, [&](const ShortcutTable&) { ++called; });
        queues.runReads();
        queues.runMain();
        return called;
    }
};

TEST(HarvestService, CallersDuringAReadShareIt) {
    Fixture f;
    f.answers = {table({"a"})};
    std::vector<int> order;
    f.service.refresh(f.editor, HarvestReason::activated, [&](const ShortcutTable&) { order.push_back(1); });
    EXPECT_TRUE(f.service.isReading(f.editor));
    f.service.refresh(f.editor, HarvestReason::activated, [&](const ShortcutTable&) { order.push_back(2); });
    f.service.refresh(f.editor, HarvestReason::windowsChanged,
                      [&](const ShortcutTable&) { order.push_back(3); });
    f.queues.runReads();
    EXPECT_TRUE(order.empty());  // completions run on the main thread only
    f.queues.runMain();
    EXPECT_EQ(f.reads, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(f.service.isReading(f.editor));
    ASSERT_TRUE(f.service.cached(f.editor));
    EXPECT_EQ(f.service.cached(f.editor)->items().size(), 1u);
}

TEST(HarvestService, Staleness) {
    Fixture f;
    f.answers = {table({"a"})};
    EXPECT_EQ(f.refresh(), 1);
    f.now += 30;
    EXPECT_EQ(f.refresh(), 0);
    EXPECT_EQ(f.reads, 1);
    // A window change always reads; the same items again announce nothing.
    EXPECT_EQ(f.refresh(HarvestReason::windowsChanged), 0);
    EXPECT_EQ(f.reads, 2);
    f.now += 61;
    f.answers = {table({"a", "b"})};
    EXPECT_EQ(f.refresh(), 1);
    EXPECT_EQ(f.reads, 3);
}

TEST(HarvestService, ACompleteEmptyTableIsSettled) {
    Fixture f;
    f.answers = {table({})};
    EXPECT_EQ(f.refresh(), 1);
    f.now += 5;
    EXPECT_EQ(f.refresh(), 0);
    EXPECT_EQ(f.reads, 1);
    // An incomplete one is read again at the next activation.
    f.answers = {table({}).markedIncomplete()};
    EXPECT_EQ(f.refresh(HarvestReason::windowsChanged), 1);
    EXPECT_EQ(f.refresh(), 0);
    EXPECT_EQ(f.reads, 3);
}

TEST(HarvestService, TwoReadsAtTheBudgetStopRereading) {
    Fixture f;
    f.answers = {table({"a", "b", "c"}, true)};
    EXPECT_EQ(f.refresh(), 1);
    f.answers = {table({"a"}, true)};
    f.refresh();  // incomplete: read again; it hit the budget twice, so the fuller table stays
    EXPECT_EQ(f.reads, 2);
    EXPECT_EQ(f.service.cached(f.editor)->items().size(), 3u);
    f.now += 30;
    f.refresh();
    EXPECT_EQ(f.reads, 2);
    f.now += 31;
    f.refresh();
    EXPECT_EQ(f.reads, 3);
}

TEST(HarvestService, ANewVersionIsANewApplication) {
    Fixture f;
    f.answers = {table({"a"})};
    f.refresh();
    const FrontApp updated{42, "org.example.Editor", "Editor", "2.0"};
    EXPECT_FALSE(f.service.cached(updated));
    ASSERT_TRUE(f.service.cached(std::string_view("org.example.Editor")));
    EXPECT_FALSE(f.service.cached(std::string_view("org.example.Other")));
}

}  // namespace
}  // namespace orvanta
