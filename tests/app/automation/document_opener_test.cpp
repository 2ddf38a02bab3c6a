#include <gtest/gtest.h>

#include "app/automation/document_opener.h"
#include "core/automation/trigger_text.h"
#include "core/catalogue/built_in_themes.h"
#include "core/layers/layer_codec.h"
#include "core/studio/studio_draft.h"
#include "core/theme/theme_codec.h"
#include "support/fake_automation_parts.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

using testing::FakeDocumentDestinations;
using testing::ManualMainThreadQueue;
using testing::ManualTaskQueue;
using testing::TemporaryFolder;
using Kind = DocumentOpener::Kind;

TEST(DocumentOpener, KindByExtensionAlone) {
    const struct {
        const char* path;
        std::optional<Kind> kind;
    } cases[] = {
        {"/a/Night.ORVANTATHEME", Kind::theme},
        {"/a/Night.OrvantaTheme", Kind::theme},
        {"/a/Night.fennicktheme", Kind::theme},
        {"/a/Keys.fennicksheet", Kind::sheet},
        {"/a/Set.orvantalayer", Kind::layers},
        {"/a/Night.json", std::nullopt},
        {"/a/Night", std::nullopt},
        {"/a/Night.orvantatheme.zip", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentOpener::kind(c.path), c.kind) << c.path;
}

TEST(DocumentOpener, SameThemeAsOneOfThePersonsOwn) {
    Theme incoming = BuiltInThemes::all().front();
    incoming.id = "x";
    incoming.name = "Night";
    Theme mine = incoming;
    mine.id = "mine-00000001";
    const struct {
        const char* name;
        bool same;
    } cases[] = {
        {"Night", true}, {"Night 2", true}, {"Night copy", false}, {"Night x2", false}, {"Night ", false}};
    for (const auto& c : cases) {
        mine.name = c.name;
        EXPECT_EQ(DocumentOpener::sameTheme(incoming, mine), c.same) << c.name;
    }
    mine.name = "Night";
    // As the Studio keeps an imported theme once it has opened it: every import of the file after the
    // first finds it.
    EXPECT_TRUE(DocumentOpener::sameTheme(incoming, StudioDraft::reopening(mine).build()));
    mine.extras["other"] = JSONValue("kept");
    EXPECT_FALSE(DocumentOpener::sameTheme(incoming, mine));
}

class Opening : public ::testing::Test {
protected:
    Opening() {
        DocumentOpener::Parts parts;
        parts.destinations = [this]() -> DocumentDestinations* { return &destinations; };
        parts.queue = queue;
        parts.mainQueue = &mainQueue;
        opener = std::make_unique<DocumentOpener>(std::move(parts));
    }
    bool open(const std::filesystem::path& path) {
        return opener->open(path, [this] { ++refusals; });
    }
    void settle() {
        queue->runAll();
        mainQueue.drain();
    }

    TemporaryFolder folder;
    FakeDocumentDestinations destinations;
    std::shared_ptr<ManualTaskQueue> queue = std::make_shared<ManualTaskQueue>();
    ManualMainThreadQueue mainQueue;
    std::unique_ptr<DocumentOpener> opener;
    int refusals = 0;
};

TEST_F(Opening, ReadsOffTheMainThreadAndPlacesInOrder) {
    Layer layer(UUID::random(), "Nav", true, LayerKind::custom, *TriggerText::parse("cmd+ctrl"));
    const std::vector<Layer> list{layer};
    testing::writeFile(folder / "Set.orvantalayer", *LayerCodec::encode(list));
    testing::writeFile(folder / "Broken.orvantalayer", "{");
    ASSERT_TRUE(open(folder / "Set.orvantalayer"));
    ASSERT_TRUE(open(folder / "Broken.orvantalayer"));
    EXPECT_TRUE(destinations.layerFiles.empty());  // nothing is read on the main thread
    settle();
    ASSERT_EQ(destinations.layerFiles.size(), 2u);
    ASSERT_TRUE(destinations.layerFiles[0]);
    EXPECT_EQ(destinations.layerFiles[0]->layers.size(), 1u);
    EXPECT_FALSE(destinations.layerFiles[1]);  // told as not a layers file
    EXPECT_EQ(refusals, 0);
}

TEST_F(Opening, RefusesWhatIsNoReadableFile) {
    std::filesystem::create_directory(folder / "Set.orvantalayer");
    EXPECT_FALSE(open(folder / "Notes.json"));
    ASSERT_TRUE(open(folder / "Set.orvantalayer"));
    ASSERT_TRUE(open(folder / "Missing.orvantasheet"));
    settle();
    EXPECT_EQ(refusals, 2);
    EXPECT_TRUE(destinations.layerFiles.empty());

    destinations.taking.erase(Kind::layers);
    EXPECT_FALSE(open(folder / "Set.orvantalayer"));
}

// A document whose taker went while it was read (the program quits) is answered as not taken, of every
// kind.
TEST_F(Opening, ADocumentWhoseTakerWentIsAnsweredAsNotTaken) {
    Layer layer(UUID::random(), "Nav", true, LayerKind::custom, *TriggerText::parse("cmd+ctrl"));
    testing::writeFile(folder / "Set.orvantalayer", *LayerCodec::encode(std::vector<Layer>{layer}));
    testing::writeFile(folder / "Night.orvantatheme", *ThemeCodec::encode(BuiltInThemes::all().front()));
    testing::writeFile(folder / "Notes.orvantasheet", "{}");
    std::vector<std::optional<std::string>> answers;
    for (const char* name : {"Set.orvantalayer", "Night.orvantatheme", "Notes.orvantasheet"})
        ASSERT_TRUE(opener->open(
            folder / name, [this] { ++refusals; },
            [&answers](std::optional<std::string> failure) { answers.push_back(failure); }));
    destinations.taking.clear();
    settle();
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>(3, DocumentOpener::quitting()));
    EXPECT_TRUE(destinations.layerFiles.empty());
    EXPECT_TRUE(destinations.imported.empty());
}

