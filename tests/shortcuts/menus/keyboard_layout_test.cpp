#include "shortcuts/keyboard_layout.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvanta {
namespace {

TEST(KeyboardLayout, CachesUntilTheLayoutChanges) {
    int translations = 0;
    std::string typed = "a";
    std::thread::id translatedOn;
    const std::thread::id main = std::this_thread::get_id();
    KeyboardLayout layout(
        [&](uint16_t keyCode) -> std::optional<std::string> {
            ++translations;
            translatedOn = std::this_thread::get_id();
            if (keyCode == 0)
                return typed;
            return std::nullopt;
        },
        [](const std::function<void()>& work) { work(); });
    EXPECT_EQ(layout.character(0), "a");
    EXPECT_EQ(layout.character(0), "a");
    EXPECT_EQ(translations, 1);
    EXPECT_EQ(translatedOn, main);
    // Nothing typed is not cached: the next request tries again.
    EXPECT_EQ(layout.character(99), std::nullopt);
    EXPECT_EQ(layout.character(99), std::nullopt);
    EXPECT_EQ(translations, 3);
    typed = "q";
    layout.invalidate();
    EXPECT_EQ(layout.character(0), "q");
}

TEST(KeyboardLayout, FallsBackToTheUSCharacter) {
    const auto translate = KeyboardLayout::translating([] { return std::shared_ptr<const KeyLayoutData>(); });
    EXPECT_EQ(translate(0), "a");            // the key beside Caps Lock
    EXPECT_EQ(translate(53), std::nullopt);  // Escape types nothing
}

}  // namespace
}  // namespace orvanta
