#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/codename_mover.h"
#include "core/brand.h"
#include "support/memory_user_defaults.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using CodenameMigration::FolderSkip;
using Problem = CodenameMover::Problem;
using testing::MemoryUserDefaults;

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder))
        all.push_back(entry.path().filename().string());
    std::ranges::sort(all);
    return all;
}

// A temporary home whose data folder holds the former and the current support folders.
class CodenameMoverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "home-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        data = home / ".local" / "share";
        fs::create_directories(data);
        oldFolder = data / "Fennick";
        newFolder = data / "Orvanta";
    }
    void TearDown() override { fs::remove_all(home); }

    void makeOldFolder() {
        fs::create_directories(oldFolder / "Themes");
        std::ofstream(oldFolder / "Layers.json") << "layers";
        std::ofstream(oldFolder / "Themes" / "mine.orvantatheme") << "theme";
    }

    // Real file work unless a test breaks one step.
    CodenameMover mover(const UserDefaults* old = nullptr) {
        return CodenameMover(
            old ? old : &former, current, oldFolder, newFolder,
            [this](const fs::path& from, const fs::path& to) {
                if (copyFails) {
                    fs::create_directories(to);
                    std::ofstream(to / "partial") << "x";
                    return std::make_error_code(std::errc::no_space_on_device);
                }
                return CodenameMover::copyRecursively(from, to);
            },
            [this](const fs::path& from, const fs::path& to) {
                if (from.filename().string().find(".copying-") != std::string::npos && placingFails)
                    return std::make_error_code(std::errc::permission_denied);
                if (from == newFolder && settingAsideFails)
                    return std::make_error_code(std::errc::permission_denied);
                return CodenameMover::moveWithoutReplacing(from, to);
            },
            [this](const fs::path& item) {
                trashed.push_back(item.filename().string());
                if (trashFails)
                    return std::make_error_code(std::errc::io_error);
                fs::remove_all(item);
                return std::error_code();
            },
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'765'000'000)); });
    }
    std::string stamp() const {
        std::time_t time = 1'765'000'000;
        std::tm local{};
        localtime_r(&time, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
        return text;
    }
    bool finished() const { return current.value(CodenameMigration::doneKey).has_value(); }

    fs::path home, data, oldFolder, newFolder;
    MemoryUserDefaults former, current;
    bool copyFails = false, placingFails = false, settingAsideFails = false, trashFails = false;
    std::vector<std::string> trashed;
};

TEST_F(CodenameMoverTest, AFinishedMoveOrNothingToMoveTouchesNothing) {
    makeOldFolder();
    former.set("overlay.v1", DefaultsData{"{}"});
    current.set(CodenameMigration::doneKey, DefaultsDate{1});
    current.writes = 0;
    EXPECT_EQ(mover().runIfNeeded(), std::nullopt);
    EXPECT_EQ(current.writes, 0);
    EXPECT_FALSE(fs::exists(newFolder));

    MemoryUserDefaults fresh;
    MemoryUserDefaults emptyFormer;
    fs::remove_all(oldFolder);
    CodenameMover nothing(&emptyFormer, fresh, oldFolder, newFolder, CodenameMover::copyRecursively,
                          CodenameMover::moveWithoutReplacing, CodenameMover::moveToTrash,
                          [] { return std::chrono::system_clock::now(); });
    EXPECT_EQ(nothing.runIfNeeded(), std::nullopt);
    EXPECT_EQ(fresh.writes, 0) << "no marker, so the next launch looks again";
}

TEST_F(CodenameMoverTest, CopiesAndRenamesKeysWithoutAFolder) {
    former.set("overlay.v1", DefaultsData{"{\"unit\":46}"});
    former.set("AppleLanguages", std::string("en"));
    former.set("NSWindow Frame FennickSettings", std::string("0 0 10 10"));
    const auto outcome = mover().runIfNeeded();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CodenameMover::Outcome{2, false, std::nullopt}));
    EXPECT_EQ(current.data("overlay.v1"), DefaultsData{"{\"unit\":46}"});
    EXPECT_EQ(current.text("NSWindow Frame OrvantaSettings"), "0 0 10 10");
    EXPECT_FALSE(current.value("AppleLanguages"));
    EXPECT_FALSE(current.value("NSWindow Frame FennickSettings"));
    EXPECT_EQ(current.date(CodenameMigration::doneKey), DefaultsDate{1'765'000'000});
    EXPECT_FALSE(current.value(CodenameMigration::folderSkippedKey));
}

// The former domain showing up after the person used the current name must not replace their settings.
TEST_F(CodenameMoverTest, NeverOverwritesSettingsTheCurrentNameAlreadyHas) {
    current.set("overlay.v1", DefaultsData{"mine"});
    former.set("overlay.v1", DefaultsData{"old"});
    former.set("pill.v1", DefaultsData{"old pill"});
    makeOldFolder();
    EXPECT_EQ(mover().runIfNeeded(), std::nullopt);
    EXPECT_EQ(current.data("overlay.v1"), DefaultsData{"mine"});
    EXPECT_FALSE(current.value("pill.v1"));
    EXPECT_FALSE(fs::exists(newFolder));
    EXPECT_TRUE(finished()) << "the move is over once the current name has settings of its own";

    // A later launch, the former domain changed again: still nothing moves.
    former.set("overlay.v1", DefaultsData{"older"});
    EXPECT_EQ(mover().runIfNeeded(), std::nullopt);
    EXPECT_EQ(current.data("overlay.v1"), DefaultsData{"mine"});
}

TEST_F(CodenameMoverTest, CopiesTheFolderAndSetsAnEarlierOneAside) {
    makeOldFolder();
    fs::create_directories(newFolder);
    std::ofstream(newFolder / "earlier") << "earlier";
    fs::create_directories(data / ("Orvanta.before-move-" + stamp()));
    former.set("overlay.v1", DefaultsData{"{}"});

    const auto outcome = mover().runIfNeeded();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CodenameMover::Outcome{1, true, std::nullopt}));
    EXPECT_EQ(read(newFolder / "Themes" / "mine.orvantatheme"), "theme");
    EXPECT_EQ(read(data / ("Orvanta.before-move-" + stamp() + "-2") / "earlier"), "earlier");
    EXPECT_EQ(read(oldFolder / "Layers.json"), "layers") << "the former folder is only read";
    EXPECT_TRUE(finished());
    EXPECT_FALSE(current.value(CodenameMigration::folderPendingKey));
}

