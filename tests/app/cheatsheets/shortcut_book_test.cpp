#include "app/cheatsheets/shortcut_book.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "core/faces/board_face.h"

namespace orvanta {
namespace {

// The harvest queue and the main queue run only when the test says so; menus are read from a table the
// test sets.
struct Fixture {
    std::deque<std::function<void()>> reads;
    std::deque<std::function<void()>> main;
    double now = 100;
    int menuReads = 0;
    // Reads that run out of time first, with nothing read.
    int shortReads = 0;
    std::vector<HarvestedItem> menus;
    std::vector<SystemShortcut> system;
    std::map<std::string, std::vector<FileBinding>> files;
    // Processes of a toolkit whose menus need a bridge they have not loaded.
    std::set<int32_t> bridgeless;
    std::shared_ptr<HarvestService> harvest = std::make_shared<HarvestService>(
        [this](const FrontApp& app) {
            ++menuReads;
            if (shortReads > 0) {
                --shortReads;
                return ShortcutTable(app.bundleID, app.name, {}, 0, 1, true, 0, true);
            }
            return ShortcutTable(app.bundleID, app.name, menus, 0, 1, false, 0, false);
        },
        [this](std::function<void()> work) { reads.push_back(std::move(work)); },
        [this](std::function<void()> work) { main.push_back(std::move(work)); }, [this] { return now; });
    std::shared_ptr<ShortcutBook> book;
    int changes = 0;
    std::vector<std::set<std::string>> others;
    std::vector<std::string> order;
    // What the keybinding files' reader calls, from its own thread, when files changed.
    std::function<void(const std::set<std::string>&)> filesChanged;

    explicit Fixture(std::vector<SystemShortcut> desktop = {}) {
        system = std::move(desktop);
        menus = {
            HarvestedItem{"Save", KeySignature(KeyModifiers::control, std::nullopt, "s"), {"File", "Save"}}};
        ShortcutBook::Parts parts;
        parts.harvest = harvest;
        parts.systemList = [this] { return system; };
        parts.fileBindings = [this](const std::string& id) { return files[id]; };
        parts.toMain = [this](std::function<void()> work) { main.push_back(std::move(work)); };
        parts.lacksMenuBridge = [this](int32_t pid) { return bridgeless.contains(pid); };
        parts.observeFileBindings = [this](std::function<void(const std::set<std::string>&)> changed) {
            filesChanged = std::move(changed);
        };
        book = ShortcutBook::make(std::move(parts), CommandKeyMap::us(), CommandKeyMap::us());
        book->onChange = [this] {
            ++changes;
            order.push_back("change");
        };
        book->onOtherAppsChanged = [this](const std::set<std::string>& ids) {
            others.push_back(ids);
            order.push_back("others");
        };
    }
    void run() {
        while (!reads.empty() || !main.empty()) {
            while (!reads.empty()) {
                auto work = std::move(reads.front());
                reads.pop_front();
                work();
            }
            while (!main.empty()) {
                auto work = std::move(main.front());
                main.pop_front();
                work();
            }
        }
    }
    std::optional<std::string> saveName() const {
        return book->name(Combo(KeyModifiers::control, KeyID::keyS));
    }
};

const FrontApp editor{42, "org.example.Editor", "Editor", ""};
const FrontApp viewer{43, "org.example.Viewer", "Viewer", ""};

TEST(ShortcutBook, WithoutAnApplicationOnlyTheDesktopsShortcuts) {
    Fixture f;
    f.run();
    EXPECT_EQ(f.book->current().appName(), "Linux");
    EXPECT_FALSE(f.book->current().bundleID());
    EXPECT_FALSE(f.book->isReadingMenus());
    f.book->frontAppChanged(std::nullopt);
    EXPECT_FALSE(f.book->isReadingMenus());
}

TEST(ShortcutBook, MenusReadInTheBackgroundReachTheFaces) {
    Fixture f;
    f.run();
    f.book->frontAppChanged(editor);
    EXPECT_TRUE(f.book->isReadingMenus());
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.saveName(), std::nullopt);
    f.run();
    EXPECT_FALSE(f.book->isReadingMenus());
    EXPECT_EQ(f.changes, 2);
    EXPECT_EQ(f.saveName(), "Save");
    CheatsheetSettings settings;
    const auto labels =
        f.book->labels(BoardFace::cheatsheet(KeyModifiers::control, false), nullptr, {}, settings);
    ASSERT_TRUE(labels);
    ASSERT_TRUE(labels->caps.contains(KeyID::keyS));

