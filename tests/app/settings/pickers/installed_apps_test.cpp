#include "app/settings/pickers/installed_apps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <functional>

#include "app/settings/pickers/app_icons.h"
#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

namespace fs = std::filesystem;

std::string entry(const std::string& name, const std::string& more = "") {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + name + "\n" + more;
}

std::vector<std::string> ids(const std::vector<AppCandidate>& apps) {
    std::vector<std::string> out;
    for (const AppCandidate& app : apps)
        out.push_back(app.bundleID);
    return out;
}

class InstalledAppsTest : public ::testing::Test {
protected:
    fs::path home() const { return folder / "home"; }
    fs::path system() const { return folder / "usr/share/applications"; }
    fs::path local() const { return home() / ".local/share/applications"; }
    std::vector<AppCandidate> scan() const {
        return InstalledApps::scan({local(), system()}, home(), "de_DE.UTF-8");
    }

    TemporaryFolder folder;
};

TEST_F(InstalledAppsTest, TheFirstFolderWinsAndHiddenOrForeignEntriesAreLeftOut) {
    writeFile(system() / "org.example.Editor.desktop", entry("Editor", "Name[de]=Bearbeiter\n"));
    writeFile(local() / "org.example.Editor.desktop", entry("My Editor"));
    writeFile(system() / "helper.desktop", entry("Helper", "NoDisplay=true\n"));
    writeFile(local() / "gone.desktop", entry("Gone", "Hidden=true\n"));
    writeFile(system() / "gone.desktop", entry("Gone"));  // hidden by the earlier folder
    writeFile(system() / "link.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n");
    writeFile(system() / ".secret.desktop", entry("Secret"));
    writeFile(system() / "notes.txt", entry("Text"));
    writeFile(system() / "kde/org.example.Viewer.desktop", entry("Viewer"));
    writeFile(system() / "deep/er/far.desktop", entry("Far"));
    writeFile(system() / "app2.desktop", entry("App 2"));
    writeFile(system() / "app10.desktop", entry("App 10"));
    // Left behind by applications that are gone.
    writeFile(system() / "removed.desktop", entry("Removed", "TryExec=/nonexistent/removed\n"));
    writeFile(local() / "stale.desktop",
              "[Desktop Entry]\nType=Application\nName=Stale\nExec=/nonexistent/stale\n");

    const auto apps = scan();
    EXPECT_EQ(ids(apps),
              (std::vector<std::string>{"app2", "app10", "org.example.Editor", "kde-org.example.Viewer"}));
    EXPECT_EQ(apps[2].name, "My Editor");
    EXPECT_EQ(apps[2].path, (local() / "org.example.Editor.desktop").string());
    EXPECT_EQ(apps[3].bundleName, "Viewer");
}

TEST_F(InstalledAppsTest, NamesFollowTheLocale) {
    writeFile(system() / "editor.desktop", entry("Editor", "Name[de]=Bearbeiter\nName[de_AT]=Editierer\n"));
    EXPECT_EQ(InstalledApps::scan({system()}, home(), "de_DE.UTF-8").front().name, "Bearbeiter");
    EXPECT_EQ(InstalledApps::scan({system()}, home(), "de_AT").front().name, "Editierer");
    EXPECT_EQ(InstalledApps::scan({system()}, home(), "C").front().name, "Editor");
}

