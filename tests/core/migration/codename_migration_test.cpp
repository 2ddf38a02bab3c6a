#include "core/migration/codename_migration.h"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

namespace CM = CodenameMigration;

const std::string settingsFrame = "NSWindow Frame FennickSettings";
const std::string studioFrame = "NSWindow Frame FennickThemeStudio";

CM::Plan skipping(CM::FolderSkip reason) {
    return CM::Plan{{}, {}, false, false, reason};
}

TEST(CodenameMigration, FrameKeysFollowTheFormerWindowNames) {
    const std::map<std::string, std::string> expected{
        {settingsFrame, "NSWindow Frame OrvantaSettings"},
        {studioFrame, "NSWindow Frame OrvantaThemeStudio"},
    };
    EXPECT_EQ(CM::frameKeys(), expected);
}

TEST(CodenameMigration, SystemKeys) {
    const struct {
        std::string_view key;
        bool system;
    } cases[] = {
        {"NSNavLastRootDirectory", true},
        {"NSWindow Frame SomeOtherWindow", true},
        {"NSWindow Frame FennickSettings", false},
        {"NSWindow Frame FennickThemeStudio", false},
        {"NSWindow Frame OrvantaSettings", true},
        {"AppleLanguages", true},
        {"Applesauce", true},
        {"com.apple.something", true},
        {"com.apples", false},
        {"apple", false},
        {"ns.lower", false},
        {"overlay.v1", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CM::isSystemKey(c.key), c.system) << c.key;
}

TEST(CodenameMigration, FirstRunCopiesTheOwnKeysInOrderAndRenamesFrames) {
    const std::set<std::string> oldKeys{"overlay.v1", settingsFrame, "NSWindow Frame Other", "AppleLanguages",
                                        "app.v1"};
    const auto plan = CM::plan(oldKeys, false, 0, false, false);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->keys, (std::vector<std::string>{settingsFrame, "app.v1", "overlay.v1"}));
    EXPECT_EQ(plan->renamed,
              (std::map<std::string, std::string>{{settingsFrame, "NSWindow Frame OrvantaSettings"}}));
    EXPECT_FALSE(plan->copiesFolder);
    EXPECT_FALSE(plan->keepsAsideExistingFolder);
    EXPECT_EQ(plan->skipsFolder, std::nullopt);
}

TEST(CodenameMigration, DecisionTable) {
    const std::set<std::string> ownKeys{"overlay.v1"};
    const std::set<std::string> systemOnly{"AppleLanguages", "com.apple.x", "NSFoo"};
    const struct {
        std::string_view name;
        const std::set<std::string>& oldKeys;
        bool done;
        int64_t failed;
        bool oldFolder, newFolder;
        std::optional<CM::Plan> plan;
    } cases[] = {
        {"done", ownKeys, true, 0, true, false, std::nullopt},
        {"done after failures", ownKeys, true, 5, true, false, std::nullopt},
        {"nothing of ours", systemOnly, false, 0, false, true, std::nullopt},
        {"nothing at all", {}, false, 0, false, false, std::nullopt},
        {"folder only", systemOnly, false, 0, true, false, CM::Plan{{}, {}, true, false, std::nullopt}},
        {"both folders", ownKeys, false, 0, true, true,
         CM::Plan{{"overlay.v1"}, {}, true, true, std::nullopt}},
        {"keys only", ownKeys, false, 0, false, true,
         CM::Plan{{"overlay.v1"}, {}, false, false, std::nullopt}},
        {"negative count is a first run", ownKeys, false, -3, true, false,
         CM::Plan{{"overlay.v1"}, {}, true, false, std::nullopt}},
        {"second attempt", ownKeys, false, 1, true, false, CM::Plan{{}, {}, true, false, std::nullopt}},
        {"made since", ownKeys, false, 1, true, true, skipping(CM::FolderSkip::orvantaFolderMadeSince)},
        {"gone", ownKeys, false, 1, false, false, skipping(CM::FolderSkip::oldFolderGone)},
        {"gone, new exists", ownKeys, false, 1, false, true, skipping(CM::FolderSkip::oldFolderGone)},
        {"two failures", ownKeys, false, 2, true, false, skipping(CM::FolderSkip::copyFailed)},
        {"many failures", ownKeys, false, 9, false, true, skipping(CM::FolderSkip::copyFailed)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CM::plan(c.oldKeys, c.done, c.failed, c.oldFolder, c.newFolder), c.plan) << c.name;
}

TEST(CodenameMigration, TriesTheFolderTwice) {
    EXPECT_TRUE(CM::triesAgain(0));
    EXPECT_TRUE(CM::triesAgain(1));
    EXPECT_FALSE(CM::triesAgain(2));
}

TEST(CodenameMigration, FolderSkipRawValuesAreTheCaseNames) {
    std::vector<std::string_view> names;
    for (CM::FolderSkip skip : CM::allFolderSkips()) {
        EXPECT_EQ(CM::folderSkipFromRawValue(CM::rawValue(skip)), skip);
        names.push_back(CM::rawValue(skip));
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"copyFailed", "orvantaFolderMadeSince", "oldFolderGone",
                                                    "earlierFolderInTheWay", "links"}));
}

}  // namespace
}  // namespace orvanta
