#include <gtest/gtest.h>

#include "app/studio/installed_fonts.h"
#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_tray_options.h"
#include "core/catalogue/built_in_themes.h"
#include "core/theme/theme_codec.h"
#include "support/fake_own_windows.h"
#include "support/fake_pointer_aids.h"
#include "support/fake_studio_host.h"
#include "support/fake_thumbnail_maker.h"
#include "support/hand_screen_watch.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

namespace fs = std::filesystem;

// The Theme Studio inside the composition root, with the presentation aids beside it: what the rest of
// the program tells it, and what it tells the rest.
class StudioHookupTest : public WiringTest {
protected:
    void TearDown() override { wiring.reset(); }

    void make(const std::string& ownID) {
        Theme own = BuiltInThemes::ink();
        own.id = ownID;
        own.name = "Harbour";
        fs::create_directories(folder.path() / "Themes");
        writeFile(folder.path() / "Themes" / (ownID + ".orvantatheme"), *ThemeCodec::encode(own));
        library = themeLibraryIn(folder.path() / "Themes", queue, main);

        auto withStudio = parts();
        withStudio.themeLibrary = library;
        withStudio.displayOptions = [this] { return display; };
        withStudio.ownWindows = windows;
        AppWiring::StudioParts studio;
        studio.host = &host;
        studio.autosave = &autosave;
        studio.keyScheduler = &studioKeys;
        studio.thumbnails = std::make_shared<LibraryThumbnails>(std::make_shared<FakeThumbnailMaker>());
        studio.fonts =
            std::make_shared<InstalledFonts>(queue, main, [] { return InstalledFonts::Families{}; });
        withStudio.studio = std::move(studio);
        PresentationParts aids;
        aids.store = &presentationStore;
        aids.secureInput = [] { return false; };
        aids.makeScheduler = [] { return std::make_unique<ManualScheduler>(); };
        aids.pointer = &pointer;
        aids.screens = [] { return std::vector<ScreenInfo>{{"one", ScreenRect{0, 0, 800, 600}, 1}}; };
        aids.makeMousePanel = [this](MousePanel::Role) {
            return std::make_unique<OffscreenMousePanel>(mediaClock);
        };
        aids.displayOptions = [this] { return display; };
        aids.clock = [this] { return now; };
        aids.screenWatcher = screenWatch.watcher();
        withStudio.presentation = std::move(aids);
        wiring = std::make_unique<AppWiring>(std::move(withStudio));
        wiring->start();
        settle();
    }
    void settle() {
        while (queue->runAll() + main->drain() > 0) {
        }
    }

    TemporaryFolder folder;
    std::shared_ptr<ManualTaskQueue> queue = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<FakeOwnWindows> windows = std::make_shared<FakeOwnWindows>();
    std::shared_ptr<ManualMainThreadQueue> main = std::make_shared<ManualMainThreadQueue>();
    std::shared_ptr<ThemeLibrary> library;
    FakeStudioHost host;
    ManualScheduler autosave;
    ManualScheduler studioKeys;
    AccessibilityDisplayOptions display;
    HandScreenWatch screenWatch;
    MemoryUserDefaults presentationDefaults;
    PresentationStore presentationStore{presentationDefaults};
    PointerWatcher pointer{PointerWatcher::Monitors::inert(), [this] { return now; }};
    std::shared_ptr<HandMediaClock> mediaClock = std::make_shared<HandMediaClock>();
};

TEST_F(StudioHookupTest, DeletingTheOwnThemeOnShowPutsSpaceBlackOnTheBoardAtOnce) {
    OverlaySettings settings = store->value();
    settings.themeID = "mine-00000001";
    store->setValue(settings);
    make("mine-00000001");
    ASSERT_EQ(wiring->coordinator().savedThemeID(), "mine-00000001");
    ASSERT_EQ(wiring->coordinator().currentTheme().name, "Harbour");

    StudioModel& model = *wiring->studioModel();
    ASSERT_EQ(model.draft().id, "mine-00000001");
    const int before = model.revision();
    host.answers.push_back(true);
    model.deleteMine("mine-00000001");
    ASSERT_EQ(host.questions.size(), 1u);
    settle();

    // As the question promised: the board, and with it the Keyboard pane's Theme box, show Space Black.
    EXPECT_EQ(wiring->coordinator().savedThemeID(), std::string(BuiltInThemes::defaultID));
    EXPECT_EQ(wiring->coordinator().currentThemeID(), std::string(BuiltInThemes::defaultID));
    EXPECT_GT(model.revision(), before);
    // The Studio goes on with a copy of the theme now on show.
    EXPECT_NE(model.draft().id, "mine-00000001");
    EXPECT_EQ(model.draft().base().id, std::string(BuiltInThemes::defaultID));
}

TEST_F(StudioHookupTest, TheStudioHearsThemeChangesSoundPicksAndDesktopOptions) {
    make("mine-00000001");
    StudioModel& model = *wiring->studioModel();
    StudioWindowController& studio = *wiring->studio();

    // A theme chosen elsewhere (here the menu's way) reaches the Studio's Use button at once.
    model.draft();
    int before = model.revision();
    wiring->coordinator().select(std::string("mine-00000001"));
    EXPECT_GT(model.revision(), before);

    // A sound picked in the Studio plays as a preview until the Studio closes.
    EXPECT_NE(model.soundNote(), StudioCopy::soundNote());
    model.isOpen = true;
    model.pick(TrayTile::sound(std::string("typewriter")));
    EXPECT_TRUE(wiring->presentation()->sounds().isPreviewing());
    model.windowWillClose();
    EXPECT_FALSE(wiring->presentation()->sounds().isPreviewing());

    // The desktop's motion setting changed while the Studio is open. The board takes the whole screen,
    // so that no place keeps the Studio clear of it.
    board->frame = ScreenRect{-2000, -2000, 8000, 8000};
    ASSERT_TRUE(wiring->coordinator().isVisible());
    studio.show();
    ASSERT_TRUE(studio.isOpen());
    // The fake host brings no window forward.
    studio.window()->show();
    ASSERT_TRUE(runEventsUntil([&] { return studio.window()->isVisible(); }));

    // In front, over the board: the board steps aside while the stage shows it; it is back as soon as
    // another window is in front.
    windows->front = {{studio.window()->windowHandle(), studio.window()->frameGeometry()}};
    windows->changed();
    EXPECT_TRUE(runEventsUntil([&] { return !wiring->coordinator().isVisible(); }));
    EXPECT_FALSE(board->shown);
    windows->front.clear();
    windows->changed();
    EXPECT_TRUE(runEventsUntil([&] { return wiring->coordinator().isVisible(); }));
    EXPECT_TRUE(board->shown);

    display.reduceMotion = true;
    accessibilityOptionsChanged();
    EXPECT_TRUE(studio.trayOptions().reduceMotion());
    studio.window()->close();
    runEventsUntil([&] { return !studio.isBuilt(); });
}

}  // namespace
}  // namespace orvanta::testing