TEST_F(InstalledAppsTest, OnlyRegularFilesWithinTheCapAndOutsideProtectedFoldersAreRead) {
    writeFile(system() / "good.desktop", entry("Good"));
    // A FIFO named like an entry must not hold the scan.
    ASSERT_EQ(::mkfifo((system() / "fifo.desktop").c_str(), 0600), 0);
    writeFile(system() / "huge.desktop", entry("Huge", std::string(InstalledApps::maxEntryBytes, '#')));
    // A link into a protected folder of the home folder, and a link out to a readable entry.
    writeFile(home() / "Documents/private.desktop", entry("Private"));
    fs::create_symlink(home() / "Documents/private.desktop", system() / "private.desktop");
    writeFile(folder / "opt/tool.desktop", entry("Tool"));
    fs::create_symlink(folder / "opt/tool.desktop", system() / "tool.desktop");
    // A whole folder of entries linked from a protected one.
    writeFile(home() / "Downloads/apps/sneaky.desktop", entry("Sneaky"));
    fs::create_symlink(home() / "Downloads/apps", system() / "more");

    const auto started = std::chrono::steady_clock::now();
    const auto apps = scan();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(ids(apps), (std::vector<std::string>{"good", "tool"}));
    EXPECT_FALSE(InstalledApps::mayRead(home() / "Desktop/x.desktop", home()));
    EXPECT_TRUE(InstalledApps::mayRead(home() / ".local/share/applications/x.desktop", home()));
}

// An application's icon comes from the desktop's icon theme before hicolor, and a drawing (SVG) is drawn
// at the size shown.
TEST_F(InstalledAppsTest, IconsComeFromTheDesktopsThemeBeforeHicolor) {
    const fs::path data = folder / "usr/share";
    writeFile(data / "icons/Moss/scalable/apps/tool.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'>"
              "<rect width='16' height='16' fill='#ff0000'/></svg>");
    QImage blue(48, 48, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    fs::create_directories(data / "icons/hicolor/48x48/apps");
    ASSERT_TRUE(blue.save(QString::fromStdString((data / "icons/hicolor/48x48/apps/tool.png").string())));
    writeFile(system() / "tool.desktop", entry("Tool", "Icon=tool\n"));
    const AppCandidate app{"tool", "Tool", (system() / "tool.desktop").string(), "Tool"};

    const QImage themed = AppIcons::read(app, home(), {data}, 40, {"Moss", ""});
    ASSERT_EQ(themed.size(), QSize(40, 40));
    EXPECT_EQ(themed.pixelColor(20, 20), QColor(255, 0, 0));
    const QImage plain = AppIcons::read(app, home(), {data}, 40, {"Elsewhere"});
    EXPECT_EQ(plain.pixelColor(20, 20), QColor(0, 0, 255));
    const AppCandidate missing{"none", "None", std::nullopt, std::nullopt};
    EXPECT_EQ(AppIcons::read(missing, home(), {data}, 40, {"Moss"}), AppIcons::generic(40));
}

TEST_F(InstalledAppsTest, OneScanAnswersEveryoneAndItsListIsKeptForAMinute) {
    writeFile(system() / "one.desktop", entry("One"));
    std::vector<std::function<void()>> background, main;
    double now = 100;
    auto apps = InstalledApps::make(
        {system()}, home(), [&](std::function<void()> work) { background.push_back(std::move(work)); },
        [&](std::function<void()> work) { main.push_back(std::move(work)); }, [&] { return now; }, "C");
    auto drain = [&] {
        while (!background.empty() || !main.empty()) {
            for (auto& work : std::exchange(background, {}))
                work();
            for (auto& work : std::exchange(main, {}))
                work();
        }
    };
    std::vector<std::string> answers;
    apps->apps([&](const auto& list) { answers.push_back("first " + std::to_string(list.size())); });
    apps->apps([&](const auto& list) { answers.push_back("second " + std::to_string(list.size())); });
    EXPECT_EQ(background.size(), 1u);
    EXPECT_TRUE(answers.empty());  // never inside the request
    drain();
    EXPECT_EQ(answers, (std::vector<std::string>{"first 1", "second 1"}));

    writeFile(system() / "two.desktop", entry("Two"));
    now += 59;
    apps->apps([&](const auto& list) { answers.push_back("cached " + std::to_string(list.size())); });
    EXPECT_TRUE(background.empty());
    drain();
    now += 1;
    apps->apps([&](const auto& list) { answers.push_back("fresh " + std::to_string(list.size())); });
    EXPECT_EQ(background.size(), 1u);
    drain();
    EXPECT_EQ(answers.back(), "fresh 2");
    EXPECT_EQ(answers[2], "cached 1");
}

}  // namespace
}  // namespace orvanta::testing
