#include "system/desktop/desktop_entries.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace orvanta {
namespace {

namespace fs = std::filesystem;

// An entry's program is there as the menus judge it: TryExec through the search path or as a path,
// else an Exec written with its folder; an Exec found through the search path is not looked up.
TEST(DesktopEntries, KnowsWhenTheProgramIsGone) {
    const auto there = [](const std::string& file) {
        return file == "/usr/bin/mousepad" || file == "/opt/tool";
    };
    const struct {
        std::string exec;
        std::string tryExec;
        bool found;
    } cases[] = {
        {"mousepad %F", "mousepad", true},
        {"mousepad %F", "gedit", false},
        {"anything", "/opt/tool", true},
        {"anything", "/opt/gone", false},
        {"/opt/tool --new", "", true},
        {"env A=1 \"/opt/gone\" %U", "", false},
        {"/usr/bin/gone %U", "", false},
        {"gone-but-searched %U", "", true},
        {"", "", true},
    };
    for (const auto& c : cases) {
        DesktopEntry entry;
        entry.exec = c.exec;
        entry.tryExec = c.tryExec;
        EXPECT_EQ(entry.hasProgram("/usr/local/bin::/usr/bin", there), c.found) << c.exec << " " << c.tryExec;
    }
}

TEST(DesktopEntries, ReadsApplicationsOnly) {
    DesktopEntry entry;
    ASSERT_TRUE(
        DesktopEntries::parse("# comment\n[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\n"
                              "Exec=env GTK_DEBUG=1 /usr/bin/nautilus --new-window %U\nIcon=folder\n"
                              "StartupWMClass=org.gnome.Nautilus\n[Desktop Action new]\nName=New Window\n",
                              "org.gnome.Nautilus", entry));
    EXPECT_EQ(entry.name, "Files");
    EXPECT_EQ(entry.program(), "nautilus");
    EXPECT_EQ(entry.startupWMClass, "org.gnome.Nautilus");
    EXPECT_FALSE(entry.hidden);

    const char* refused[] = {
        "[Desktop Entry]\nType=Link\nName=Home page\nURL=https://example.org\n",
        "[Desktop Entry]\nType=Application\nExec=tool\n",           // no name
        "[Other Group]\nType=Application\nName=Tool\nExec=tool\n",  // not the entry group
        "",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(DesktopEntries::parse(text, "x", entry)) << text;
    }
    ASSERT_TRUE(DesktopEntries::parse("[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n", "h",
                                      entry));
    EXPECT_TRUE(entry.hidden);
}

class DesktopFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("orvanta-apps-" + std::to_string(getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::string app(const std::string& name, const std::string& exec, const std::string& extra = "") {
        return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
    }
    fs::path root;
};

TEST_F(DesktopFolders, EarlierFoldersHideLaterOnesAndIdsTakeTheirSubfolders) {
    write(root / "home/applications/firefox-esr.desktop", app("My Firefox", "firefox-esr --private"));
    write(root / "usr/applications/firefox-esr.desktop",
          app("Firefox ESR", "/usr/lib/firefox-esr/firefox-esr %u"));
    write(root / "usr/applications/kde/org.kde.konsole.desktop", app("Konsole", "konsole"));
    write(root / "usr/applications/readme.txt", "not an entry");
    const auto index =
        DesktopEntries::load({(root / "home/applications").string(), (root / "usr/applications").string(),
                              (root / "missing").string()});
    ASSERT_EQ(index.all().size(), 2u);
    EXPECT_EQ(index.byID("firefox-esr")->name, "My Firefox");
    ASSERT_NE(index.byID("kde-org.kde.konsole"), nullptr);
    EXPECT_EQ(index.byID("nothing"), nullptr);
}

// The one walk every application list comes from, and the lookup of one id that must agree with it.
TEST_F(DesktopFolders, OneWalkFindsEveryEntryAndTheLookupAgreesWithIt) {
    const fs::path first = root / "home/applications", second = root / "usr/applications";
    write(first / "gnome-system-monitor.desktop", app("Monitor", "m"));
    write(second / "gnome-system-monitor.desktop", app("Hidden by the first", "m"));
    write(second / "kde/org.kde.konsole.desktop", app("Konsole", "konsole"));
    write(second / "a/b/deep.desktop", app("Deep", "deep"));
    write(second / ".cache/stale.desktop", app("Stale", "stale"));
    write(second / "private/secret.desktop", app("Secret", "secret"));
    fs::create_directories(root / "elsewhere");
    write(root / "elsewhere/linked.desktop", app("Linked", "linked"));
    fs::create_directory_symlink(root / "elsewhere", second / "linked");

    const auto files = DesktopEntries::files(
        {first, second, root / "missing"}, [&](const fs::path& path) { return path != second / "private"; });
    std::vector<std::string> ids;
    for (const auto& file : files)
        ids.push_back(file.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"gnome-system-monitor", "kde-org.kde.konsole"}));
    EXPECT_EQ(files.front().path, first / "gnome-system-monitor.desktop");

    const std::vector<fs::path> folders{first, second};
    EXPECT_EQ(DesktopEntries::file("gnome-system-monitor", folders), first / "gnome-system-monitor.desktop");
    EXPECT_EQ(DesktopEntries::file("kde-org.kde.konsole", folders), second / "kde/org.kde.konsole.desktop");
    for (const char* id :
         {"", "nothing", "a-b-deep", "../usr/applications/kde/org.kde.konsole", ".cache-stale"})
        EXPECT_EQ(DesktopEntries::file(id, folders), std::nullopt) << id;
}

TEST_F(DesktopFolders, WindowsFindTheirEntry) {
    write(root / "a/org.gnome.TextEditor.desktop", app("Text Editor", "gnome-text-editor"));
    write(root / "a/code.desktop",
          app("Code", "/usr/share/code/code --unity-launch %F", "StartupWMClass=Code\n"));
    write(root / "a/code-url-handler.desktop",
          app("Code URL", "/usr/share/code/code --open-url %U", "NoDisplay=true\nStartupWMClass=Code\n"));
    write(root / "a/xterm.desktop", app("XTerm", "xterm"));
    write(root / "a/gimp.desktop", app("GIMP", "gimp-2.10 %U"));
    const auto index = DesktopEntries::load({(root / "a").string()});

    const struct {
        std::string_view instance, className, program;
        const char* id;
    } cases[] = {
        {"code", "Code", "code", "code"},  // StartupWMClass
        {"gnome-text-editor", "Gnome-text-editor", "gnome-text-editor", "org.gnome.TextEditor"},  // program
        {"org.gnome.TextEditor", "org.gnome.TextEditor", "", "org.gnome.TextEditor"},             // id
        {"xterm", "XTerm", "xterm", "xterm"},
        {"gimp-2.10", "Gimp-2.10", "gimp-2.10", "gimp"},
        {"unknown", "Unknown", "unknown", nullptr},
    };
    for (const auto& c : cases) {
        const DesktopEntry* found = index.forWindow(c.instance, c.className, c.program);
        if (c.id == nullptr) {
            EXPECT_EQ(found, nullptr) << c.instance;
        } else {
            ASSERT_NE(found, nullptr) << c.instance;
            EXPECT_EQ(found->id, c.id) << c.instance;
        }
    }
}

}  // namespace
}  // namespace orvanta
