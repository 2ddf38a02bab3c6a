#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/studio/theme_store.h"
#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"
#include "core/theme/theme_file.h"
#include "support/cannot_run.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/temporary_folder.h"
#include "system/files/atomic_file.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::fileContents;
using testing::ManualMainThreadQueue;
using testing::ManualTaskQueue;
using testing::TemporaryFolder;
using testing::writeFile;

const auto when = std::chrono::system_clock::time_point(std::chrono::seconds(1797185700));

Theme own(const std::string& id, const std::string& name) {
    Theme theme = BuiltInThemes::spaceBlack();
    theme.id = id;
    theme.name = name;
    return theme;
}

std::string bytesOf(const Theme& theme) {
    return *ThemeCodec::encode(theme);
}

void setModified(const fs::path& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> idsOf(const std::vector<Theme>& themes) {
    std::vector<std::string> ids;
    for (const Theme& t : themes)
        ids.push_back(t.id);
    return ids;
}

// A folder nobody may write to, root included: without write permission, and immutable when the
// test runs as root.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& path) : path_(path) {
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags |= FS_IMMUTABLE_FL;
                immutable_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
            }
            if (fd >= 0)
                ::close(fd);
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_) {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0)
                ::close(fd);
        }
        ::chmod(path_.c_str(), 0755);
    }
    // Whether writing there really fails here.
    bool holds() const {
        const fs::path probe = path_ / ".probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    fs::path path_;
    bool immutable_ = false;
};

class ThemeStoreTest : public ::testing::Test {
protected:
    fs::path dir() const { return folder_ / "Themes"; }
    fs::path at(const std::string& name) const { return dir() / name; }

    std::shared_ptr<ThemeStore> makeStore() {
        return std::make_shared<ThemeStore>(
            dir(), queue_, main_,
            [this](const fs::path& path) -> std::expected<void, FileError> {
                trashed_.push_back(path.filename().string());
                if (refuseTrash_)
                    return std::unexpected(FileError{FileErrorKind::permissionDenied, path, EACCES});
                fs::remove(path);
                return {};
            },
            [] { return when; });
    }
    ThemeStoreLoad load(ThemeStore& store) {
        std::optional<ThemeStoreLoad> answer;
        store.loadAll([&](ThemeStoreLoad load) { answer = std::move(load); });
        queue_->runAll();
        main_->drain();
        EXPECT_TRUE(answer);
        return answer.value_or(ThemeStoreLoad{});
    }
    void settle() {
        queue_->runAll();
        main_->drain();
    }

    TemporaryFolder folder_;
    std::shared_ptr<ManualTaskQueue> queue_ = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<ManualMainThreadQueue> main_ = std::make_shared<ManualMainThreadQueue>();
    std::vector<std::string> trashed_;
    bool refuseTrash_ = false;
    const std::string stamp_ = badStamp(when);
};

TEST_F(ThemeStoreTest, AMissingFolderAndAFileInItsPlace) {
    auto store = makeStore();
    EXPECT_EQ(load(*store), ThemeStoreLoad{});
    EXPECT_FALSE(fs::exists(dir()));  // reading never creates it
    writeFile(dir(), "not a folder");
    const ThemeStoreLoad blocked = load(*store);
    EXPECT_TRUE(blocked.folderUnreadable);
    EXPECT_TRUE(blocked.themes.empty());
}

