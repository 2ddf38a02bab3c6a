#include "app/layers/layer_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/layers/layer_codec.h"
#include "support/layer_samples.h"
#include "support/manual_scheduler.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::ManualScheduler;
using testing::sampleLayer;
using testing::TemporaryFolder;

// 2026-03-04 05:06:07 local time.
std::chrono::system_clock::time_point fixedDate() {
    std::tm parts{};
    parts.tm_year = 126;
    parts.tm_mon = 2;
    parts.tm_mday = 4;
    parts.tm_hour = 5;
    parts.tm_min = 6;
    parts.tm_sec = 7;
    parts.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&parts));
}

class LayerStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<LayerStore> make(OneShotScheduler* scheduler = nullptr) {
        return std::make_unique<LayerStore>(
            file,
            [this](const fs::path& path) -> std::expected<void, FileError> {
                if (!trashWorks)
                    return std::unexpected(FileError{FileErrorKind::io, path, 0});
                trashed.push_back(path);
                trashedBytes.push_back(testing::fileContents(path));
                fs::remove(path);
                return {};
            },
            [] { return fixedDate(); }, LayerStore::saveDelay, scheduler);
    }

    TemporaryFolder folder;
    fs::path file = folder / "support" / "Layers.json";
    bool trashWorks = true;
    std::vector<fs::path> trashed;
    std::vector<std::string> trashedBytes;
};

TEST_F(LayerStoreTest, NoFileStartsEmptyAndTheFirstChangeWritesFolderAndFile) {
    auto store = make();
    EXPECT_TRUE(store->layers().empty());
    EXPECT_FALSE(store->loadProblem());
    EXPECT_FALSE(fs::exists(file));

    store->setLayers({sampleLayer("One")});
    auto read = LayerCodec::decodeFile(testing::fileContents(file));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->layers.size(), 1u);
    EXPECT_EQ(read->layers[0].name, "One");
    EXPECT_FALSE(store->saveProblem());
}

TEST_F(LayerStoreTest, GarbageIsKeptAsideUnderADatedNameThatNeverReplacesAnother) {
    testing::writeFile(file, "not json at all");
    auto first = make();
    const std::string kept = "Layers.json.bad-20260304-050607";
    EXPECT_TRUE(fs::exists(file.parent_path() / kept));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(first->layers().empty());
    EXPECT_EQ(*first->loadProblem(), "Layers.json could not be read, so Orvanta kept it as " + kept +
                                         " and started with no layers. Your old layers are in that file.");

    testing::writeFile(file, "{ still not");
    auto second = make();
    EXPECT_TRUE(fs::exists(file.parent_path() / (kept + "-2")));
    EXPECT_EQ(testing::fileContents(file.parent_path() / kept), "not json at all");
}

// Whatever stands at the path that is no file (a folder, a pipe, a link to an endless device) or is larger
// than the reader takes is neither waited on nor read: it is set aside at once, as a file that does not
// decode is, and the store starts with no layers.
TEST_F(LayerStoreTest, WhatIsNoLayersFileIsSetAsideUnread) {
    const std::string kept = "Layers.json.bad-20260304-050607";
    const std::function<void()> makeOne[] = {
        [&] { fs::create_directories(file); },
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
        [&] { fs::create_symlink("/dev/zero", file); },
        [&] {
            testing::writeFile(file, "");
            fs::resize_file(file, 50 * 1024 * 1024);
        },
    };
    for (std::size_t i = 0; i < std::size(makeOne); ++i) {
        SCOPED_TRACE(i);
        fs::remove_all(file.parent_path());
        fs::create_directories(file.parent_path());
        makeOne[i]();
        auto store = make();
        EXPECT_TRUE(store->layers().empty());
        EXPECT_EQ(*store->loadProblem(),
                  "Layers.json could not be read, so Orvanta kept it as " + kept +
                      " and started with no layers. Your old layers are in that file.");
        EXPECT_TRUE(fs::exists(fs::symlink_status(file.parent_path() / kept)));
        store->setLayers({sampleLayer("New")});
        EXPECT_TRUE(fs::is_regular_file(file));
        EXPECT_FALSE(store->saveProblem());
    }
}

