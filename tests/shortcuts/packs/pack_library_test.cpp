#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/log/log.h"
#include "shortcuts/packs/pack_library.h"
#include "support/cannot_run.h"
#include "support/recording_log_sink.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

class PackLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "packs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static std::string packText(const std::string& app, const std::vector<std::string>& ids,
                                const std::vector<std::string>& prefixes = {}) {
        auto list = [](const std::vector<std::string>& items) {
            std::string text = "[";
            for (std::size_t i = 0; i < items.size(); ++i)
                text += (i ? ", \"" : "\"") + items[i] + "\"";
            return text + "]";
        };
        return R"({"version": 1, "app": ")" + app + R"(", "bundleIDs": )" + list(ids) +
               R"(, "bundleIDPrefixes": )" + list(prefixes) +
               R"(, "source": "s", "reviewed": "r", "groups": []})";
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    fs::path folder;
    testing::ScopedRecordingLog log;
};

std::string appFor(const PackLibrary& library, std::string_view id) {
    const Pack* pack = library.pack(id);
    return pack ? pack->app : "none";
}

TEST_F(PackLibraryTest, TheFileThatSortsFirstWinsAnIdentifierAndExactBeatsPrefix) {
    write("b.orvantapack", packText("B", {"org.example.Editor"}));
    write("a.orvantapack", packText("A", {"org.example.Editor"}, {"org.example."}));
    write("0.orvantapack", packText("Zero", {}, {"org.example.Ed", "org."}));
    write("c.orvantapack", packText("C", {"org.example.Viewer"}, {"org.example.Ed"}));

    const PackLibrary library = PackLibrary::fromDirectory(folder);
    ASSERT_EQ(library.all().size(), 4u);
    EXPECT_EQ(library.all()[0].app, "Zero");
    EXPECT_EQ(library.all()[1].app, "A");
    EXPECT_TRUE(library.skipped().empty());
    EXPECT_EQ(appFor(library, "org.example.Editor"), "A") << "first file wins; exact beats a prefix";
    EXPECT_EQ(appFor(library, "org.example.Viewer"), "C");
    EXPECT_EQ(appFor(library, "org.example.Editor2"), "Zero") << "longest prefix; the earlier claim keeps it";
    EXPECT_EQ(appFor(library, "org.example.Other"), "A");
    EXPECT_EQ(appFor(library, "org.other"), "Zero");
    EXPECT_EQ(appFor(library, "ORG.example.Editor"), "none");
    EXPECT_EQ(appFor(library, "com.example"), "none");
}

TEST_F(PackLibraryTest, UnusableFilesAreSkippedAndLoggedWhileTheOthersAreRead) {
    write("good.orvantapack", packText("Good", {"good"}));
    write("broken.orvantapack", "{ not json");
    write("old.orvantapack", R"({"version": 0})");
    fs::create_directory(folder / "folder.orvantapack");
    write("shouting.ORVANTAPACK", packText("Loud", {"loud"}));
    write("notes.txt", "hello");
    write(".hidden.orvantapack", packText("Hidden", {"hidden"}));

    const PackLibrary library = PackLibrary::fromDirectory(folder);
    ASSERT_EQ(library.all().size(), 2u);
    EXPECT_EQ(appFor(library, "hidden"), "Hidden");
    EXPECT_EQ(appFor(library, "loud"), "none");
    const std::vector<PackLibrary::Skipped> expected{
        {"broken.orvantapack", PackError::notJSON()},
        {"folder.orvantapack", PackError::notJSON()},
        {"old.orvantapack", PackError::unsupportedVersion(0)},
    };
    EXPECT_EQ(library.skipped(), expected);

    std::vector<std::string> lines;
    for (const LogRecord& record : log.records()) {
        EXPECT_EQ(record.category, "packs");
        EXPECT_EQ(record.level, LogLevel::error);
        lines.push_back(record.message);
    }
    const std::vector<std::string> expectedLines{
        "skipped pack broken.orvantapack: <private>",
        "skipped pack folder.orvantapack: unreadable",
        "skipped pack old.orvantapack: <private>",
    };
    EXPECT_EQ(lines, expectedLines);
}

TEST_F(PackLibraryTest, AnUnreadableFileIsSkipped) {
    if (geteuid() == 0)
        ORVANTA_PERMISSIONS_DO_NOT_BIND("root reads every file");
    write("locked.orvantapack", packText("Locked", {"locked"}));
    fs::permissions(folder / "locked.orvantapack", fs::perms::none);
    const PackLibrary library = PackLibrary::fromDirectory(folder);
    EXPECT_TRUE(library.all().empty());
    EXPECT_EQ(library.skipped(),
              (std::vector<PackLibrary::Skipped>{{"locked.orvantapack", PackError::notJSON()}}));
}

TEST_F(PackLibraryTest, NoResourceOrPacksFolderGivesAnEmptyLibrary) {
    for (const PackLibrary& library : {PackLibrary::bundled(std::nullopt), PackLibrary::bundled(folder),
                                       PackLibrary::fromDirectory(folder / "gone")}) {
        EXPECT_TRUE(library.all().empty());
        EXPECT_TRUE(library.skipped().empty());
    }
    EXPECT_TRUE(log.records().empty());
    fs::create_directory(folder / "Packs");
    write("Packs/one.orvantapack", packText("One", {"one"}));
    EXPECT_EQ(PackLibrary::bundled(folder).all().size(), 1u);
}

}  // namespace
}  // namespace orvanta