TEST_F(ThemeStoreTest, NothingInTheFolderBlocksTheLoadOrIsLost) {
    fs::create_directories(dir());
    // A pipe and a link to an endless device under theme names: neither is opened, each is set aside as a
    // file that does not read; a folder is left as it is.
    ASSERT_EQ(::mkfifo(at("mine-00000001.orvantatheme").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", at("mine-00000002.orvantatheme"));
    fs::create_directory(at("mine-00000003.orvantatheme"));
    // A valid theme padded to exactly the limit is read; one byte more and it is set aside.
    std::string exact = bytesOf(own("mine-00000004", "Exact"));
    exact.resize(ThemeFile::maxBytes, ' ');
    writeFile(at("mine-00000004.orvantatheme"), exact);
    std::string over = bytesOf(own("mine-00000005", "Over"));
    over.resize(ThemeFile::maxBytes + 1, ' ');
    writeFile(at("mine-00000005.orvantatheme"), over);
    // Garbage whose set-aside name is taken goes to the next one.
    writeFile(at("mine-00000006.orvantatheme"), "{ not json");
    writeFile(at("mine-00000006.orvantatheme.bad-" + stamp_), "earlier");
    // Ignored: a built-in id, a hidden name, another extension, the extension in capitals.
    writeFile(at("builtin.orvantatheme"), bytesOf(BuiltInThemes::spaceBlack()));
    writeFile(at(".mine-00000007.orvantatheme"), bytesOf(own("mine-00000007", "Hidden")));
    writeFile(at("mine-00000008.json"), bytesOf(own("mine-00000008", "Json")));
    writeFile(at("mine-00000009.ORVANTATHEME"), bytesOf(own("mine-00000009", "Caps")));

    auto store = makeStore();
    const ThemeStoreLoad result = load(*store);
    EXPECT_EQ(idsOf(result.themes), std::vector<std::string>{"mine-00000004"});
    EXPECT_EQ(
        result.keptAside,
        (std::vector<std::string>{
            "mine-00000001.orvantatheme.bad-" + stamp_, "mine-00000002.orvantatheme.bad-" + stamp_,
            "mine-00000005.orvantatheme.bad-" + stamp_, "mine-00000006.orvantatheme.bad-" + stamp_ + "-2"}));
    EXPECT_TRUE(result.couldNotOpen.empty());
    EXPECT_FALSE(result.folderUnreadable);
    // Nothing was overwritten: the earlier set-aside file keeps its bytes, the large one all of them.
    EXPECT_EQ(fileContents(at("mine-00000006.orvantatheme.bad-" + stamp_)), "earlier");
    EXPECT_EQ(fileContents(at("mine-00000005.orvantatheme.bad-" + stamp_)), over);
    EXPECT_TRUE(fs::is_symlink(at("mine-00000002.orvantatheme.bad-" + stamp_)));
    EXPECT_EQ(fs::symlink_status(at("mine-00000001.orvantatheme.bad-" + stamp_)).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_directory(at("mine-00000003.orvantatheme")));
    EXPECT_TRUE(fs::exists(at("builtin.orvantatheme")));

    // A second load right after sets nothing aside and moves nothing.
    const auto before = namesIn(dir());
    const ThemeStoreLoad again = load(*store);
    EXPECT_TRUE(again.keptAside.empty());
    EXPECT_EQ(namesIn(dir()), before);
}

TEST_F(ThemeStoreTest, TwoFilesOfOneIDAndTheFormerExtension) {
    // Equal times: the canonical name wins, the former copy is kept aside with its theme's name.
    writeFile(at("mine-0000000a.orvantatheme"), bytesOf(own("mine-0000000a", "Canonical")));
    writeFile(at("mine-0000000a.fennicktheme"), bytesOf(own("mine-0000000a", "Former")));
    setModified(at("mine-0000000a.orvantatheme"), 1000);
    setModified(at("mine-0000000a.fennicktheme"), 1000);
    // A newer copy under a stray name beats an older canonical one and then takes its name.
    writeFile(at("copy of b.orvantatheme"), bytesOf(own("mine-0000000b", "Newer")));
    writeFile(at("mine-0000000b.orvantatheme"), bytesOf(own("mine-0000000b", "Older")));
    setModified(at("copy of b.orvantatheme"), 2000);
    setModified(at("mine-0000000b.orvantatheme"), 1000);
    // A lone file of the former product moves to the current name, bytes unchanged.
    const std::string former = bytesOf(own("mine-0000000c", "Fennick"));
    writeFile(at("mine-0000000c.fennicktheme"), former);

    auto store = makeStore();
    const ThemeStoreLoad result = load(*store);
    std::vector<std::string> names;
    for (const Theme& t : result.themes)
        names.push_back(t.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Canonical", "Fennick", "Newer"}));
    EXPECT_EQ(result.keptCopies,
              (std::vector<KeptCopy>{{"mine-0000000a.fennicktheme.bad-" + stamp_, "Former"},
                                     {"mine-0000000b.orvantatheme.bad-" + stamp_, "Older"}}));
    EXPECT_EQ(namesIn(dir()), (std::vector<std::string>{
                                  "mine-0000000a.fennicktheme.bad-" + stamp_, "mine-0000000a.orvantatheme",
                                  "mine-0000000b.orvantatheme", "mine-0000000b.orvantatheme.bad-" + stamp_,
                                  "mine-0000000c.orvantatheme"}));
    EXPECT_EQ(fileContents(at("mine-0000000c.orvantatheme")), former);
    EXPECT_EQ(ThemeCodec::decode(fileContents(at("mine-0000000b.orvantatheme")))->name, "Newer");

    // The next load finds everything in place.
    const ThemeStoreLoad again = load(*store);
    EXPECT_TRUE(again.keptCopies.empty());
    EXPECT_EQ(again.themes, result.themes);
}

TEST_F(ThemeStoreTest, ARenameNeverReplacesAFileThatTurnedUp) {
    // A folder holds the canonical name: the former file keeps its own name rather than replace it.
    writeFile(at("mine-0000000d.fennicktheme"), bytesOf(own("mine-0000000d", "Former")));
    fs::create_directory(at("mine-0000000d.orvantatheme"));
    auto store = makeStore();
    const ThemeStoreLoad result = load(*store);
    EXPECT_EQ(idsOf(result.themes), std::vector<std::string>{"mine-0000000d"});
    EXPECT_TRUE(fs::exists(at("mine-0000000d.fennicktheme")));
    EXPECT_TRUE(fs::is_directory(at("mine-0000000d.orvantatheme")));
}

TEST_F(ThemeStoreTest, AReadOnlyFolderLoadsAndLosesNothing) {
    const std::string former = bytesOf(own("mine-0000000e", "Former"));
    writeFile(at("mine-0000000e.fennicktheme"), former);
    writeFile(at("mine-0000000f.orvantatheme"), "garbage");
    ReadOnlyFolder locked(dir());
    if (!locked.holds())
        ORVANTA_PERMISSIONS_DO_NOT_BIND("this file system lets the test write to a read-only folder");
    auto store = makeStore();
    const ThemeStoreLoad result = load(*store);
    EXPECT_EQ(idsOf(result.themes), std::vector<std::string>{"mine-0000000e"});
    EXPECT_TRUE(result.keptAside.empty());  // could not be moved: not listed, met again next time
    EXPECT_EQ(namesIn(dir()),
              (std::vector<std::string>{"mine-0000000e.fennicktheme", "mine-0000000f.orvantatheme"}));
    EXPECT_EQ(fileContents(at("mine-0000000e.fennicktheme")), former);

    std::vector<ThemeStore::Result> answers;
    store->save(own("mine-00000010", "New"), [&](ThemeStore::Result r) { answers.push_back(r); });
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::unexpected(ThemeStoreError::couldNotSave));
}

TEST_F(ThemeStoreTest, LoadOneReadsEarlyWithoutTouchingAnything) {
    writeFile(at("mine-00000011.fennicktheme"), bytesOf(own("mine-00000011", "Former")));
    writeFile(at("mine-00000012.orvantatheme"), bytesOf(own("mine-00000099", "Other id")));
    fs::create_symlink("/dev/zero", at("mine-00000013.orvantatheme"));
    auto store = makeStore();
    ASSERT_TRUE(store->loadOne("mine-00000011"));
    EXPECT_EQ(store->loadOne("mine-00000011")->name, "Former");
    EXPECT_FALSE(store->loadOne("mine-00000012"));
    EXPECT_FALSE(store->loadOne("mine-00000013"));
    EXPECT_FALSE(store->loadOne("space-black"));
    EXPECT_TRUE(fs::exists(at("mine-00000011.fennicktheme")));
    EXPECT_TRUE(store->hasFile("mine-00000011"));
    EXPECT_TRUE(store->hasFile("mine-00000013"));  // a dangling or odd link still takes the name
    EXPECT_FALSE(store->hasFile("mine-00000014"));
}

TEST_F(ThemeStoreTest, SavesCoalesceAndAnswerInOrder) {
    auto store = makeStore();
    std::vector<std::string> heard;
    for (const char* name : {"One", "Two", "Three"})
        store->save(own("mine-00000020", name), [&heard, name](ThemeStore::Result r) {
            heard.push_back(std::string(name) + (r ? " ok" : " failed"));
        });
    EXPECT_EQ(queue_->runAll(), 3);
    main_->drain();
    EXPECT_EQ(heard, (std::vector<std::string>{"One ok", "Two ok", "Three ok"}));
    // The folder was made on the way, with its missing parents.
    EXPECT_EQ(ThemeCodec::decode(fileContents(at("mine-00000020.orvantatheme")))->name, "Three");

    std::optional<ThemeStore::Result> refused;
    store->save(BuiltInThemes::spaceBlack(), [&](ThemeStore::Result r) { refused = r; });
    EXPECT_EQ(queue_->runAll(), 0);
    main_->drain();
    EXPECT_EQ(refused, std::unexpected(ThemeStoreError::couldNotSave));
}

TEST_F(ThemeStoreTest, ASaveSetsAsideWhateverElseStandsInItsWay) {
    std::vector<std::string> told;
    auto store = makeStore();
    store->onKeptAside([&](std::string name) { told.push_back(std::move(name)); });
    const struct {
        std::string id;
        std::function<void(const fs::path&)> put;
    } cases[] = {
        {"mine-00000031", [](const fs::path& p) { writeFile(p, "garbage"); }},
        {"mine-00000032", [](const fs::path& p) { writeFile(p, bytesOf(own("mine-00000099", "Other"))); }},
        {"mine-00000033", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const auto& c : cases) {
        c.put(at(c.id + ".orvantatheme"));
        store->save(own(c.id, "Mine"), nullptr);
    }
    // The same theme's own file is simply replaced.
    writeFile(at("mine-00000034.orvantatheme"), bytesOf(own("mine-00000034", "Old")));
    store->save(own("mine-00000034", "New"), nullptr);
    settle();
    EXPECT_EQ(told, (std::vector<std::string>{"mine-00000031.orvantatheme.bad-" + stamp_,
                                              "mine-00000032.orvantatheme.bad-" + stamp_,
                                              "mine-00000033.orvantatheme.bad-" + stamp_}));
    EXPECT_EQ(fileContents(at("mine-00000031.orvantatheme.bad-" + stamp_)), "garbage");
    for (const char* id : {"mine-00000031", "mine-00000032", "mine-00000033", "mine-00000034"})
        EXPECT_EQ(ThemeCodec::decode(fileContents(at(std::string(id) + ".orvantatheme")))->id, id);
}

TEST_F(ThemeStoreTest, TooLargeThemesAreRefused) {
    auto store = makeStore();
    writeFile(at("mine-00000040.orvantatheme"), bytesOf(own("mine-00000040", "Small")));
    // Grow the theme with a kept unknown member until it encodes to exactly the limit plus one.
    Theme big = own("mine-00000040", "Big");
    big.extras["padding"] = JSONValue(std::string());
    const std::size_t base = bytesOf(big).size();
    big.extras["padding"] = JSONValue(std::string(ThemeFile::maxBytes + 1 - base, 'x'));
    ASSERT_EQ(bytesOf(big).size(), ThemeFile::maxBytes + 1);
    std::optional<ThemeStore::Result> answer;
    store->save(big, [&](ThemeStore::Result r) { answer = r; });
    settle();
    EXPECT_EQ(answer, std::unexpected(ThemeStoreError::tooLarge));
    EXPECT_EQ(ThemeCodec::decode(fileContents(at("mine-00000040.orvantatheme")))->name, "Small");

    big.extras["padding"] = JSONValue(std::string(ThemeFile::maxBytes - base, 'x'));
    store->save(big, [&](ThemeStore::Result r) { answer = r; });
    settle();
    EXPECT_EQ(answer, ThemeStore::Result{});
}

TEST_F(ThemeStoreTest, WritePendingNowWritesWhatTheQueueHasNotYet) {
    auto store = makeStore();
    EXPECT_TRUE(store->writePendingNow());
    EXPECT_FALSE(fs::exists(dir()));
    std::vector<bool> answers;
    store->save(own("mine-00000051", "B"), [&](ThemeStore::Result r) { answers.push_back(r.has_value()); });
    store->save(own("mine-00000050", "A"), [&](ThemeStore::Result r) { answers.push_back(r.has_value()); });
    EXPECT_TRUE(store->writePendingNow());
    EXPECT_TRUE(fs::exists(at("mine-00000050.orvantatheme")));
    EXPECT_TRUE(fs::exists(at("mine-00000051.orvantatheme")));
    settle();  // the queued jobs find nothing left and answer nobody twice
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));

    // A write that fails leaves its theme pending for the next try.
    fs::remove_all(dir());
    writeFile(dir(), "a file where the folder goes");
    store->save(own("mine-00000052", "C"), [&](ThemeStore::Result r) { answers.push_back(r.has_value()); });
    EXPECT_FALSE(store->writePendingNow());
    fs::remove(dir());
    EXPECT_TRUE(store->writePendingNow());
    settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
}

TEST_F(ThemeStoreTest, TrashTakesEveryFileOfTheIDOrNothing) {
    // A folder holds the canonical name, so the theme stays under the stray name the load found it in.
    writeFile(at("stray.orvantatheme"), bytesOf(own("mine-00000060", "Stray")));
    fs::create_directory(at("mine-00000060.orvantatheme"));
    auto store = makeStore();
    ASSERT_EQ(idsOf(load(*store).themes), std::vector<std::string>{"mine-00000060"});
    ASSERT_TRUE(fs::exists(at("stray.orvantatheme")));

    std::optional<ThemeStore::Result> answer;
    store->save(own("mine-00000060", "Pending"), [&](ThemeStore::Result r) { answer = r; });
    refuseTrash_ = true;
    EXPECT_FALSE(store->moveToTrash("mine-00000060"));
    EXPECT_EQ(trashed_, std::vector<std::string>{"mine-00000060.orvantatheme"});
    EXPECT_TRUE(fs::exists(at("stray.orvantatheme")));
    main_->drain();
    EXPECT_FALSE(answer);  // still pending

    refuseTrash_ = false;
    trashed_.clear();
    ASSERT_TRUE(store->moveToTrash("mine-00000060"));
    EXPECT_EQ(trashed_, (std::vector<std::string>{"mine-00000060.orvantatheme", "stray.orvantatheme"}));
    settle();
    EXPECT_EQ(answer, ThemeStore::Result{});  // the dropped save is answered, and never written
    EXPECT_FALSE(fs::exists(at("mine-00000060.orvantatheme")));
    EXPECT_TRUE(store->moveToTrash("space-black"));
}

TEST_F(ThemeStoreTest, ImportReadsSharedFilesSafely) {
    auto store = makeStore();
    const fs::path shared = folder_ / "shared";
    writeFile(shared / "ocean.orvantatheme", bytesOf(own("mine-0000abcd", "Ocean")));
    fs::create_symlink(shared / "ocean.orvantatheme", shared / "link.orvantatheme");
    writeFile(shared / "big.orvantatheme", std::string(2'000'000, ' '));
    writeFile(shared / "text.orvantatheme", "hello");
    ASSERT_EQ(::mkfifo((shared / "pipe.orvantatheme").c_str(), 0644), 0);

    auto linked = store->importTheme(shared / "link.orvantatheme", {"OCEAN"}, "mine-00000070");
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->id, "mine-00000070");
    EXPECT_EQ(linked->name, "Ocean 2");
    const struct {
        std::string file;
        std::string newID;
        ThemeStoreError error;
    } failures[] = {
        {"big.orvantatheme", "mine-00000071", ThemeStoreError::tooLarge},
        {"text.orvantatheme", "mine-00000071", ThemeStoreError::notATheme},
        {"pipe.orvantatheme", "mine-00000071", ThemeStoreError::notATheme},
        {"missing.orvantatheme", "mine-00000071", ThemeStoreError::notATheme},
        {"ocean.orvantatheme", "space-black", ThemeStoreError::couldNotSave},
    };
    for (const auto& f : failures)
        EXPECT_EQ(store->importTheme(shared / f.file, {}, f.newID), std::unexpected(f.error)) << f.file;
    EXPECT_FALSE(fs::exists(dir()));  // importing writes nothing
}

TEST_F(ThemeStoreTest, ExportReplacesTheChosenFile) {
    auto store = makeStore();
    const fs::path target = folder_ / "out" / "Space Black.orvantatheme";
    writeFile(target, "old");
    std::optional<ThemeStore::Result> answer;
    store->exportTheme(BuiltInThemes::spaceBlack(), target, [&](ThemeStore::Result r) { answer = r; });
    settle();
    EXPECT_EQ(answer, ThemeStore::Result{});
    EXPECT_EQ(ThemeCodec::decode(fileContents(target))->id, BuiltInThemes::spaceBlack().id);

    // A folder in the way of the chosen name is not replaced.
    store->exportTheme(BuiltInThemes::spaceBlack(), folder_ / "out",
                       [&](ThemeStore::Result r) { answer = r; });
    settle();
    EXPECT_EQ(answer, std::unexpected(ThemeStoreError::couldNotSave));
}

}  // namespace
}  // namespace orvanta
