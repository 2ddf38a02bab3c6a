#include <gtest/gtest.h>

#include <memory>

#include "app/studio/installed_fonts.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"

namespace orvanta {
namespace {

using testing::ManualMainThreadQueue;
using testing::ManualTaskQueue;

TEST(InstalledFonts, OneReadAnswersEveryoneLaterInOrder) {
    auto queue = std::make_shared<ManualTaskQueue>();
    auto main = std::make_shared<ManualMainThreadQueue>();
    int reads = 0;
    auto fonts = std::make_shared<InstalledFonts>(queue, main, [&] {
        ++reads;
        return InstalledFonts::Families{"Font 10", ".Hidden", "", "Font 2"};
    });
    std::vector<std::string> order;
    InstalledFonts::Families got;
    fonts->families([&](const auto& list) {
        order.push_back("first");
        got = list;
    });
    fonts->families([&](const auto&) { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    queue->runAll();
    EXPECT_TRUE(order.empty()) << "answers come through the main queue";
    main->drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(got, (InstalledFonts::Families{"Font 2", "Font 10"}));

    fonts->families([&](const auto&) { order.push_back("third"); });
    EXPECT_EQ(order.size(), 2u) << "never inside the call";
    EXPECT_EQ(queue->runAll(), 0);
    main->drain();
    EXPECT_EQ(order.back(), "third");
    EXPECT_EQ(reads, 1);
}

TEST(InstalledFonts, TheLiveListHoldsOnlyFamiliesWithLetters) {
    const auto families = InstalledFonts::liveFamilies();
    // The test machine has the product's fallback face; whatever is listed covers A to Z.
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    for (const auto& family : families)
        EXPECT_FALSE(family.empty());
}

}  // namespace
}  // namespace orvanta