TEST_F(Opening, FollowsALinkToADocumentLikeAnyRoad) {
    Theme theme = BuiltInThemes::all().front();
    testing::writeFile(folder / "real" / "Night.orvantatheme", *ThemeCodec::encode(theme));
    std::filesystem::create_symlink(folder / "real" / "Night.orvantatheme", folder / "Linked.orvantatheme");
    ASSERT_TRUE(open(folder / "Linked.orvantatheme"));
    settle();
    EXPECT_EQ(refusals, 0);
    ASSERT_EQ(destinations.imported.size(), 1u);
    EXPECT_EQ(destinations.imported[0].second, "Linked");
}

TEST_F(Opening, AThemeThePersonHasOpensInsteadOfAnImport) {
    Theme theme = BuiltInThemes::all().front();
    theme.name = "Night";
    testing::writeFile(folder / "Night.orvantatheme", *ThemeCodec::encode(theme));
    Theme own = theme;
    own.id = "mine-0000beef";
    own.name = "Night 2";
    destinations.mine = std::vector<Theme>{own};
    ASSERT_TRUE(open(folder / "Night.orvantatheme"));
    settle();
    EXPECT_EQ(destinations.opened, std::vector<std::string>{"mine-0000beef"});
    EXPECT_TRUE(destinations.imported.empty());

    // The theme is the person's, held in the library, but an earlier write of it failed: the answer is the
    // write made now, not the theme in memory.
    destinations.keepFailure = "Orvanta could not save \u201CNight 2\u201D.";
    std::vector<std::optional<std::string>> answers;
    ASSERT_TRUE(opener->open(
        folder / "Night.orvantatheme", [] {},
        [&answers](std::optional<std::string> failure) { answers.push_back(failure); }));
    settle();
    EXPECT_EQ(destinations.keptIDs, (std::vector<std::string>{"mine-0000beef", "mine-0000beef"}));
    EXPECT_EQ(answers, std::vector<std::optional<std::string>>{destinations.keepFailure});
    EXPECT_TRUE(destinations.imported.empty());
}

TEST_F(Opening, ReadsAtMostTheLimit) {
    testing::writeFile(folder / "Exact.orvantatheme", std::string(DocumentOpener::maxThemeBytes, ' '));
    testing::writeFile(folder / "Over.orvantatheme", std::string(DocumentOpener::maxThemeBytes + 1, ' '));
    EXPECT_TRUE(DocumentOpener::readFile(folder / "Exact.orvantatheme", DocumentOpener::maxThemeBytes));
    EXPECT_FALSE(DocumentOpener::readFile(folder / "Over.orvantatheme", DocumentOpener::maxThemeBytes));
    testing::writeFile(folder / "Empty.orvantasheet", "");
    EXPECT_FALSE(DocumentOpener::readFile(folder / "Empty.orvantasheet", DocumentOpener::maxSheetBytes));
    // An unreadable theme still goes to the library, which says why.
    ASSERT_TRUE(open(folder / "Over.orvantatheme"));
    settle();
    EXPECT_EQ(destinations.imported.size(), 1u);
}

TEST_F(Opening, AnOpenerGoneDropsItsResults) {
    testing::writeFile(folder / "Keys.orvantasheet", "{}");
    ASSERT_TRUE(open(folder / "Keys.orvantasheet"));
    queue->runAll();
    opener.reset();
    mainQueue.drain();
    EXPECT_TRUE(destinations.sheets.empty());
}

}  // namespace
}  // namespace orvanta
