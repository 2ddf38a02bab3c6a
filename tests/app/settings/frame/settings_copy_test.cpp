#include "app/settings/frame/settings_copy.h"

#include <gtest/gtest.h>

#include "app/presentation/presentation_copy.h"
#include "app/settings/keyboard/keyboard_pane.h"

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

// The settings speak of what a Linux desktop has: a keyboard layout, a focused password field.
TEST(SettingsCopy, NoSentenceNamesTheOtherPlatformsKeyboardWords) {
    const std::vector<std::string> texts{
        std::string(KeyboardCopy::footer), std::string(PresentationCopy::Privacy::passwordNote),
        PresentationCopy::Privacy::secureInputOn(std::nullopt),
        PresentationCopy::Privacy::secureInputOn(std::string("Terminal")),
        PresentationCopy::Privacy::secureInputOn(std::string(PresentationCopy::Privacy::loginWindowOwner))};
    for (const std::string& text : texts)
        for (const char* word : {"input source", "secure input", "Secure input", "Secure Keyboard Entry"})
            EXPECT_EQ(text.find(word), std::string::npos) << text;
    EXPECT_NE(texts[0].find("keyboard layout"), std::string::npos);
    EXPECT_NE(texts[3].find("Terminal"), std::string::npos);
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
    EXPECT_EQ(SettingsCopy::notice(SettingsNotice::notALayerFile()).message,
              "This file is not an Orvanta layers file.");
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
