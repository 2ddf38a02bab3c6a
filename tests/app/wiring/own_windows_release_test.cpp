#include <gtest/gtest.h>

#include <cstdlib>

#include <QPointer>

#include "app/studio/installed_fonts.h"
#include "app/studio/library_thumbnails.h"
#include "app/studio/studio_window_controller.h"
#include "app/welcome/welcome_window_controller.h"
#include "core/catalogue/built_in_themes.h"
#include "support/fake_cheatsheet_list_host.h"
#include "support/fake_studio_host.h"
#include "support/fake_thumbnail_maker.h"
#include "support/manual_main_thread_queue.h"
#include "support/manual_task_queue.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"
#include "wiring_fixture.h"

namespace orvanta::testing {
namespace {

namespace fs = std::filesystem;

// Every window of the program's own that a person opens and closes, inside the composition root, with a
// heap trim that only counts.
class OwnWindowsTest : public WiringTest {
protected:
    void TearDown() override { wiring.reset(); }

    void make() {
        fs::create_directories(folder.path() / "Themes");
        library = themeLibraryIn(folder.path() / "Themes", queue, main);
        auto all = parts();
        all.themeLibrary = library;
        all.cheatsheetListHost = listHost;
        all.windowRelease = release;
        AppWiring::StudioParts studio;
        studio.host = &studioHost;
        studio.autosave = &autosave;
        studio.keyScheduler = &studioKeys;
        studio.thumbnails = std::make_shared<LibraryThumbnails>(std::make_shared<FakeThumbnailMaker>());
        studio.fonts =
            std::make_shared<InstalledFonts>(queue, main, [] { return InstalledFonts::Families{}; });
        // As the program keeps it, in its defaults.
        studio.frames = StudioWindowController::FrameStore{
            [this] { return studioFrame; }, [this](const QRect& frame) { studioFrame = frame; }};
        all.studio = std::move(studio);
        ProductParts product;
        product.themeLibrary = library;
        product.preferences = &preferences;
        product.clock = [this] { return now; };
        WelcomeParts welcome;
        welcome.atLaunch.kind = WelcomeLaunch::Kind::never;
        welcome.present = [](QWidget& window) { window.show(); };
        product.welcome = welcome;
        all.product = product;
        wiring = std::make_unique<AppWiring>(std::move(all));
        wiring->start();
        while (queue->runAll() + main->drain() > 0) {
        }
    }

    TemporaryFolder folder;
    std::shared_ptr<ManualTaskQueue> queue = std::make_shared<ManualTaskQueue>();
    std::shared_ptr<ManualMainThreadQueue> main = std::make_shared<ManualMainThreadQueue>();
    std::shared_ptr<ThemeLibrary> library;
    std::shared_ptr<FakeCheatsheetListHost> listHost = std::make_shared<FakeCheatsheetListHost>();
    FakeStudioHost studioHost;
    ManualScheduler autosave;
    ManualScheduler studioKeys;
    AppPreferencesStore preferences{defaults};
    std::optional<QRect> studioFrame;
    int trims = 0;
    std::shared_ptr<WindowRelease> release = std::make_shared<WindowRelease>([this] { ++trims; });
};

// A window kept hidden after its close holds its widgets, its pictures and its pixels for nobody: each
// of the program's own windows goes once it has closed, the heap is trimmed after it, and the next
// opening makes it afresh, where the last one stood for those a person places.
TEST_F(OwnWindowsTest, EachIsTakenApartOnceClosedAndMadeAgainWhereItStood) {
    struct Window {
        std::string name;
        std::function<void(AppWiring&)> open;
        // The window while it is made, none otherwise.
        std::function<QWidget*(AppWiring&)> built;
        // Whether a new window stands where the person left the last; the Welcome places itself beside
        // the board each time.
        bool keepsItsPlace = true;
    };
    const Window windows[] = {
        {"Settings", [](AppWiring& w) { w.settingsWindow().show(SettingsPane::general); },
         [](AppWiring& w) { return w.settingsWindow().isBuilt() ? &w.settingsWindow().window() : nullptr; }},
        {"Theme Studio", [](AppWiring& w) { w.studio()->show(); },
         [](AppWiring& w) { return w.studio()->isBuilt() ? w.studio()->window() : nullptr; }},
        {"Cheatsheet List", [](AppWiring& w) { w.cheatsheetList().open(); },
         [](AppWiring& w) -> QWidget* { return w.cheatsheetList().panel(); }},
        {"Welcome", [](AppWiring& w) { w.product()->showWelcome(WelcomeModel::Step::look); },
         [](AppWiring& w) -> QWidget* {
             const WelcomeWindowController* welcome = w.product()->welcome();
             return welcome ? const_cast<QWidget*>(welcome->builtWindow()) : nullptr;
         },
         false},
    };
    make();
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        window.open(*wiring);
        QPointer<QWidget> first = window.built(*wiring);
        ASSERT_TRUE(first);
        // The fake hosts only note that they were asked to show it.
        first->show();
        // Moved down and made lower by the person, within the screen: a window that would lie off the
        // screen opens again moved onto it.
        const QRect placed(first->x(), first->y() + 33, first->width(), first->height() - 50);
        if (window.keepsItsPlace)
            first->setGeometry(placed);
        const int trimsBefore = trims;
        first->close();
        EXPECT_TRUE(runEventsUntil([&] { return first.isNull(); })) << "the closed window is still there";
        EXPECT_TRUE(runEventsUntil([&] { return trims == trimsBefore + 1; }));
        EXPECT_EQ(window.built(*wiring), nullptr);

        window.open(*wiring);
        QPointer<QWidget> again = window.built(*wiring);
        ASSERT_TRUE(again);
        again->show();
        // Where the person left it, within the pixel by which the offscreen screen may round a frame.
        if (window.keepsItsPlace) {
            const QRect now = again->geometry();
            EXPECT_LE(std::abs(now.x() - placed.x()) + std::abs(now.width() - placed.width()), 2) << now.x();
            EXPECT_EQ(now.y(), placed.y());
            EXPECT_EQ(now.height(), placed.height());
        }
        again->close();
        EXPECT_TRUE(runEventsUntil([&] { return again.isNull() && trims == trimsBefore + 2; }));
    }
    EXPECT_EQ(release->takenApart(), 8);
}

}  // namespace
}  // namespace orvanta::testing