TEST_F(CodenameMoverTest, AFolderHoldingALinkIsNotCopied) {
    makeOldFolder();
    fs::create_symlink("/etc", oldFolder / "Themes" / "elsewhere");
    const auto outcome = mover().runIfNeeded();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->problem, Problem::words(FolderSkip::links));
    EXPECT_FALSE(outcome->copiedFolder);
    EXPECT_FALSE(fs::exists(newFolder));
    EXPECT_EQ(current.text(CodenameMigration::folderSkippedKey), "links");
    EXPECT_TRUE(finished());
}

TEST_F(CodenameMoverTest, AFailedCopyIsTriedOnceMoreThenGivenUp) {
    makeOldFolder();
    copyFails = true;
    auto first = mover().runIfNeeded();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->problem, Problem::copyFailed(Problem::Stage::copying, Problem::Leftover::trashed, true));
    EXPECT_TRUE(first->problem->ends_with("Orvanta tries once more at its next launch."));
    EXPECT_EQ(trashed, std::vector<std::string>{"Orvanta.copying-" + stamp()});
    EXPECT_EQ(current.number(CodenameMigration::folderPendingKey), 1.0);
    EXPECT_FALSE(finished());
    EXPECT_EQ(names(data), (std::vector<std::string>{"Fennick"}));

    trashFails = true;
    auto second = mover().runIfNeeded();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->copiedKeys, 0);
    EXPECT_EQ(second->problem,
              Problem::copyFailed(Problem::Stage::copying, Problem::Leftover::leftBeside, false));
    EXPECT_TRUE(second->problem->ends_with(Problem::bringOver()));
    EXPECT_TRUE(finished());
    EXPECT_EQ(current.text(CodenameMigration::folderSkippedKey), "copyFailed");
    EXPECT_FALSE(current.value(CodenameMigration::folderPendingKey));
    EXPECT_TRUE(fs::exists(data / ("Orvanta.copying-" + stamp()))) << "left beside";
}

