#include "app/settings/frame/settings_copy.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

TEST(SettingsCopy, SecondsAreWrittenInTheirShortestForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{1, "1 second"},      {2, "2 seconds"},     {0.5, "0.5 seconds"},
                 {1.5, "1.5 seconds"}, {0.2, "0.2 seconds"}, {10, "10 seconds"}};
    for (const auto& c : cases)
        EXPECT_EQ(SettingsCopy::seconds(c.value), c.text) << c.value;
}

TEST(SettingsCopy, QuestionsCountAndNameWhatTheyAsk) {
    const auto one = SettingsCopy::question(SettingsQuestion::removeUnreadableProfiles(1));
    EXPECT_EQ(one.message, "Remove the profile Orvanta could not read?");
    EXPECT_EQ(one.info, "A newer Orvanta might still read it. You cannot undo this.");
    for (int count : {0, 2}) {
        const auto many = SettingsCopy::question(SettingsQuestion::removeUnreadableProfiles(count));
        EXPECT_EQ(many.message, "Remove the " + std::to_string(count) + " profiles Orvanta could not read?");
        EXPECT_NE(many.info.find("them"), std::string::npos);
    }
    const auto other = SettingsCopy::question(SettingsQuestion::applyOtherApp("Files"));
    EXPECT_EQ(other.message, "This sheet is for Files. Apply it to Files?");
    EXPECT_EQ(other.confirm, "Apply");
    EXPECT_FALSE(SettingsQuestion::applyOtherApp("Files").isDestructive());
    EXPECT_TRUE(SettingsQuestion::reset("Files").isDestructive());
    EXPECT_EQ(SettingsCopy::notice(SettingsNotice::notASheet()).info,
              "The file is damaged or was not made by Orvanta. Choose another .orvantasheet file.");
}

TEST(SettingsCopy, EveryTextForOneApplication) {
    const auto texts = SettingsCopy::all("Files");
    EXPECT_EQ(texts.size(), 71u);
    EXPECT_EQ(texts.front(), "Show");
    EXPECT_EQ(SettingsCopy::fillPreview("Visible"), "A cheatsheet with the other keys visible");
    EXPECT_EQ(texts.back(), "Your edits are kept. Try again, or quit Orvanta and open it again first.");
}

}  // namespace
}  // namespace orvanta
