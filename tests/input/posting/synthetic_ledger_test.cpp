#include "input/posting/synthetic_ledger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orvanta {
namespace {

constexpr uint64_t ms = 1'000'000;

TEST(SyntheticLedger, ConsumesOnlyTheOldestExpectedEventInOrder) {
    SyntheticLedger ledger;
    ledger.expect(50, true, 1 * ms);   // shift down
    ledger.expect(45, true, 1 * ms);   // k down
    ledger.expect(45, false, 1 * ms);  // k up
    ledger.expect(50, false, 1 * ms);  // shift up

    EXPECT_FALSE(ledger.consume(45, true, 2 * ms)) << "k before shift is not ours yet";
    EXPECT_TRUE(ledger.consume(50, true, 2 * ms));
    EXPECT_FALSE(ledger.consume(45, false, 2 * ms)) << "a release does not match an expected press";
    EXPECT_TRUE(ledger.consume(45, true, 2 * ms));
    EXPECT_TRUE(ledger.consume(45, false, 2 * ms));
    EXPECT_TRUE(ledger.consume(50, false, 2 * ms));
    EXPECT_FALSE(ledger.consume(50, false, 2 * ms)) << "each entry matches once";
    EXPECT_EQ(ledger.pending(), 0u);
}

TEST(SyntheticLedger, ForeignEventsLeaveTheLedgerAlone) {
    SyntheticLedger ledger;
    ledger.expect(38, true, 10 * ms);
    EXPECT_FALSE(ledger.consume(39, true, 10 * ms));
    EXPECT_FALSE(ledger.consume(38, false, 10 * ms));
    EXPECT_EQ(ledger.pending(), 1u);
    EXPECT_TRUE(ledger.consume(38, true, 11 * ms));
}

TEST(SyntheticLedger, StaleEntriesAreDroppedBeyondTheWindow) {
    SyntheticLedger ledger(std::chrono::milliseconds(100));
    ledger.expect(38, true, 0);
    ledger.expect(39, true, 150 * ms);
    // At 120 ms the first entry is lost; the second becomes the oldest and matches.
    EXPECT_FALSE(ledger.consume(38, true, 120 * ms));
    EXPECT_TRUE(ledger.consume(39, true, 120 * ms));

    ledger.expect(40, true, 200 * ms);
    EXPECT_TRUE(ledger.consume(40, true, 300 * ms)) << "exactly the window is still inside it";
    ledger.expect(40, true, 400 * ms);
    EXPECT_FALSE(ledger.consume(40, true, 501 * ms));
    EXPECT_EQ(ledger.pending(), 0u);
}

TEST(SyntheticLedger, ConsumeAnyTakesAMatchWhereverItStands) {
    SyntheticLedger ledger(std::chrono::milliseconds(100));
    ledger.expect(37, true, 0);  // control down: never grabbed, never asked about
    ledger.expect(45, true, 0);  // k down
    ledger.expect(45, true, 0);  // k down again
    EXPECT_TRUE(ledger.consumeAny(45, true, 1 * ms));
    EXPECT_FALSE(ledger.consumeAny(45, false, 1 * ms));
    EXPECT_EQ(ledger.pending(), 2u);
    EXPECT_TRUE(ledger.consume(37, true, 1 * ms)) << "the entries before the match stay";
    EXPECT_FALSE(ledger.consumeAny(45, true, 200 * ms)) << "stale entries never match";
}

TEST(SyntheticLedger, AnEntryStampedAfterTheQuestionIsFresh) {
    SyntheticLedger ledger(std::chrono::milliseconds(100));
    ledger.expect(38, true, 500 * ms);
    EXPECT_TRUE(ledger.consume(38, true, 499 * ms));
}

TEST(SyntheticLedger, AnUnlistenedLedgerStaysBounded) {
    SyntheticLedger ledger(std::chrono::hours(1));
    for (std::size_t i = 0; i < SyntheticLedger::capacity + 10; ++i) {
        ledger.expect(static_cast<uint8_t>(8 + i % 200), true, i);
    }
    EXPECT_EQ(ledger.pending(), SyntheticLedger::capacity);
    // The ten oldest gave way, so the oldest left is number ten.
    EXPECT_TRUE(ledger.consume(static_cast<uint8_t>(8 + 10), true, SyntheticLedger::capacity + 10));
}

TEST(SyntheticLedger, PosterAndListenerThreadsAgree) {
    SyntheticLedger ledger(std::chrono::hours(1));
    constexpr int count = 20000;
    std::atomic<int> posted{0};
    std::atomic<int> consumedSoFar{0};
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        for (int i = 0; i < count; ++i) {
            // Stay well inside the ledger's capacity, as a live poster far ahead of the server would not.
            while (i - consumedSoFar.load(std::memory_order_acquire) > 1000) {
                if (stop.load()) {
                    return;
                }
                std::this_thread::yield();
            }
            ledger.expect(static_cast<uint8_t>(8 + i % 100), i % 2 == 0, 1);
            posted.store(i + 1, std::memory_order_release);
        }
    });
    int consumed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (consumed < count && std::chrono::steady_clock::now() < deadline) {
        if (consumed < posted.load(std::memory_order_acquire)) {
            if (!ledger.consume(static_cast<uint8_t>(8 + consumed % 100), consumed % 2 == 0, 1)) {
                ADD_FAILURE() << "entry " << consumed << " did not match";
                break;
            }
            ++consumed;
            consumedSoFar.store(consumed, std::memory_order_release);
        } else {
            std::this_thread::yield();
        }
    }
    stop.store(true);
    poster.join();
    EXPECT_EQ(consumed, count);
    EXPECT_EQ(ledger.pending(), 0u);
}

}  // namespace
}  // namespace orvanta
