#include <glib.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "core/keys/key_id.h"
#include "shortcuts/ax_watcher.h"
#include "shortcuts/live_menu_reader.h"
#include "support/fixture_process.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

// Real applications with menu bars, on the test program's own session bus where the accessibility bus
// is started on demand as on a desktop, read the way the program reads the application in front.
class X11MenuReading : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        address = testing::programSessionBus();
        if (address.isEmpty())
            ORVANTA_CANNOT_RUN_HERE("dbus-daemon could not start");
        bus = AccessibilityBus::shared();
        bool connected = false;
        bus->run([&] { connected = bus->connect(); });
        ASSERT_TRUE(connected) << "no accessibility bus";
        prepare();
    }
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.closeWriteChannel();
            if (!app.waitForFinished(3000)) {
                app.kill();
                app.waitForFinished(3000);
            }
        }
    }

    // The application's environment, for a start with ORVANTA_START_FIXTURE or app.start.
    void prepare() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        // A home and settings of the test's own: a person's saved editor session or hidden menu bar
        // (or what another run left) would change what the application shows, and what it keeps at
        // its end must not land in theirs.
        const QString home = QString::fromStdString(home_.path().string());
        env.insert("HOME", home);
        env.insert("XDG_CONFIG_HOME", home + "/config");
        env.insert("XDG_DATA_HOME", home + "/data");
        env.insert("XDG_CACHE_HOME", home + "/cache");
        env.insert("GSETTINGS_BACKEND", "memory");
        env.insert("GTK_A11Y", "atspi");
        env.remove("NO_AT_BRIDGE");
        env.remove("AT_SPI_BUS_ADDRESS");
        app.setProcessEnvironment(env);
    }

    // Reads until the menus are there (an application registers on the bus a little after its
    // window shows).
    ShortcutTable read(double& elapsedMs) {
        const auto pid = static_cast<int32_t>(app.processId());
        std::optional<ShortcutTable> table;
        for (int attempt = 0; attempt < 40; ++attempt) {
            const auto start = std::chrono::steady_clock::now();
            HarvestTrace trace;
            bus->run([&] { table = LiveMenuReader::read(*bus, pid, "org.example.Menus", "Menus", &trace); });
            for (const std::string& line : trace.errorLines())
                std::printf("%s\n", line.c_str());
            elapsedMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("read: %zu items, %s, %lld failed reads\n", table->items().size(),
                        table->incomplete() ? "incomplete" : "complete",
                        static_cast<long long>(table->axErrors()));
            if (!table->items().empty())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return *table;
    }

    static const HarvestedItem* find(const ShortcutTable& table, std::string_view title) {
        for (const HarvestedItem& item : table.items())
            if (item.title == title)
                return &item;
        return nullptr;
    }

    void expectFixtureMenus(const ShortcutTable& table) {
        ASSERT_FALSE(table.items().empty());
        EXPECT_FALSE(table.incomplete());
        EXPECT_EQ(table.axErrors(), 0);
        const HarvestedItem* save = find(table, "Save");
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->signature, KeySignature(KeyModifiers::control, std::nullopt, "s"));
        EXPECT_EQ(save->menuPath, (std::vector<std::string>{"File", "Save"}));
        const HarvestedItem* bold = find(table, "Bold");
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(bold->signature, KeySignature(KeyModifiers::control, std::nullopt, "b"));
        EXPECT_EQ(bold->menuPath, (std::vector<std::string>{"Format", "Font", "Bold"}));
        const HarvestedItem* saveAs = find(table, "Save As");
        ASSERT_NE(saveAs, nullptr);
        EXPECT_EQ(saveAs->signature,
                  KeySignature(KeyModifiers::control.inserting(KeyModifiers::shift), std::nullopt, "s"));
        // The check item, and the item inside a submenu of File.
        EXPECT_NE(find(table, "Show Line Numbers"), nullptr);
        const HarvestedItem* clear = find(table, "Clear List");
        ASSERT_NE(clear, nullptr);
        EXPECT_EQ(clear->menuPath, (std::vector<std::string>{"File", "Open Recent", "Clear List"}));
        // Items without a shortcut, and the submenus' own mnemonics, give nothing.
        EXPECT_EQ(find(table, "Wrap Lines"), nullptr);
        EXPECT_EQ(find(table, "Open Recent"), nullptr);
        EXPECT_EQ(table.items().size(), 8u);
    }

    QString address;
    std::shared_ptr<AccessibilityBus> bus;
    testing::TemporaryFolder home_;
    QProcess app;
};

TEST_F(X11MenuReading, GtkWindow) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/shortcuts/menu_window.py");
    double elapsed = 0;
    expectFixtureMenus(read(elapsed));
    std::printf("GTK fixture read in %.1f ms\n", elapsed);
}

