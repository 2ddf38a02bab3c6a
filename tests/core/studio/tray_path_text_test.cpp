#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/studio/tray_path_text.h"

namespace orvanta {
namespace {

using Points = std::vector<TrayPathPoint>;

TEST(TrayPathText, EveryWaveformVisitsItsPoints) {
    const struct {
        std::string id;
        Points points;
    } cases[] = {
        {"off", {{6, 21}, {58, 21}}},
        {"linear", {{6, 21}, {20, 21}, {23, 15}, {26, 27}, {29, 21}, {56, 21}}},
        {"fennick", {{6, 21}, {18, 21}, {21, 11}, {24, 29}, {27, 21}, {29, 25}, {54, 25}}},
        {"clicky",
         {{6, 21},
          {18, 21},
          {20, 7},
          {22, 35},
          {24, 15},
          {26, 27},
          {28, 21},
          {31, 21},
          {33, 11},
          {35, 27},
          {37, 21},
          {50, 21}}},
        {"thock", {{6, 21}, {20, 21}, {23, 12}, {27, 30}, {30, 18}, {33, 24}, {54, 24}}},
        {"typewriter",
         {{6, 21}, {16, 21}, {19, 5}, {22, 35}, {25, 21}, {31, 21}, {33, 17}, {35, 25}, {37, 21}, {55, 21}}},
        {"laptop", {{6, 21}, {22, 21}, {24, 15}, {26, 25}, {28, 21}, {54, 21}}},
    };
    ASSERT_EQ(TrayPathText::waveforms().size(), std::size(cases));
    for (const auto& c : cases)
        EXPECT_EQ(TrayPathText::points(TrayPathText::waveform(c.id)), c.points) << c.id;
    // No pack and an unknown pack both draw the flat line.
    EXPECT_EQ(TrayPathText::waveform(std::nullopt), "M6 21h52");
    EXPECT_EQ(TrayPathText::waveform(std::string("banjo")), "M6 21h52");
}

TEST(TrayPathText, TheLanguageSkipsWhatItCannotRead) {
    const struct {
        std::string text;
        Points points;
    } cases[] = {
        {"M1 2 3", {{1, 2}}},
        {"M1h5", {{5, 0}}},
        {"l1 2 3", {{1, 2}}},
        {"h1,2 -3", {{1, 0}, {3, 0}, {0, 0}}},
        {"M3-6", {{3, -6}}},
        {"", {}},
        // An exponent starts a command of its own, skipped with its numbers.
        {"M1 2h1e5", {{1, 2}, {2, 2}}},
        {"M1 2x9 9h1", {{1, 2}, {2, 2}}},
        {"M1 2h1.5.5 2", {{1, 2}, {3, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrayPathText::points(c.text), c.points) << c.text;
}

}  // namespace
}  // namespace orvanta
