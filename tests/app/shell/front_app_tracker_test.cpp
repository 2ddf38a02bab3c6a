#include "app/shell/front_app_tracker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/shell/application_lookup.h"

namespace orvanta {
namespace {

namespace fs = std::filesystem;

class FakeActiveWindows final : public ActiveWindowSource {
public:
    std::optional<ActiveWindow> current() const override { return window; }
    void setOnChange(std::function<void(const std::optional<ActiveWindow>&)> callback) override {
        onChange = std::move(callback);
    }
    void activate(std::optional<ActiveWindow> next) {
        window = std::move(next);
        if (onChange) {
            onChange(window);
        }
    }
    std::optional<ActiveWindow> window;
    std::function<void(const std::optional<ActiveWindow>&)> onChange;
};

// Lookups that wait until the test runs them, to finish in any order.
struct HeldReading {
    std::vector<std::function<void()>> offMain;
    FrontAppReading reading() {
        return {[this](std::function<void()> work) { offMain.push_back(std::move(work)); },
                [](std::function<void()> work) { work(); }};
    }
};

std::optional<FrontApp> byClass(const ActiveWindow& window) {
    if (window.wmClass.empty()) {
        return std::nullopt;
    }
    return FrontApp{window.pid, "org.example." + window.wmClass, window.wmClass, ""};
}

TEST(FrontAppTracker, PublishesChangesAndIgnoresItsOwnWindows) {
    FakeActiveWindows windows;
    windows.window = ActiveWindow{100, "editor", "Editor"};
    auto tracker = FrontAppTracker::make(windows, 42, byClass, FrontAppReading::immediate());
    ASSERT_TRUE(tracker->current());  // known before make() returns
    EXPECT_EQ(tracker->current()->bundleID, "org.example.Editor");

    std::vector<std::optional<FrontApp>> changes;
    tracker->onChange = [&](const std::optional<FrontApp>& app) { changes.push_back(app); };
    windows.activate(ActiveWindow{42, "orvanta", "Orvanta"});  // our own menu
    windows.activate(ActiveWindow{100, "editor", "Editor"});   // the same application again
    windows.activate(std::nullopt);                            // the desktop took the focus
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(tracker->current()->bundleID, "org.example.Editor");

    windows.activate(ActiveWindow{200, "term", "Terminal"});
    windows.activate(ActiveWindow{300, "", ""});  // a window that says nothing of itself
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->name, "Terminal");
    EXPECT_FALSE(changes[1]);
}

TEST(FrontAppTracker, OnlyTheNewestActivationIsPublished) {
    FakeActiveWindows windows;
    HeldReading held;
    auto tracker = FrontAppTracker::make(windows, 42, byClass, held.reading());
    std::vector<std::optional<FrontApp>> changes;
    tracker->onChange = [&](const std::optional<FrontApp>& app) { changes.push_back(app); };
    windows.activate(ActiveWindow{1, "a", "First"});
    windows.activate(ActiveWindow{2, "b", "Second"});
    ASSERT_EQ(held.offMain.size(), 2u);
    held.offMain[1]();
    held.offMain[0]();  // the older lookup finishing last changes nothing
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]->name, "Second");

    // A lookup that finishes after the tracker is gone does nothing.
    windows.activate(ActiveWindow{3, "c", "Third"});
    tracker.reset();
    held.offMain[2]();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_FALSE(windows.onChange);
}

class ApplicationLookup : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("orvanta-lookup-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "apps");
        std::ofstream(root / "apps/org.gnome.TextEditor.desktop")
            << "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor %U\n";
        std::ofstream(root / "apps/org.gnome.Terminal.desktop")
            << "[Desktop Entry]\nType=Application\nName=Terminal\nExec=gnome-terminal\n";
        entries = DesktopEntries::load({(root / "apps").string()});
    }
    void TearDown() override { fs::remove_all(root); }
    void process(int pid, const std::string& comm, const std::string& environ) {
        fs::create_directories(root / "proc" / std::to_string(pid));
        std::ofstream(root / "proc" / std::to_string(pid) / "comm") << comm << "\n";
        std::ofstream(root / "proc" / std::to_string(pid) / "environ", std::ios::binary) << environ;
    }
    fs::path root;
    DesktopEntries entries;
};

TEST_F(ApplicationLookup, FromTheLauncherTheClassOrTheProgram) {
    using namespace std::string_literals;
    // Launched from the menu: the launcher's record names the entry.
    process(10, "python3",
            "HOME=/h\0GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.gnome.TextEditor.desktop\0"
            "GIO_LAUNCHED_DESKTOP_FILE_PID=10\0"s);
    // Started from that editor's terminal: it inherited the record, which names another process.
    process(11, "gnome-text-editor",
            "GIO_LAUNCHED_DESKTOP_FILE=/x/org.gnome.Terminal.desktop\0GIO_LAUNCHED_DESKTOP_FILE_PID=9\0"s);
    const std::string proc = (root / "proc").string();

    auto app = lookUpApplication(entries, {10, "x", "X"}, proc);
    ASSERT_TRUE(app);
    EXPECT_EQ(*app, (FrontApp{10, "org.gnome.TextEditor", "Text Editor", ""}));

    app = lookUpApplication(entries, {11, "", ""}, proc);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->bundleID, "org.gnome.TextEditor");  // by its program's name

    app = lookUpApplication(entries, {0, "gimp", "Gimp"}, proc);
    ASSERT_TRUE(app);
    EXPECT_EQ(*app, (FrontApp{0, "Gimp", "Gimp", ""}));  // no entry: the window's class

    EXPECT_FALSE(lookUpApplication(entries, {0, "", ""}, proc));
}

}  // namespace
}  // namespace orvanta