// A fresh editor has nothing to undo or cut, and its menus say so; the cheatsheet still lists them.
TEST_F(X11MenuReading, DisabledItemsAreReadWithTheirShortcuts) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/shortcuts/menu_window.py",
                          "--disabled");
    double elapsed = 0;
    const ShortcutTable table = read(elapsed);
    EXPECT_EQ(table.axErrors(), 0);
    const std::pair<const char*, const char*> shortcuts[] = {{"Undo", "z"}, {"Cut", "x"}, {"Paste", "v"}};
    for (const auto& [title, character] : shortcuts) {
        const HarvestedItem* found = find(table, title);
        ASSERT_NE(found, nullptr) << title;
        EXPECT_EQ(found->signature, KeySignature(KeyModifiers::control, std::nullopt, character)) << title;
    }
}

// In the program the GUI thread runs Qt's event loop while the accessibility thread reads. The
// accessibility library puts its direct connection to each application on the process's default main
// context; the GUI thread must leave that context alone, or it takes the replies a read waits for and
// runs the library's callbacks beside the accessibility thread. Reads are whole, and well within the
// two seconds, every time.
TEST_F(X11MenuReading, TheGuiThreadsEventLoopLeavesTheDefaultContextToTheReads) {
    testing::ensureCoreApplication();
    int dispatched = 0;
    GSource* probe = g_idle_source_new();
    g_source_set_callback(
        probe,
        [](gpointer data) -> gboolean {
            ++*static_cast<int*>(data);
            return G_SOURCE_CONTINUE;
        },
        &dispatched, nullptr);
    g_source_attach(probe, g_main_context_default());

    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/shortcuts/menu_window.py");
    double first = 0;
    ASSERT_FALSE(read(first).items().empty());
    const auto pid = static_cast<int32_t>(app.processId());
    for (int round = 0; round < 3; ++round) {
        std::atomic<bool> done{false};
        std::optional<ShortcutTable> table;
        const auto start = std::chrono::steady_clock::now();
        bus->post([&] {
            table = LiveMenuReader::read(*bus, pid, "org.example.Menus", "Menus", nullptr);
            done = true;
        });
        ASSERT_TRUE(testing::runEventsUntil([&] { return done.load(); }, 10000));
        const double elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("read %d in %.1f ms\n", round + 1, elapsed);
        expectFixtureMenus(*table);
        EXPECT_LT(elapsed, 1000);
    }
    EXPECT_EQ(dispatched, 0);
    g_source_destroy(probe);
    g_source_unref(probe);
}

TEST_F(X11MenuReading, QtWindow) {
    // Qt builds its accessibility tree once an assistive program is announced, which connecting did.
    ORVANTA_START_FIXTURE(app, ORVANTA_QT_MENU_WINDOW);
    double elapsed = 0;
    expectFixtureMenus(read(elapsed));
    std::printf("Qt fixture read in %.1f ms\n", elapsed);
}

TEST_F(X11MenuReading, DebianEditor) {
    if (!QFile::exists("/usr/bin/mousepad"))
        ORVANTA_CANNOT_RUN_HERE("mousepad is not installed (scripts/packages.txt)");
    app.start("/usr/bin/mousepad", {});
    ASSERT_TRUE(app.waitForStarted(5000)) << app.errorString().toStdString();
    double elapsed = 0;
    const ShortcutTable table = read(elapsed);
    // Its menus are large for a sanitised build on a busy machine: the reading may use its whole two
    // seconds, and then says it is incomplete; what it read is there either way.
    std::printf("mousepad read in %.1f ms, %zu items, %s\n", elapsed, table.items().size(),
                table.incomplete() ? "incomplete" : "complete");
    EXPECT_EQ(table.axErrors(), 0);
    const HarvestedItem* save = find(table, "Save");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->signature, KeySignature(KeyModifiers::control, std::nullopt, "s"));
    const HarvestedItem* fullscreen = find(table, "Fullscreen");
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_EQ(fullscreen->signature, KeySignature(KeyModifiers{}, macKeyCode(KeyID::f11)));
    EXPECT_GE(table.items().size(), 25u);
}

// Waits up to the time given for the watcher's answer to be the one wanted.
bool answers(const AXWatcher& watcher, bool textInput, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (watcher.isTextInputFocused() != textInput) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST_F(X11MenuReading, AWindowWithoutMenusIsReadOnce) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py");
    const auto pid = static_cast<int32_t>(app.processId());
    std::optional<ShortcutTable> table;
    // Once the window is on the bus, as its focused field read there says, it is read as the program would.
    {
        // Asked again until it answers: a watch reads the focused field once, and the window may register
        // after it.
        AXWatcher watcher(bus, {});
        bool registered = false;
        for (int attempt = 0; attempt < 20 && !registered; ++attempt) {
            watcher.watch(pid);
            registered = answers(watcher, true, 500);
        }
        watcher.watch(std::nullopt);
        ASSERT_TRUE(registered) << "the window never showed on the accessibility bus";
    }
    const auto start = std::chrono::steady_clock::now();
    bus->run([&] { table = LiveMenuReader::read(*bus, pid, "org.example.Password", "Password"); });
    const double elapsed =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(table->items().empty());
    EXPECT_FALSE(table->incomplete());
    // One read, not five reads with pauses between them.
    EXPECT_LT(elapsed, 500);
}

