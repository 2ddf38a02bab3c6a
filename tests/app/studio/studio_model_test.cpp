#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <expected>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/studio/studio_model.h"
#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"
#include "core/theme/theme_file.h"
#include "support/fake_studio_host.h"
#include "support/fake_thumbnail_maker.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_scheduler.h"
#include "support/manual_task_queue.h"
#include "support/scripted_random.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeStudioHost;
using testing::FakeThumbnailMaker;
using testing::ManualMainThreadQueue;
using testing::ManualScheduler;
using testing::ManualTaskQueue;
using testing::TemporaryFolder;

const ThemeColor red = ThemeColor::rgb(0xFF0000);
const ThemeColor blue = ThemeColor::rgb(0x0000FF);

Theme inkTheme(const std::string& id, const std::string& name) {
    Theme theme = BuiltInThemes::ink();
    theme.id = id;
    theme.name = name;
    return theme;
}

class StudioModelTest : public ::testing::Test {
protected:
    fs::path dir() const { return folder_.path() / "Themes"; }

    void put(const Theme& theme) {
        fs::create_directories(dir());
        std::ofstream(dir() / (theme.id + ".orvantatheme")) << *ThemeCodec::encode(theme);
    }

    // The library with its folder read, and the model over it.
    std::shared_ptr<StudioModel> make() {
        store_ = std::make_shared<ThemeStore>(dir(), queue_, main_,
                                              [this](const fs::path& p) -> std::expected<void, FileError> {
                                                  if (trashFails_)
                                                      return std::unexpected(FileError{});
                                                  fs::remove(p);
                                                  return {};
                                              });
        library_ = ThemeLibrary::make(store_, std::nullopt, [this] { return ++draws_; });
        library_->onChange = [this] { ++libraryChanges_; };
        library_->start();
        settle();
        thumbnails_ = std::make_shared<LibraryThumbnails>(maker_, [] { return LegendSet{}; });
        StudioModelParts parts;
        parts.library = library_;
        parts.apply = [this](const std::string& id) { applied_.push_back(id); };
        parts.themeOnShow = [this] { return onShow_; };
        parts.profilesUsing = [this](const std::string&) { return profiles_; };
        parts.autosave = &autosave_;
        parts.host = &host_;
        parts.thumbnails = thumbnails_;
        parts.fonts =
            std::make_shared<InstalledFonts>(queue_, main_, [] { return InstalledFonts::Families{}; });
        parts.familyInstalled = [this](const std::string& family) {
            ++familyLookups_;
            return family == "Installed Sans";
        };
        parts.random = std::make_shared<testing::ScriptedRandom>(std::vector<int>{}, 1);
        auto model = StudioModel::make(std::move(parts));
        model->onChange = [this] { ++changes_; };
        return model;
    }

    void settle() {
        while (queue_->runAll() + main_->drain() > 0) {
        }
    }

    TemporaryFolder folder_;
    std::shared_ptr<ManualTaskQueue> queue_ = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<ManualMainThreadQueue> main_ = std::make_shared<ManualMainThreadQueue>();
    std::shared_ptr<ThemeStore> store_;
    std::shared_ptr<ThemeLibrary> library_;
    std::shared_ptr<FakeThumbnailMaker> maker_ = std::make_shared<FakeThumbnailMaker>();
    std::shared_ptr<LibraryThumbnails> thumbnails_;
    ManualScheduler autosave_;
    FakeStudioHost host_;
    std::string onShow_ = "space-black";
    std::vector<std::string> profiles_;
    std::vector<std::string> applied_;
    std::uint32_t draws_ = 0x10;
    bool trashFails_ = false;
    int changes_ = 0;
    int libraryChanges_ = 0;
    int familyLookups_ = 0;
};

TEST_F(StudioModelTest, TheFirstDraftCopiesABuiltInAndEditsAnOwnThemeInPlace) {
    put(inkTheme("mine-00000001", "Space Black copy"));
    auto model = make();
    const StudioDraft& first = model->draft();
    EXPECT_TRUE(first.id.starts_with("mine-"));
    EXPECT_NE(first.id, "mine-00000001");
    // The copy's name is made unique against the own theme already called so, without regard to case.
    EXPECT_EQ(first.name, "Space Black copy 2");
    EXPECT_EQ(first.base().id, "space-black");
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(model->needsSave());
    EXPECT_EQ(model->selectedLibraryID(), "space-black");

    onShow_ = "mine-00000001";
    model->openOnThemeOnShow();
    EXPECT_EQ(model->draft().id, "mine-00000001");
    EXPECT_EQ(model->draft().name, "Space Black copy");
    EXPECT_FALSE(model->canUndo());

    // An own id the library no longer has starts a copy of the default theme.
    onShow_ = "mine-0000ffff";
    model->openOnThemeOnShow();
    EXPECT_EQ(model->draft().base().id, "space-black");
    EXPECT_NE(model->draft().id, "mine-0000ffff");
}

