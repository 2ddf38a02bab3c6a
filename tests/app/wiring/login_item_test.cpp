#include "app/shell/login_item.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"
#include "system/files/atomic_file.h"

namespace orvanta::testing {
namespace {

TEST(LoginItem, TheAutostartEntryExistsExactlyWhileTheItemIsOn) {
    TemporaryFolder home;
    MainAppLoginItem item(home / "config/autostart", "/opt/orvanta/lib/orvanta/Orvanta");
    EXPECT_EQ(item.status(), LoginItemStatus::off);
    EXPECT_FALSE(std::filesystem::exists(home / "config/autostart"));

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItemStatus::on);
    EXPECT_EQ(item.entryPath(), home / "config/autostart/com.brindlewick.orvanta.desktop");
    const std::string text = fileContents(item.entryPath());
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Orvanta\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/orvanta/lib/orvanta/Orvanta\" --opened-at-login\n"),
              std::string::npos);
    // A removed program is not started at login: the session checks this path first.
    EXPECT_NE(text.find("\nTryExec=/opt/orvanta/lib/orvanta/Orvanta\n"), std::string::npos);
    // The desktop's startup-applications list shows it, so the person can find and turn it off there.
    EXPECT_EQ(text.find("NoDisplay"), std::string::npos);
    EXPECT_EQ(text.find("Hidden"), std::string::npos);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItemStatus::off);
    EXPECT_TRUE(item.unregisterItem());  // already off
}

// A startup tool that turns the entry off in place leaves the switch off; registering again writes
// the entry anew and turns it back on. Without a program to start nothing can be registered.
TEST(LoginItem, AnEntryTurnedOffElsewhereReadsOff) {
    TemporaryFolder home;
    MainAppLoginItem item(home / "autostart", "/opt/orvanta/Orvanta");
    ASSERT_TRUE(item.registerItem());
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(writeFileAtomically(item.entryPath(),
                                        MainAppLoginItem::entry("/opt/orvanta/Orvanta") + line + "\r\n"));
        EXPECT_EQ(item.status(), LoginItemStatus::off);
        ASSERT_TRUE(item.registerItem());
        EXPECT_EQ(item.status(), LoginItemStatus::on);
    }

    std::vector<std::filesystem::path> opened;
    MainAppLoginItem nowhere(home / "other/autostart", {},
                             [&](const std::filesystem::path& folder) { opened.push_back(folder); });
    EXPECT_EQ(nowhere.status(), LoginItemStatus::unavailable);
    EXPECT_FALSE(nowhere.registerItem());
    nowhere.openSystemSettings();
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{home / "other/autostart"});
    EXPECT_TRUE(std::filesystem::is_directory(home / "other/autostart"));
}

// A path with the characters the Exec key reserves still names the program.
TEST(LoginItem, ThePathIsQuotedForTheExecKey) {
    const struct {
        const char* path;
        const char* exec;
        const char* tryExec;
    } cases[] = {
        {"/a b/Orvanta", R"(Exec="/a b/Orvanta" --opened-at-login)", "TryExec=/a b/Orvanta"},
        {"/100%/Orvanta", R"(Exec="/100%%/Orvanta" --opened-at-login)", "TryExec=/100%/Orvanta"},
        {"/q\"$`/Orvanta", R"(Exec="/q\\"\\$\\`/Orvanta" --opened-at-login)", "TryExec=/q\"$`/Orvanta"},
        {"/back\\slash/Orvanta", R"(Exec="/back\\\\slash/Orvanta" --opened-at-login)",
         R"(TryExec=/back\\slash/Orvanta)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string entry = MainAppLoginItem::entry(c.path);
        EXPECT_NE(entry.find(std::string("\n") + c.exec + "\n"), std::string::npos) << entry;
        EXPECT_NE(entry.find(std::string("\n") + c.tryExec + "\n"), std::string::npos) << entry;
    }
    TemporaryFolder home;
    MainAppLoginItem broken(home.path(), "/line\nbreak/Orvanta");
    EXPECT_FALSE(broken.registerItem());
    EXPECT_EQ(broken.status(), LoginItemStatus::off);
}

}  // namespace
}  // namespace orvanta::testing
