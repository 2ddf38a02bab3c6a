#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/studio/theme_library.h"
#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ManualMainThreadQueue;
using testing::ManualTaskQueue;
using testing::TemporaryFolder;
using testing::writeFile;

Theme ownTheme(const std::string& id, const std::string& name) {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.id = id;
    theme.name = name;
    return theme;
}

std::vector<std::string> namesOf(const std::vector<Theme>& themes) {
    std::vector<std::string> names;
    for (const Theme& t : themes)
        names.push_back(t.name);
    return names;
}

class ThemeLibraryTest : public ::testing::Test {
protected:
    fs::path dir() const { return folder_ / "Themes"; }
    void put(const Theme& theme, const std::string& name = {}) {
        writeFile(dir() / (name.empty() ? theme.id + ".orvantatheme" : name), *ThemeCodec::encode(theme));
    }
    std::shared_ptr<ThemeLibrary> make(std::optional<std::string> preloading = std::nullopt) {
        store_ = std::make_shared<ThemeStore>(dir(), queue_, main_,
                                              [](const fs::path& p) -> std::expected<void, FileError> {
                                                  fs::remove(p);
                                                  return {};
                                              });
        auto library = ThemeLibrary::make(store_, std::move(preloading), [this] {
            const std::uint32_t next = draws_.empty() ? 0xffffffffu : draws_.front();
            if (!draws_.empty())
                draws_.pop_front();
            return next;
        });
        library->onChange = [this] { ++changes_; };
        return library;
    }
    void settle() {
        while (queue_->runAll() + main_->drain() > 0) {
        }
    }

    TemporaryFolder folder_;
    std::shared_ptr<ManualTaskQueue> queue_ = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<ManualMainThreadQueue> main_ = std::make_shared<ManualMainThreadQueue>();
    std::shared_ptr<ThemeStore> store_;
    std::deque<std::uint32_t> draws_;
    int changes_ = 0;
};

TEST_F(ThemeLibraryTest, TheSavedThemeIsDrawnBeforeTheFolderIsRead) {
    put(ownTheme("mine-00000001", "Saved"));
    put(ownTheme("mine-00000002", "Other"));
    auto library = make("mine-00000001");
    EXPECT_EQ(namesOf(library->mine()), std::vector<std::string>{"Saved"});
    ASSERT_TRUE(library->themeToShow("mine-00000001"));

    // Another own theme is read early once; an id whose early read found nothing is not read again.
    EXPECT_EQ(library->themeToShow("mine-00000002")->name, "Other");
    EXPECT_FALSE(library->themeToShow("mine-00000003"));
    put(ownTheme("mine-00000003", "Late"));
    EXPECT_FALSE(library->themeToShow("mine-00000003"));
    EXPECT_EQ(changes_, 0);

    library->start();
    library->start();
    settle();
    EXPECT_TRUE(library->isLoaded());
    EXPECT_EQ(namesOf(library->mine()), (std::vector<std::string>{"Late", "Other", "Saved"}));
    EXPECT_EQ(changes_, 1);
    // After the load, nothing is read early any more.
    put(ownTheme("mine-00000004", "After"));
    EXPECT_FALSE(library->themeToShow("mine-00000004"));
    EXPECT_EQ(library->themeToShow("space-black")->id, "space-black");

    const ThemeMenuContent menu = library->menuContent();
    ASSERT_EQ(menu.groups().front().title, ThemeMenuContent::mineTitle);
    EXPECT_EQ(menu.mine.size(), 3u);
    EXPECT_EQ(menu.families, ThemeMenuContent::builtInsOnly().families);
}

TEST_F(ThemeLibraryTest, EarlyChangesOutrankTheFolderLoad) {
    put(ownTheme("mine-00000011", "On disk"));
    put(ownTheme("mine-00000012", "Deleted early"));
    auto library = make();
    library->start();  // queued, not yet run
    library->save(ownTheme("mine-00000011", "Saved early"));
    // The folder still lists the deleted theme when the load reads it (put back after the Trash), and
    // the load runs before the save's write job, so it reads the older file.
    ASSERT_TRUE(library->deleteTheme("mine-00000012"));
    put(ownTheme("mine-00000012", "Deleted early"));
    settle();
    EXPECT_EQ(namesOf(library->mine()), std::vector<std::string>{"Saved early"});
}

TEST_F(ThemeLibraryTest, AnUnreadableFolderEmptiesNothing) {
    put(ownTheme("mine-00000021", "Preloaded"));
    auto library = make("mine-00000021");
    library->save(ownTheme("mine-00000022", "Saved"));
    // Replace the folder by a file before the load reads it.
    store_->writePendingNow();
    fs::rename(dir(), folder_ / "Moved");
    writeFile(dir(), "not a folder");
    library->start();
    settle();
    EXPECT_TRUE(library->folderUnreadable());
    EXPECT_EQ(namesOf(library->mine()), (std::vector<std::string>{"Preloaded", "Saved"}));
}