TEST_F(StudioModelTest, SwitchingThemesIsOneUndoableStep) {
    put(inkTheme("mine-00000001", "Night"));
    auto model = make();
    model->pick(TrayTile::pill(PillStyle::glass));
    const StudioDraft edited = model->draft();

    // Starting from the same built-in twice without a change in between does nothing the second time.
    model->start(BuiltInThemes::arctic());
    const StudioDraft copy = model->draft();
    const int revision = model->revision();
    model->start(BuiltInThemes::arctic());
    EXPECT_EQ(model->draft(), copy);
    EXPECT_EQ(model->revision(), revision);
    EXPECT_FALSE(library_->theme(copy.id)) << "an untouched copy is not written";

    model->open(*library_->theme("mine-00000001"));
    EXPECT_EQ(model->draft().id, "mine-00000001");
    const int before = model->revision();
    model->open(*library_->theme("mine-00000001"));
    EXPECT_EQ(model->revision(), before);

    model->undo();
    EXPECT_EQ(model->draft(), copy);
    model->undo();
    EXPECT_EQ(model->draft(), edited);
    EXPECT_EQ(model->sessionIDs().size(), 3u);
}

TEST_F(StudioModelTest, TheAutosaveRunsHalfASecondAfterTheLastChange) {
    auto model = make();
    model->pick(TrayTile::pill(PillStyle::glass));
    EXPECT_TRUE(autosave_.isArmed());
    EXPECT_EQ(autosave_.delay, 0.5);
    model->pick(TrayTile::pill(PillStyle::dark));
    EXPECT_EQ(autosave_.scheduled, 2) << "the second change re-arms the one timer";
    EXPECT_TRUE(autosave_.fire());
    ASSERT_TRUE(library_->theme(model->draft().id));
    EXPECT_EQ(library_->theme(model->draft().id)->pill, PillStyle::dark);
    EXPECT_EQ(model->lastSavedID(), model->draft().id);
    EXPECT_FALSE(model->needsSave());

    // A change and its way back before the timer fires cancel the save.
    model->pick(TrayTile::pill(PillStyle::light));
    model->pick(TrayTile::pill(PillStyle::dark));
    EXPECT_FALSE(autosave_.isArmed());

    // flush() with nothing pending saves nothing, even with a change the library lacks.
    model->pick(TrayTile::pill(PillStyle::glass));
    autosave_.cancel();
    model->flush();
    EXPECT_EQ(library_->theme(model->draft().id)->pill, PillStyle::dark);
}

TEST_F(StudioModelTest, ASaveFailureKeepsTheEditsAndSaysSo) {
    auto model = make();
    // A file where the Themes folder should be: every write fails.
    std::ofstream(dir()) << "not a folder";
    model->rename("Mine");
    ASSERT_TRUE(autosave_.fire());
    settle();
    ASSERT_TRUE(model->failedSave());
    EXPECT_EQ(model->failedSave()->id, model->draft().id);
    EXPECT_EQ(model->failedSave()->name, "Mine");
    EXPECT_EQ(model->draft().name, "Mine");
    EXPECT_TRUE(model->canUndo());
    const auto notices = model->notices();
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices.front().kind, StudioFileNotice::Kind::failedSave);
    EXPECT_EQ(notices.front().text, StudioCopy::couldNotSave("Mine"));
    // The failure cannot be closed away.
    const int revision = model->revision();
    model->close(notices.front());
    EXPECT_EQ(model->revision(), revision);
    EXPECT_EQ(model->notice(), notices.front().text);

    // Closing the window tries again, even with no autosave pending; once the folder is back it works.
    fs::remove(dir());
    model->isOpen = true;
    model->windowWillClose();
    EXPECT_FALSE(model->failedSave());
    settle();
    EXPECT_TRUE(fs::exists(dir() / (model->draft().id + ".orvantatheme")));
    EXPECT_EQ(host_.closings, 1);
    EXPECT_FALSE(model->isOpen);
}