TEST_F(CodenameMoverTest, AFolderMadeBetweenTheTwoLaunchesIsNeverCopiedOver) {
    makeOldFolder();
    placingFails = true;
    auto first = mover().runIfNeeded();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->problem,
              Problem::copyFailed(Problem::Stage::puttingInPlace, Problem::Leftover::trashed, true));
    fs::create_directories(newFolder);
    std::ofstream(newFolder / "new work") << "new";
    placingFails = false;
    auto second = mover().runIfNeeded();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->problem, Problem::words(FolderSkip::orvantaFolderMadeSince));
    EXPECT_EQ(names(newFolder), std::vector<std::string>{"new work"});
    EXPECT_EQ(current.text(CodenameMigration::folderSkippedKey), "orvantaFolderMadeSince");
}

// The person's earlier folder goes back in place when the copy that was to replace it fails.
TEST_F(CodenameMoverTest, PutsTheSetAsideFolderBackWhenTheCopyFails) {
    makeOldFolder();
    fs::create_directories(newFolder);
    std::ofstream(newFolder / "earlier") << "earlier";
    for (bool copying : {true, false}) {
        SCOPED_TRACE(copying ? "copying" : "putting in place");
        current.values.clear();
        copyFails = copying;
        placingFails = !copying;
        auto outcome = mover().runIfNeeded();
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->copiedFolder);
        EXPECT_EQ(read(newFolder / "earlier"), "earlier");
        EXPECT_EQ(names(data), (std::vector<std::string>{"Fennick", "Orvanta"}));
    }
}

TEST_F(CodenameMoverTest, AnEarlierFolderThatCannotBeSetAsideStopsTheCopy) {
    makeOldFolder();
    fs::create_directories(newFolder);
    settingAsideFails = true;
    auto outcome = mover().runIfNeeded();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->problem, Problem::words(FolderSkip::earlierFolderInTheWay));
    EXPECT_EQ(current.text(CodenameMigration::folderSkippedKey), "earlierFolderInTheWay");
    EXPECT_EQ(names(data), (std::vector<std::string>{"Fennick", "Orvanta"}));
}

TEST_F(CodenameMoverTest, AnotherLaunchThatFinishedFirstIsNoFailure) {
    makeOldFolder();
    // The other launch finishes while this one copies.
    CodenameMover racing(
        &former, current, oldFolder, newFolder,
        [this](const fs::path&, const fs::path& to) {
            fs::create_directories(to);
            current.set(CodenameMigration::doneKey, DefaultsDate{5});
            return std::make_error_code(std::errc::io_error);
        },
        CodenameMover::moveWithoutReplacing,
        [](const fs::path& item) {
            fs::remove_all(item);
            return std::error_code();
        },
        [] { return std::chrono::system_clock::now(); });
    auto outcome = racing.runIfNeeded();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->problem, Problem::movedByAnotherLaunch(Problem::Leftover::trashed));
    EXPECT_EQ(current.date(CodenameMigration::doneKey), DefaultsDate{5});
    EXPECT_FALSE(current.value(CodenameMigration::folderPendingKey));
}

TEST_F(CodenameMoverTest, TheLiveMoverUsesTheFoldersOfTheHome) {
    const char* savedHome = std::getenv("HOME");
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string oldHome = savedHome ? savedHome : "";
    const std::string oldData = savedData ? savedData : "";
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    makeOldFolder();
    former.set("overlay.v1", DefaultsData{"{}"});
    auto outcome = CodenameMover::live(&former, current).runIfNeeded();
    setenv("HOME", oldHome.c_str(), 1);
    if (savedData)
        setenv("XDG_DATA_HOME", oldData.c_str(), 1);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, (CodenameMover::Outcome{1, true, std::nullopt}));
    EXPECT_EQ(read(newFolder / "Layers.json"), "layers");
}

TEST(CodenameMoverProblem, SentencesNameTheProductAndTheLinuxDataFolder) {
    EXPECT_EQ(
        Problem::lead(),
        "Orvanta copied your settings but not the data folder that holds your layers, sheets and themes.");
    EXPECT_EQ(
        Problem::copyFailed(Problem::Stage::puttingInPlace, Problem::Leftover::none, false),
        Problem::lead() + " The finished copy could not be put in place. Orvanta has stopped trying. " +
            "The old folder is as it was: copy its files into Orvanta's data folder to bring them over.");
    EXPECT_EQ(Problem::movedByAnotherLaunch(Problem::Leftover::leftBeside),
              "Another Orvanta finished the move first, so this copy of the data folder was not needed. It "
              "could not go "
              "to the Trash, so it is left beside the folder, named for the copy.");
}

}  // namespace
}  // namespace orvanta
