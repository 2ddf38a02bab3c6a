#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "shortcuts/sheets/sheet_store.h"
#include "support/recording_log_sink.h"
#include "support/temporary_folder.h"
#include "system/files/atomic_file.h"

namespace orvanta {
namespace {

using testing::fileContents;
using testing::TemporaryFolder;
using testing::writeFile;

SheetOverrides sheetFor(std::string bundleID, std::string rename = "Duplicate") {
    SheetOverrides sheet;
    sheet.bundleID = std::move(bundleID);
    sheet.appName = "Editor";
    sheet.renamed = {{"cmd+d", std::move(rename)}};
    return sheet;
}

std::string encoded(const SheetOverrides& sheet) {
    return SheetCodec::encode(sheet).value();
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

struct Fixture {
    TemporaryFolder folder;
    std::vector<std::filesystem::path> trashed;
    std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    SheetStore store{folder.path(),
                     [this](const std::filesystem::path& file) -> std::expected<void, FileError> {
                         trashed.push_back(file);
                         std::filesystem::remove(file);
                         return {};
                     },
                     [this] { return now; }};

    std::filesystem::path file(std::string_view name) const { return folder / std::string(name); }
};

TEST(SheetStore, RefusedIdentifiersTouchNoFile) {
    Fixture f;
    for (std::string_view id : {"", "a/../b", "../x", "a/b", ".hidden"}) {
        EXPECT_EQ(f.store.overrides(id), std::nullopt) << id;
        EXPECT_FALSE(f.store.isUnreadable(id)) << id;
        const auto saved = f.store.save(sheetFor(std::string(id)));
        ASSERT_FALSE(saved) << id;
        EXPECT_EQ(std::get<SheetError>(saved.error()), SheetError::missingApp()) << id;
        EXPECT_TRUE(f.store.remove(id)) << id;
    }
    EXPECT_TRUE(namesIn(f.folder.path()).empty());
    EXPECT_TRUE(f.trashed.empty());
}

TEST(SheetStore, SaveReadRemoveAndTheFormerName) {
    Fixture f;
    EXPECT_EQ(f.store.overrides("org.example.Editor"), std::nullopt);
    EXPECT_FALSE(f.store.isUnreadable("org.example.Editor"));

    // Only the former file: it is read, and a save leaves it where it is.
    writeFile(f.file("org.example.Editor.fennicksheet"), encoded(sheetFor("org.example.Editor", "Former")));
    EXPECT_EQ(f.store.overrides("org.example.Editor")->renamed.at("cmd+d"), "Former");
    ASSERT_TRUE(f.store.save(sheetFor("org.example.Editor", "Current")));
    EXPECT_EQ(f.store.overrides("org.example.Editor")->renamed.at("cmd+d"), "Current");
    EXPECT_EQ(namesIn(f.folder.path()), (std::vector<std::string>{"org.example.Editor.fennicksheet",
                                                                  "org.example.Editor.orvantasheet"}));
    // A fresh store reads the current file too.
    EXPECT_EQ(SheetStore(f.folder.path()).overrides("org.example.Editor")->renamed.at("cmd+d"), "Current");

    writeFile(f.file("org.example.Other.fennicksheet"), "{}");
    writeFile(f.file("not an id!.orvantasheet"), "{}");
    writeFile(f.file("org.example.Editor.orvantasheet.bad-20240101-000000"), "{}");
    writeFile(f.file("a.b.orvantasheet"), "{}");
    EXPECT_EQ(f.store.savedBundleIDs(),
              (std::vector<std::string>{"a.b", "org.example.Editor", "org.example.Other"}));

    ASSERT_TRUE(f.store.remove("org.example.Editor"));
    EXPECT_EQ(f.trashed, (std::vector<std::filesystem::path>{f.file("org.example.Editor.fennicksheet"),
                                                             f.file("org.example.Editor.orvantasheet")}));
    EXPECT_EQ(f.store.overrides("org.example.Editor"), std::nullopt);
}

TEST(SheetStore, AFileChangedOutsideIsReadAgainAndAnUnchangedOneOnce) {
    Fixture f;
    testing::ScopedRecordingLog log;
    const auto path = f.file("org.example.Editor.orvantasheet");
    writeFile(path, "not json");
    EXPECT_TRUE(f.store.isUnreadable("org.example.Editor"));
    EXPECT_EQ(f.store.overrides("org.example.Editor"), std::nullopt);
    EXPECT_EQ(log.records().size(), 1u);
    EXPECT_EQ(log.records().front().category, "sheets");

    writeFile(path, encoded(sheetFor("org.example.Editor", "Edited")));
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_EQ(f.store.overrides("org.example.Editor")->renamed.at("cmd+d"), "Edited");
    EXPECT_FALSE(f.store.isUnreadable("org.example.Editor"));
    EXPECT_EQ(fileContents(path), encoded(sheetFor("org.example.Editor", "Edited")));
}

TEST(SheetStore, UnusableFilesAreKeptAsideBeforeASaveWithTheNextFreeName) {
    Fixture f;
    testing::ScopedRecordingLog log;
    const auto path = f.file("org.example.Editor.orvantasheet");
    const std::string foreign = encoded(sheetFor("org.example.Other"));
    writeFile(path, foreign);
    EXPECT_EQ(f.store.overrides("org.example.Editor"), std::nullopt);
    EXPECT_TRUE(f.store.isUnreadable("org.example.Editor"));
    EXPECT_TRUE(log.sink().logged("names another app"));
    EXPECT_EQ(fileContents(path), foreign);

    const std::string stamp = badStamp(f.now);
    const std::string base = "org.example.Editor.orvantasheet.bad-" + stamp;
    // Someone else's copy already holds the first name: it is never replaced.
    writeFile(f.file(base), "someone else's");
    ASSERT_TRUE(f.store.save(sheetFor("org.example.Editor")));
    EXPECT_EQ(fileContents(f.file(base)), "someone else's");
    EXPECT_EQ(fileContents(f.file(base + "-2")), foreign);
    EXPECT_TRUE(log.sink().logged("kept an unreadable sheet aside as " + base + "-2"));

    writeFile(path, "broken again");
    ASSERT_TRUE(f.store.save(sheetFor("org.example.Editor")));
    EXPECT_EQ(fileContents(f.file(base + "-3")), "broken again");
    EXPECT_FALSE(f.store.isUnreadable("org.example.Editor"));
    // A readable sheet of the same application is simply replaced.
    ASSERT_TRUE(f.store.save(sheetFor("org.example.Editor", "Again")));
    EXPECT_EQ(namesIn(f.folder.path()).size(), 4u);
}

TEST(SheetStore, TheCapIsOneMebibyteAndNothingLargerIsRead) {
    Fixture f;
    std::string sheet = encoded(sheetFor("org.example.Editor"));
    std::string exact = sheet + std::string(SheetStore::maxFileBytes - sheet.size(), ' ');
    ASSERT_EQ(exact.size(), 1'048'576u);
    writeFile(f.file("org.example.Editor.orvantasheet"), exact);
    EXPECT_TRUE(f.store.overrides("org.example.Editor"));
    writeFile(f.file("big.orvantasheet"), exact + " ");
    const auto imported = f.store.importSheet(f.file("big.orvantasheet"));
    ASSERT_FALSE(imported);
    EXPECT_EQ(std::get<SheetError>(imported.error()), SheetError::notJSON());
    EXPECT_TRUE(f.store.importSheet(f.file("org.example.Editor.orvantasheet")));
}

TEST(SheetStore, PipesAndDevicesNeitherBlockNorFloodTheReader) {
    Fixture f;
    const auto pipe = f.file("org.example.Pipe.orvantasheet");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto zero = f.file("org.example.Zero.orvantasheet");
    std::filesystem::create_symlink("/dev/zero", zero);
    for (std::string_view id : {"org.example.Pipe", "org.example.Zero"}) {
        EXPECT_EQ(f.store.overrides(id), std::nullopt) << id;
        EXPECT_TRUE(f.store.isUnreadable(id)) << id;
    }
    for (const auto& path : {pipe, zero}) {
        const auto imported = f.store.importSheet(path);
        ASSERT_FALSE(imported);
        EXPECT_TRUE(std::holds_alternative<FileError>(imported.error()));
    }
    // Saving moves the pipe aside rather than writing into it.
    ASSERT_TRUE(f.store.save(sheetFor("org.example.Pipe")));
    EXPECT_TRUE(f.store.overrides("org.example.Pipe"));
}

TEST(SheetStore, ExportWritesTheEncodedSheet) {
    Fixture f;
    const auto destination = f.folder / "out" / "shared.orvantasheet";
    ASSERT_TRUE(f.store.exportSheet(sheetFor("org.example.Editor"), destination));
    EXPECT_EQ(fileContents(destination), encoded(sheetFor("org.example.Editor")));
    EXPECT_EQ(f.store.importSheet(destination).value(), sheetFor("org.example.Editor"));
}

}  // namespace
}  // namespace orvanta