    // Within a minute of a complete read, an activation reads nothing and announces once.
    f.book->frontAppChanged(viewer);
    f.run();
    const int reads = f.menuReads;
    f.changes = 0;
    f.book->frontAppChanged(editor);
    f.run();
    EXPECT_EQ(f.menuReads, reads);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.saveName(), "Save");
}

// A program whose toolkit needs a bridge to show its menus, gave none: the book says so while it is in
// front, and only then.
TEST(ShortcutBook, AnApplicationWithoutItsMenuBridgeIsKnown) {
    Fixture f;
    f.run();
    f.menus.clear();
    f.bridgeless = {42};
    f.book->frontAppChanged(editor);
    f.run();
    EXPECT_TRUE(f.book->lacksMenuBridge());
    f.book->frontAppChanged(viewer);
    f.run();
    EXPECT_FALSE(f.book->lacksMenuBridge());
    // Back in front with its empty menus cached: known without another read.
    f.book->frontAppChanged(editor);
    EXPECT_TRUE(f.book->lacksMenuBridge());

    Fixture withMenus;
    withMenus.run();
    withMenus.bridgeless = {42};
    withMenus.book->frontAppChanged(editor);
    withMenus.run();
    EXPECT_FALSE(withMenus.book->lacksMenuBridge());
}

// A busy machine: the first read runs out of time. The application in front is read again without
// another activation, until two reads in a row have run out of time.
TEST(ShortcutBook, AnIncompleteReadIsMadeAgainWhileTheApplicationStaysInFront) {
    Fixture f;
    f.run();
    f.shortReads = 1;
    f.book->frontAppChanged(editor);
    f.run();
    EXPECT_EQ(f.menuReads, 2);
    EXPECT_EQ(f.saveName(), "Save");

    Fixture slow;
    slow.run();
    slow.shortReads = 10;
    slow.book->frontAppChanged(editor);
    slow.run();
    EXPECT_EQ(slow.menuReads, 2);
    EXPECT_EQ(slow.saveName(), std::nullopt);
    EXPECT_FALSE(slow.book->isReadingMenus());
}

TEST(ShortcutBook, ALateReadOfAnotherApplicationChangesNothing) {
    Fixture f;
    f.run();
    f.book->frontAppChanged(editor);
    f.book->frontAppChanged(viewer);  // before the editor's menus arrive
    f.changes = 0;
    while (!f.reads.empty()) {
        auto work = std::move(f.reads.front());
        f.reads.pop_front();
        work();
    }
    // Only the editor's read is queued: the viewer's waits behind it. The editor's completion is void.
    auto first = std::move(f.main.front());
    f.main.pop_front();
    first();
    EXPECT_EQ(f.changes, 0);
    EXPECT_EQ(f.book->frontApp(), viewer);
}

TEST(ShortcutBook, WindowChangesOfOtherProcessesReadNothing) {
    Fixture f;
    f.book->frontAppChanged(editor);
    f.run();
    const int reads = f.menuReads;
    f.book->menusMayHaveChanged(viewer.pid);
    f.run();
    EXPECT_EQ(f.menuReads, reads);
    f.book->menusMayHaveChanged(editor.pid);
    f.run();
    EXPECT_EQ(f.menuReads, reads + 1);
}