// A theme import whose file cannot be written is said in the Studio under the imported theme's name,
// and leaves the Studio's draft alone: it is not made, and the quit saves no copy the person never edited.
TEST_F(StudioModelTest, AnImportThatCannotBeSavedLeavesTheDraftAlone) {
    auto model = make();
    Theme imported = inkTheme("mine-0000beef", "Night Shift");
    const fs::path file = folder_.path() / "Night Shift.orvantatheme";
    std::ofstream(file) << *ThemeCodec::encode(imported);
    // A file where the Themes folder should be: every write fails.
    std::ofstream(dir()) << "not a folder";
    std::optional<std::expected<Theme, ThemeImportFailure>> answer;
    library_->importTheme(file,
                          [&](std::expected<Theme, ThemeImportFailure> done) { answer = std::move(done); });
    settle();
    ASSERT_TRUE(answer);
    ASSERT_FALSE(*answer);
    ASSERT_TRUE(model->failedSave());
    EXPECT_EQ(model->failedSave()->name, "Night Shift");
    const std::string importedID = model->failedSave()->id;
    EXPECT_EQ(library_->theme(importedID)->name, "Night Shift");

    // Room again, then the quit: the import's theme is the one written, and nothing else.
    fs::remove(dir());
    model->applicationWillQuit();
    library_->writePendingNow();
    settle();
    std::vector<std::string> written;
    if (fs::is_directory(dir()))
        for (const auto& entry : fs::directory_iterator(dir()))
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>{importedID + ".orvantatheme"});
}

TEST_F(StudioModelTest, AQuitWithAPendingChangeWritesIt) {
    auto model = make();
    model->isOpen = true;
    std::string typed = "Typed name";
    model->willSwitchDraft = [&] {
        if (!typed.empty())
            model->rename(std::exchange(typed, {}));
    };
    model->pick(TrayTile::profile(CapProfile::sa));
    ASSERT_TRUE(autosave_.isArmed());
    model->applicationWillQuit();
    EXPECT_FALSE(autosave_.isArmed());
    ASSERT_TRUE(library_->writePendingNow());
    const fs::path file = dir() / (model->draft().id + ".orvantatheme");
    ASSERT_TRUE(fs::exists(file));
    const auto saved = library_->theme(model->draft().id);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Typed name");
    EXPECT_EQ(saved->caps.profile, CapProfile::sa);
}

TEST_F(StudioModelTest, GesturesMakeOneStepAndNoneWhenTheyEndWhereTheyBegan) {
    auto model = make();
    const auto steps = [&] { return model->storedHistory()->past().size(); };
    const double start = model->value(TraySlider::corners) + 4;
    model->slide(TraySlider::corners, start);
    model->slide(TraySlider::depth, model->value(TraySlider::depth) >= 4 ? 0 : 8);
    model->undo();
    ASSERT_TRUE(model->canRedo());
    ASSERT_EQ(steps(), 1u);

    model->beginSlide(TraySlider::corners);
    for (double v : {start + 1, start + 2, start})
        model->slide(TraySlider::corners, v);
    model->endSlide();
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(model->canRedo()) << "the redo from before the drag is kept";

    model->beginSlide(TraySlider::corners);
    for (double v : {start + 1, start + 2, start + 3})
        model->slide(TraySlider::corners, v);
    model->endSlide();
    EXPECT_EQ(steps(), 2u);
    EXPECT_FALSE(model->canRedo());
    model->undo();
    EXPECT_EQ(model->value(TraySlider::corners), start);

    // A value that is not finite, and one that snaps to the value shown, change nothing.
    const int revision = model->revision();
    model->slide(TraySlider::fadeOut, std::nan(""));
    model->slide(TraySlider::fadeOut, std::numeric_limits<double>::infinity());
    model->slide(TraySlider::corners, start + 0.25);
    EXPECT_EQ(model->revision(), revision);
    EXPECT_FALSE(model->draft().edits.fadeMs());

    // Undo while a slider is dragged closes the gesture first and takes the whole drag back.
    model->beginSlide(TraySlider::corners);
    model->slide(TraySlider::corners, start + 1);
    model->slide(TraySlider::corners, start + 2);
    model->undo();
    EXPECT_EQ(model->value(TraySlider::corners), start);
    EXPECT_FALSE(model->sliding());
}