TEST_F(LayerStoreTest, EntriesLeftOutAreNamedAndWrittenBack) {
    const Layer good = sampleLayer("Good");
    JSONObject root;
    root["version"] = JSONValue(int64_t{1});
    JSONArray layers;
    layers.push_back(toJSON(good));
    layers.push_back(JSONValue(std::string("not a layer")));
    layers.push_back(JSONValue(int64_t{3}));
    root["layers"] = JSONValue(std::move(layers));
    testing::writeFile(file, JSONValue(root).compactText());
    auto store = make();
    ASSERT_EQ(store->layers().size(), 1u);
    EXPECT_EQ(
        *store->loadProblem(),
        "2 layers in Layers.json could not be read and are left out. They are kept in the file; make them "
        "again here.");

    store->setLayers({});
    auto read = LayerCodec::decodeFile(testing::fileContents(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->unparsed.size(), 2u);
}

TEST(LayerStoreNote, CountsOfNewerAndUnreadableLayers) {
    EXPECT_FALSE(LayerStore::unusedNote(0, 0, "Layers.json"));
    EXPECT_EQ(
        *LayerStore::unusedNote(1, 2, "Layers.json"),
        "1 layer was made by a newer Orvanta and cannot be used here. It is kept in Layers.json; update "
        "Orvanta to use it. 2 layers in Layers.json could not be read and are left out. They are kept in "
        "the file; make them again here.");
    EXPECT_EQ(
        *LayerStore::unusedNote(3, 1, "F"),
        "3 layers were made by a newer Orvanta and cannot be used here. They are kept in F; update Orvanta "
        "to use them. 1 layer in F could not be read and is left out. It is kept in the file; make it "
        "again here.");
}

TEST_F(LayerStoreTest, ABurstOfChangesIsWrittenOnceAfterTheLast) {
    ManualScheduler scheduler;
    auto store = make(&scheduler);
    for (int i = 0; i < 10; ++i)
        store->setLayers({sampleLayer("Layer " + std::to_string(i))});
    EXPECT_EQ(scheduler.delay, LayerStore::saveDelay);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(scheduler.fire());
    EXPECT_FALSE(scheduler.fire());
    auto read = LayerCodec::decodeFile(testing::fileContents(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->layers.at(0).name, "Layer 9");
    // Nothing left to write.
    const auto written = fs::last_write_time(file);
    store->saveNow();
    EXPECT_EQ(fs::last_write_time(file), written);
}

TEST_F(LayerStoreTest, ASaveProblemIsAnnouncedWhenItComesAndWhenItGoes) {
    testing::writeFile(folder / "support", "a file where the folder should be");
    auto store = make();
    int announced = 0;
    store->onSaveProblemChanged = [&] { ++announced; };
    store->setLayers({sampleLayer("A")});
    store->setLayers({sampleLayer("B")});
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(*store->saveProblem(), LayerStore::saveFailure());

    fs::remove(folder / "support");
    store->setLayers({sampleLayer("C")});
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(store->saveProblem());
}

// A change that could not be written is not forgotten: it stays unsaved, and the next change or the
// quit writes it once the disk takes it again.
TEST_F(LayerStoreTest, AChangeThatCouldNotBeWrittenIsWrittenLater) {
    for (const bool byNextChange : {false, true}) {
        SCOPED_TRACE(byNextChange ? "the next change" : "the quit");
        fs::remove_all(folder / "support");
        testing::writeFile(folder / "support", "a file where the folder should be");
        ManualScheduler scheduler;
        auto store = make(&scheduler);
        store->setLayers({sampleLayer("Kept")});
        EXPECT_FALSE(store->saveNow());
        EXPECT_TRUE(store->hasUnsavedChanges());
        EXPECT_EQ(store->saveProblem(), LayerStore::saveFailure());

        fs::remove(folder / "support");
        if (byNextChange) {
            std::vector<Layer> more = store->layers();
            more.push_back(sampleLayer("Next"));
            store->setLayers(more);
            EXPECT_TRUE(scheduler.fire());
        } else {
            EXPECT_TRUE(store->saveNow());
        }
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_FALSE(store->saveProblem());
        auto read = LayerCodec::decodeFile(testing::fileContents(file));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->layers.at(0).name, "Kept");
    }
}

TEST_F(LayerStoreTest, FitsStopsAtTheLimit) {
    auto store = make();
    const std::vector<Layer> layers{sampleLayer("Some layer")};
    LayerFile written;
    written.layers = layers;
    const std::size_t size = LayerCodec::encode(written)->size();
    store->maxSavedBytes = size;
    EXPECT_TRUE(store->fits(layers));
    store->maxSavedBytes = size - 1;
    EXPECT_FALSE(store->fits(layers));
    // A file the store writes must read back.
    EXPECT_EQ(LayerStore::defaultMaxSavedBytes, LayerCodec::maxFileBytes / 2);
}

TEST_F(LayerStoreTest, ADeletedLayerIsStagedBesideTheLayersFileAndTrashedAsADocument) {
    auto store = make();
    store->setLayers({});
    const Layer layer = sampleLayer("Work/Home: \x01notes");
    ASSERT_TRUE(store->trash(layer));
    ASSERT_EQ(trashed.size(), 1u);
    // On the home file system, beside the layers file, not in a temporary folder elsewhere.
    EXPECT_EQ(trashed[0].parent_path().parent_path(), file.parent_path());
    EXPECT_EQ(trashed[0].filename(), "Work-Home- notes.orvantalayer");
    auto read = LayerCodec::decodeFile(trashedBytes[0]);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->layers.at(0).id, layer.id);
    // The staging folder is tidied away.
    EXPECT_FALSE(fs::exists(trashed[0].parent_path()));

    trashWorks = false;
    EXPECT_FALSE(store->trash(layer));
}

TEST_F(LayerStoreTest, ALinkedLayersFileStaysALink) {
    const fs::path target = folder / "elsewhere" / "my-layers.json";
    testing::writeFile(target, "{\"version\": 1, \"layers\": []}");
    fs::create_directories(file.parent_path());
    fs::create_symlink(target, file);
    auto store = make();
    EXPECT_FALSE(store->loadProblem());
    store->setLayers({sampleLayer("Linked")});
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(LayerCodec::decodeFile(testing::fileContents(target))->layers.at(0).name, "Linked");
}

TEST_F(LayerStoreTest, ResetTrashesTheFileAndStartsEmpty) {
    auto store = make();
    store->setLayers({sampleLayer("Gone")});
    ASSERT_TRUE(store->reset());
    EXPECT_EQ(trashed.size(), 1u);
    EXPECT_TRUE(store->layers().empty());
    EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace orvanta
