#include "app/shell/login_item.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"

namespace orvanta::testing {
namespace {

TEST(LoginItem, TheAutostartEntryExistsExactlyWhileTheItemIsOn) {
    TemporaryFolder home;
    MainAppLoginItem item(home / "config/autostart", "/opt/orvanta/lib/orvanta/Orvanta");
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_FALSE(std::filesystem::exists(home / "config/autostart"));

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_EQ(item.entryPath(), home / "config/autostart/com.brindlewick.orvanta.desktop");
    const std::string text = fileContents(item.entryPath());
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Orvanta\n"), std::string::npos);
    EXPECT_NE(text.find("\nExec=\"/opt/orvanta/lib/orvanta/Orvanta\" --opened-at-login\n"),
              std::string::npos);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem());  // already off
}

// A path with the characters the Exec key reserves still names the program.
TEST(LoginItem, ThePathIsQuotedForTheExecKey) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/a b/Orvanta", R"(Exec="/a b/Orvanta" --opened-at-login)"},
        {"/100%/Orvanta", R"(Exec="/100%%/Orvanta" --opened-at-login)"},
        {"/q\"$`/Orvanta", R"(Exec="/q\\"\\$\\`/Orvanta" --opened-at-login)"},
        {"/back\\slash/Orvanta", R"(Exec="/back\\\\slash/Orvanta" --opened-at-login)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_NE(MainAppLoginItem::entry(c.path).find(std::string("\n") + c.exec + "\n"), std::string::npos)
            << MainAppLoginItem::entry(c.path);
    }
    TemporaryFolder home;
    MainAppLoginItem broken(home.path(), "/line\nbreak/Orvanta");
    EXPECT_FALSE(broken.registerItem());
    EXPECT_EQ(broken.status(), LoginItem::Status::notRegistered);
}

}  // namespace
}  // namespace orvanta::testing