TEST_F(StudioModelTest, ColourDragsOnTheSelectionAreOneStepEach) {
    auto model = make();
    model->select(KeyGroup::arrows);
    ASSERT_TRUE(model->selection());
    EXPECT_EQ(model->selection()->title, "Arrows");
    for (int i = 0; i < 10; ++i)
        model->dragColour(ThemeColor::rgb(0x100000u * static_cast<std::uint32_t>(i + 1)),
                          KeyColourPart::keycap);
    model->dragColour(blue, KeyColourPart::legend);
    model->endColourDrag();
    ASSERT_TRUE(model->draft().keyColours.contains(KeyID::arrowUp));
    EXPECT_EQ(model->draft().keyColours.at(KeyID::arrowUp).legend, blue);
    model->undo();
    EXPECT_FALSE(model->draft().keyColours.at(KeyID::arrowUp).legend);
    model->undo();
    EXPECT_TRUE(model->draft().keyColours.empty());
    EXPECT_FALSE(model->canUndo());

    // Selecting the group again clears the selection; ticks after the window closed change nothing.
    model->select(KeyGroup::arrows);
    model->select(KeyGroup::arrows);
    EXPECT_FALSE(model->selection());
    model->select(KeyID::keyA);
    model->setCapColour(red);
    model->setLegendColour(blue);
    EXPECT_EQ(model->draft().keyColours.at(KeyID::keyA), (ColourOverride{red, blue}));
    model->resetSelectionToTheme();
    EXPECT_FALSE(model->draft().keyColours.contains(KeyID::keyA));
    EXPECT_FALSE(model->draft().clearedKeys.contains(KeyID::keyA));
    model->acceptsColourTicks = false;
    const auto before = model->draft();
    model->dragColour(red, KeyColourPart::keycap);
    model->dragColour(red, TrayWell::letters);
    EXPECT_EQ(model->draft(), before);
}

TEST_F(StudioModelTest, TilesShowTheChoiceAndRecordOnlyRealChanges) {
    auto model = make();
    const Theme& base = BuiltInThemes::spaceBlack();
    EXPECT_TRUE(model->isChosen(TrayTile::profile(base.caps.profile)));
    EXPECT_TRUE(model->isChosen(TrayTile::pill(base.pill)));
    model->pick(TrayTile::pill(base.pill));
    EXPECT_FALSE(model->canUndo());

    std::vector<std::optional<std::string>> played;
    model->onSoundPicked = [&](const std::optional<std::string>& id) { played.push_back(id); };
    model->pick(TrayTile::sound(std::nullopt));
    model->pick(TrayTile::sound(std::nullopt));
    EXPECT_EQ(played.size(), 2u) << "picking the current sound plays it again";
    EXPECT_TRUE(model->isChosen(TrayTile::sound(std::nullopt)));
    EXPECT_EQ(model->soundNote(), StudioCopy::soundNoteWithPreview);

    // A family that is installed is chosen through Other; one that is not shows its fallback face and a note.
    model->pick(TrayTile::font(FontChoice::installed("Installed Sans")));
    EXPECT_TRUE(model->isChosen(TrayTile::otherFont()));
    EXPECT_FALSE(model->fontNote());
    model->pick(TrayTile::font(FontChoice::installed("Missing Serif")));
    EXPECT_FALSE(model->isChosen(TrayTile::otherFont()));
    EXPECT_TRUE(model->isChosen(TrayTile::font(FontChoice::named(model->theme().legends.font))));
    ASSERT_TRUE(model->fontNote());
    EXPECT_TRUE(model->fontNote()->starts_with("Missing Serif is not on this computer. Showing "));
    model->isInstalled("Missing Serif");
    EXPECT_EQ(familyLookups_, 2) << "each family is looked up once";

    model->pick(TrayTile::plate(CaseChoice::noCase));
    EXPECT_EQ(model->chosenCase(), CaseChoice::noCase);
    EXPECT_EQ(model->notes(StudioTab::press), std::vector<std::string>{std::string(StudioCopy::fadeNote)});
}

TEST_F(StudioModelTest, UseThemeSavesOnceAndSelectsTheDraft) {
    auto model = make();
    model->useTheme();
    const std::string id = model->draft().id;
    ASSERT_TRUE(library_->theme(id)) << "an untouched copy is saved before it is used";
    EXPECT_EQ(applied_, std::vector<std::string>{id});
    onShow_ = id;
    EXPECT_TRUE(model->isInUse());
    EXPECT_EQ(model->useTitle(), "In Use");

    model->pick(TrayTile::pill(PillStyle::glass));
    EXPECT_FALSE(model->isInUse());
    const int changes = libraryChanges_;
    model->useTheme();
    EXPECT_EQ(libraryChanges_, changes + 1) << "saved once, not twice";
    EXPECT_TRUE(model->isInUse());
}