TEST_F(ThemeLibraryTest, FilesSetAsideAreListedOnceLoadFirst) {
    writeFile(dir() / "mine-00000031.orvantatheme", "garbage");
    auto library = make();
    // A save over garbage reports the file it set aside before the load has run.
    writeFile(dir() / "mine-00000032.orvantatheme", "more garbage");
    library->save(ownTheme("mine-00000032", "Fresh"));
    queue_->runAll();
    main_->drain();
    ASSERT_EQ(library->keptAside().size(), 1u);
    const std::string early = library->keptAside()[0];
    library->start();
    settle();
    ASSERT_EQ(library->keptAside().size(), 2u);
    EXPECT_TRUE(library->keptAside()[0].starts_with("mine-00000031.orvantatheme.bad-"));
    EXPECT_EQ(library->keptAside()[1], early);
}

TEST_F(ThemeLibraryTest, NewIDsAvoidEveryTakenIDAndFile) {
    put(ownTheme("mine-00000003", "On disk only"), "mine-00000003.fennicktheme");
    auto library = make();
    library->save(ownTheme("mine-00000002", "Saved"));
    draws_ = {2, 3, 255};
    EXPECT_EQ(library->newID(), "mine-000000ff");
    // A source stuck on a taken id ends in an error instead of drawing forever.
    draws_.assign(OwnThemes::maxIDDraws + 1, 2);
    EXPECT_EQ(library->newID(), std::unexpected(OwnThemes::NewIDError::randomSourceStuck));
}

TEST_F(ThemeLibraryTest, RefusalsOfThemesThatAreNotOwn) {
    auto library = make();
    std::vector<std::string> failed;
    library->onSaveFailed = [&](const std::string& id, const std::string& name) {
        failed.push_back(id + " " + name);
    };
    Theme builtIn = BuiltInThemes::spaceBlack();
    builtIn.name = "Tampered";
    library->save(builtIn);
    settle();
    EXPECT_EQ(library->lastSaveError(), ThemeStoreError::couldNotSave);
    EXPECT_EQ(failed, std::vector<std::string>{"space-black Tampered"});
    EXPECT_TRUE(library->mine().empty());
    EXPECT_EQ(library->theme("space-black")->name, BuiltInThemes::spaceBlack().name);
    EXPECT_TRUE(library->deleteTheme("space-black"));
    EXPECT_EQ(changes_, 0);
}

TEST_F(ThemeLibraryTest, ImportGivesAFreshIDAndAUniqueName) {
    auto library = make();
    library->start();
    settle();
    library->save(ownTheme("mine-00000041", "Ocean"));
    const fs::path shared = folder_ / "Ocean.orvantatheme";
    writeFile(shared, *ThemeCodec::encode(ownTheme("mine-00000041", "OCEAN")));
    draws_ = {0x41, 0x42};
    std::optional<std::expected<Theme, ThemeImportFailure>> answer;
    library->importTheme(shared, [&](std::expected<Theme, ThemeImportFailure> r) { answer = std::move(r); });
    settle();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ((*answer)->id, "mine-00000042");
    EXPECT_EQ((*answer)->name, "OCEAN 2");
    EXPECT_TRUE(fs::exists(dir() / "mine-00000042.orvantatheme"));
    EXPECT_EQ(namesOf(library->mine()), (std::vector<std::string>{"Ocean", "OCEAN 2"}));

    writeFile(folder_ / "junk.orvantatheme", "junk");
    library->importTheme(folder_ / "junk.orvantatheme",
                         [&](std::expected<Theme, ThemeImportFailure> r) { answer = std::move(r); });
    settle();
    EXPECT_EQ(*answer, std::unexpected(ThemeImportFailure{ThemeStoreError::notATheme, {}}));
    EXPECT_EQ(library->mine().size(), 2u);
}

// An import answers what came of its write: a theme that could not be written is named as the library
// shows it, stays to be written, and is written at the quit once the folder takes it.
TEST_F(ThemeLibraryTest, AnImportThatCouldNotBeWrittenIsSaidAndWrittenLater) {
    auto library = make();
    library->start();
    settle();
    library->save(ownTheme("mine-00000041", "Paper White"));
    settle();
    const fs::path shared = folder_ / "pw.orvantatheme";
    writeFile(shared, *ThemeCodec::encode(ownTheme("mine-00000041", "Paper White")));
    fs::rename(dir(), folder_ / "away");
    writeFile(dir(), "a file where the folder should be");
    draws_ = {0x42};
    std::optional<std::expected<Theme, ThemeImportFailure>> answer;
    library->importTheme(shared, [&](std::expected<Theme, ThemeImportFailure> r) { answer = std::move(r); });
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::unexpected(ThemeImportFailure{ThemeStoreError::couldNotSave, "Paper White 2"}));

    fs::remove(dir());
    fs::rename(folder_ / "away", dir());
    EXPECT_TRUE(library->writePendingNow());
    auto written = ThemeCodec::decode(testing::fileContents(dir() / "mine-00000042.orvantatheme"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->name, "Paper White 2");
}

}  // namespace
}  // namespace orvanta