TEST_F(X11MenuReading, AWindowOpenedInTheWatchedApplicationIsReportedOnce) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/shortcuts/menu_window.py");
    double elapsed = 0;
    ASSERT_FALSE(read(elapsed).items().empty());
    std::atomic<int> reports{0};
    std::atomic<int32_t> reported{0};
    AXWatcher watcher(bus, [&](int32_t pid) {
        reported = pid;
        ++reports;
    });
    watcher.watch(static_cast<int32_t>(app.processId()));
    // The watch is set up on the accessibility thread: once a task queued after it has run, it listens.
    bus->run([] {});
    app.write("window\n");
    app.waitForBytesWritten(1000);
    for (int i = 0; i < 100 && reports == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Later events of the same opening share the one check.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(reports.load(), 1);
    EXPECT_EQ(reported.load(), static_cast<int32_t>(app.processId()));
    watcher.watch(std::nullopt);
}

// A top menu that gets its items only later (as a browser's do when they first open) is reported, and
// the read after it finds them.
TEST_F(X11MenuReading, ATopMenuThatFillsIsReported) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/shortcuts/menu_window.py",
                          "--late-menu");
    double elapsed = 0;
    const ShortcutTable before = read(elapsed);
    ASSERT_FALSE(before.items().empty());
    EXPECT_EQ(find(before, "Word Count"), nullptr);
    std::atomic<int> reports{0};
    AXWatcher watcher(bus, [&](int32_t) { ++reports; });
    watcher.watch(static_cast<int32_t>(app.processId()));
    // The watch is set up on the accessibility thread: once a task queued after it has run, it listens.
    bus->run([] {});
    // The application hears of the listener from the registry, on its own time: a fill made before that
    // is told to nobody, so the menu is filled again (one more item) until one is reported.
    for (int i = 0; i < 200 && reports == 0; ++i) {
        if (i % 40 == 0) {
            app.write("fill\n");
            app.waitForBytesWritten(1000);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_GE(reports.load(), 1);
    const ShortcutTable after = read(elapsed);
    const HarvestedItem* count = find(after, "Word Count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->menuPath, (std::vector<std::string>{"Tools", "Word Count"}));
    watcher.watch(std::nullopt);
}

// The application brought to the front already has a text field focused: no focus event comes, and
// the watcher reads the focused element itself.
TEST_F(X11MenuReading, TheNewlyWatchedApplicationsFocusedFieldIsRead) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py");
    // Registered on the bus a moment after its window shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    AXWatcher watcher(bus, {});
    watcher.watch(static_cast<int32_t>(app.processId()));
    EXPECT_TRUE(answers(watcher, true, 3000));
    watcher.watch(std::nullopt);
    EXPECT_FALSE(watcher.isTextInputFocused());
}

// A menu read holds the accessibility thread for up to two seconds; the focus moving meanwhile is seen
// at once, both ways.
TEST_F(X11MenuReading, FocusEventsDoNotWaitForTheAccessibilityThread) {
    ORVANTA_START_FIXTURE(app, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py");
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    AXWatcher watcher(bus, {});
    watcher.watch(static_cast<int32_t>(app.processId()));
    ASSERT_TRUE(answers(watcher, true, 3000));

    std::atomic<bool> release{false};
    bus->post([&] {
        for (int i = 0; i < 200 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    app.write("button\n");
    app.waitForBytesWritten(1000);
    EXPECT_TRUE(answers(watcher, false, 1500)) << "a button took the focus";
    app.write("name\n");
    app.waitForBytesWritten(1000);
    EXPECT_TRUE(answers(watcher, true, 1500)) << "the name field took the focus back";
    release = true;
    bus->run([] {});
}

TEST(AXWatcher, TextInputRule) {
    EXPECT_TRUE(AXWatcher::isTextInput(FocusRole::textField, false));
    EXPECT_TRUE(AXWatcher::isTextInput(FocusRole::comboBox, false));
    EXPECT_TRUE(AXWatcher::isTextInput(FocusRole::other, true));
    EXPECT_FALSE(AXWatcher::isTextInput(FocusRole::other, false));
}

}  // namespace
}  // namespace orvanta
