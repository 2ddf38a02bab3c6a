#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/studio/last_answer.h"

using namespace orvanta;

TEST(LastAnswer, ComputesOnlyForANewQuestion) {
    LastAnswer<int, std::string> memo;
    int computed = 0;
    const auto compute = [&](int question) {
        ++computed;
        return std::to_string(question * 2);
    };
    EXPECT_EQ(memo.answer(4, compute), "8");
    EXPECT_EQ(memo.answer(4, compute), "8");
    EXPECT_EQ(computed, 1);
    // One pair only: alternating questions computes every time.
    EXPECT_EQ(memo.answer(5, compute), "10");
    EXPECT_EQ(memo.answer(4, compute), "8");
    EXPECT_EQ(memo.answer(5, compute), "10");
    EXPECT_EQ(computed, 4);
}

TEST(LastAnswer, RemembersAnEmptyAnswerLikeAnyOther) {
    LastAnswer<std::string, std::optional<std::map<int, int>>> memo;
    int computed = 0;
    const auto none = [&](const std::string&) -> std::optional<std::map<int, int>> {
        ++computed;
        return std::nullopt;
    };
    EXPECT_FALSE(memo.answer("q", none));
    EXPECT_FALSE(memo.answer("q", none));
    EXPECT_EQ(computed, 1);
}

// Under AddressSanitizer a torn read of the stored pair shows up as a use after free or a wrong answer.
TEST(LastAnswer, ManyThreadsAlwaysGetTheAnswerToTheirOwnQuestion) {
    LastAnswer<int, std::vector<int>> memo;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const int question = (t + i) % 5;
                const auto answer = memo.answer(question, [](int q) { return std::vector<int>(q + 1, q); });
                if (answer != std::vector<int>(question + 1, question)) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