TEST(ShortcutBook, KeybindingChanges) {
    Fixture f;
    f.book->frontAppChanged(editor);
    f.run();
    f.order.clear();
    f.book->keybindingsChanged({"org.example.Other"});
    EXPECT_EQ(f.order, std::vector<std::string>{"others"});
    f.order.clear();
    f.files[editor.bundleID] = {
        FileBinding{{KeySignature(KeyModifiers::control, std::nullopt, "k")}, "x", "Kill", false}};
    f.book->keybindingsChanged({"org.example.Other", editor.bundleID});
    EXPECT_EQ(f.order, (std::vector<std::string>{"others", "change"}));
    EXPECT_EQ(f.others.back(), std::set<std::string>{"org.example.Other"});
    EXPECT_EQ(f.book->name(Combo(KeyModifiers::control, KeyID::keyK)), "Kill");
}

TEST(ShortcutBook, KeybindingFileReportsFromTheReadersThreadReachTheBookOnTheMainQueue) {
    Fixture f;
    ASSERT_TRUE(f.filesChanged) << "the book subscribes when it is made";
    f.book->frontAppChanged(editor);
    f.run();
    f.order.clear();
    f.files[editor.bundleID] = {
        FileBinding{{KeySignature(KeyModifiers::control, std::nullopt, "k")}, "x", "Kill", false}};
    std::thread reader([&f] { f.filesChanged({editor.bundleID}); });
    reader.join();
    EXPECT_TRUE(f.order.empty()) << "nothing changes off the main thread";
    EXPECT_EQ(f.book->name(Combo(KeyModifiers::control, KeyID::keyK)), std::nullopt);
    f.run();
    EXPECT_EQ(f.order, std::vector<std::string>{"change"});
    EXPECT_EQ(f.book->name(Combo(KeyModifiers::control, KeyID::keyK)), "Kill");
}

TEST(ShortcutBook, TheDesktopsShortcutsArriveFromTheHarvestQueue) {
    Fixture f({SystemShortcut{1, "Switch Windows", KeySignature(KeyModifiers::option, 48), true}});
    EXPECT_EQ(f.book->name(Combo(KeyModifiers::option, KeyID::tab)), std::nullopt);
    f.run();
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.book->name(Combo(KeyModifiers::option, KeyID::tab)), "Switch Windows");
    // The same list again announces nothing.
    f.book->frontAppChanged(FrontApp{7, "gnome-control-center", "Settings", ""});
    f.run();
    f.changes = 0;
    f.book->frontAppChanged(std::nullopt);
    f.run();
    EXPECT_EQ(f.changes, 1);  // the activation's own announcement only
}

// The launch leaves the packs for later: they reach the application already in front, with its menus.
TEST(ShortcutBook, PacksReadAfterTheLaunchReachTheApplicationInFront) {
    Fixture f;
    f.run();
    const PackLibrary none({}, {});
    f.book->packsArrived(std::make_shared<const PackLibrary>(none));
    EXPECT_EQ(f.changes, 0) << "with nothing in front a pack changes nothing";

    f.book->frontAppChanged(editor);
    f.run();
    const Combo palette(KeyModifiers::control | KeyModifiers::shift, KeyID::keyP);
    EXPECT_EQ(f.book->name(palette), std::nullopt);
    PackEntry entry;
    entry.keys = {KeySignature(KeyModifiers::control | KeyModifiers::shift, std::nullopt, "p")};
    entry.name = "Command Palette";
    PackGroup group;
    group.name = "Tools";
    group.entries = {entry};
    Pack pack;
    pack.app = "Editor";
    pack.bundleIDs = {editor.bundleID};
    pack.groups = {group};
    const PackLibrary packs({pack}, {});
    f.changes = 0;
    f.book->packsArrived(std::make_shared<const PackLibrary>(packs));
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.book->name(palette), "Command Palette");
    EXPECT_EQ(f.saveName(), "Save") << "the menus read stay";
    EXPECT_EQ(f.book->shortcuts(editor.bundleID, editor.name), f.book->current());

    // The same packs again announce nothing.
    f.book->packsArrived(std::make_shared<const PackLibrary>(packs));
    EXPECT_EQ(f.changes, 1);
}

}  // namespace
}  // namespace orvanta