TEST_F(StudioModelTest, DeletingAThemeOfTheSessionStartsANewOne) {
    put(inkTheme("mine-00000001", "Night"));
    put(inkTheme("mine-00000002", "Day"));
    auto model = make();
    model->open(*library_->theme("mine-00000001"));
    model->open(*library_->theme("mine-00000002"));

    // Refused: nothing happens.
    model->deleteMine("mine-00000001");
    ASSERT_EQ(host_.questions.size(), 1u);
    EXPECT_EQ(host_.questions.back(), StudioQuestion::deleting("Night", {}, false));
    EXPECT_TRUE(library_->theme("mine-00000001"));

    // Another theme of the session: the draft stays, its history goes.
    host_.answers = {true};
    model->deleteMine("mine-00000001");
    EXPECT_FALSE(library_->theme("mine-00000001"));
    EXPECT_EQ(model->draft().id, "mine-00000002");
    EXPECT_FALSE(model->canUndo());

    // A failed move to the Trash keeps the theme and says so.
    trashFails_ = true;
    host_.answers = {true};
    model->deleteMine("mine-00000002");
    EXPECT_TRUE(library_->theme("mine-00000002"));
    ASSERT_EQ(host_.notices.size(), 1u);
    EXPECT_EQ(host_.notices.back(), StudioNotice::couldNotDelete("Day"));

    // The draft itself: a new draft from the theme on show; an id not among the own themes asks nothing.
    trashFails_ = false;
    host_.answers = {true};
    model->pick(TrayTile::pill(PillStyle::glass));
    model->deleteMine("mine-00000002");
    EXPECT_FALSE(autosave_.isArmed());
    EXPECT_FALSE(library_->theme("mine-00000002"));
    EXPECT_EQ(model->draft().base().id, "space-black");
    const auto asked = host_.questions.size();
    model->deleteMine("space-black");
    EXPECT_EQ(host_.questions.size(), asked);
}

TEST_F(StudioModelTest, ImportAndExportTellWhatWentWrong) {
    auto model = make();
    // Cancelled panels do nothing.
    model->importTheme();
    model->exportTheme();
    settle();
    EXPECT_TRUE(host_.notices.empty());
    ASSERT_EQ(host_.importTypes.size(), 1u);
    EXPECT_EQ(host_.importTypes.front(), (std::vector<BrandFileType>{Brand::theme, LegacyNames::theme}));
    EXPECT_EQ(host_.suggestedNames, std::vector<std::string>{"Space Black copy.orvantatheme"});

    const fs::path big = folder_.path() / "Big.orvantatheme";
    std::ofstream(big) << std::string(ThemeFile::maxBytes + 1, ' ');
    const fs::path junk = folder_.path() / "Junk.orvantatheme";
    std::ofstream(junk) << "no theme";
    host_.importPaths = {big, junk};
    const auto before = model->draft();
    model->importTheme();
    settle();
    model->importTheme();
    settle();
    EXPECT_EQ(host_.notices,
              (std::vector<StudioNotice>{StudioNotice::tooLarge(), StudioNotice::notATheme()}));
    EXPECT_EQ(model->draft(), before);

    // A good file becomes an own theme and the draft.
    const fs::path good = folder_.path() / "Good.orvantatheme";
    std::ofstream(good) << *ThemeCodec::encode(inkTheme("mine-0000abcd", "Shared"));
    host_.importPaths = {good};
    model->importTheme();
    settle();
    EXPECT_EQ(model->draft().name, "Shared");
    EXPECT_TRUE(library_->theme(model->draft().id));

    // An export whose folder is a file cannot be written, and is told by the file's name.
    host_.exportPaths = {big / "Out.orvantatheme"};
    model->exportTheme();
    settle();
    EXPECT_EQ(host_.notices.back(), StudioNotice::couldNotExport("Out.orvantatheme"));
}

TEST_F(StudioModelTest, LibraryChangesAskForThumbnailsOnlyWhileOpen) {
    put(inkTheme("mine-00000001", "Night"));
    auto model = make();
    model->draft();
    model->setStartFromFamily("Glass");
    EXPECT_TRUE(maker_->pending.empty());
    model->pick(TrayTile::pill(PillStyle::glass));
    ASSERT_TRUE(autosave_.fire());
    EXPECT_TRUE(maker_->pending.empty());

    model->isOpen = true;
    model->requestThumbnails();
    // One job at a time: the own theme first; the draft is never drawn here.
    ASSERT_EQ(maker_->pending.size(), 1u);
    EXPECT_EQ(maker_->pending.front().job.theme.id, "mine-00000001");
    EXPECT_EQ(thumbnails_->waiting().size(), BuiltInThemes::themes("Glass").size());
    model->setStartFromFamily("No such family");
    EXPECT_TRUE(model->startFromThemes().empty());
    EXPECT_TRUE(thumbnails_->waiting().empty());
}

}  // namespace
}  // namespace orvanta
