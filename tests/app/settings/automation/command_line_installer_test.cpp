#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/settings/automation/automation_copy.h"
#include "app/settings/automation/automation_pane.h"
#include "app/settings/automation/command_line_installer.h"
#include "support/temporary_folder.h"

namespace orvanta {
namespace {

using testing::TemporaryFolder;
using Kind = CommandLineInstaller::Problem::Kind;

class ToolLink : public ::testing::Test {
protected:
    ToolLink() {
        testing::writeFile(tool, "#!/bin/sh\n");
        ::chmod(tool.c_str(), 0755);
    }
    CommandLineInstaller installer(CommandLineInstaller::Rename rename = CommandLineInstaller::liveRename) {
        return CommandLineInstaller(bin, tool, "~/.local/bin", std::move(rename),
                                    [this] { return searchPath; });
    }
    // A folder of the search path, with a command named orvanta that is a link to `to`.
    std::filesystem::path commandIn(const std::string& name, const std::filesystem::path& to) {
        const std::filesystem::path place = folder / name;
        std::filesystem::create_directories(place);
        std::filesystem::create_symlink(to, place / "orvanta");
        searchPath += (searchPath.empty() ? "" : ":") + place.string();
        return place / "orvanta";
    }

    TemporaryFolder folder;
    std::filesystem::path tool = folder / "app" / "Orvanta" / "Helpers" / "orvanta";
    std::filesystem::path bin = folder / "home" / ".local" / "bin";
    std::string searchPath;
};

TEST_F(ToolLink, InstallsIntoAMissingFolderAndRemovesAgain) {
    EXPECT_EQ(installer().status(), CommandLineInstaller::Status(CommandLineInstaller::NotInstalled{}));
    ASSERT_TRUE(installer().install());
    EXPECT_EQ(std::filesystem::read_symlink(bin / "orvanta"), tool);
    EXPECT_EQ(std::filesystem::status(bin).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0755));
    EXPECT_TRUE(std::holds_alternative<CommandLineInstaller::Installed>(installer().status()));
    EXPECT_TRUE(installer().install());  // already there: nothing changes
    ASSERT_TRUE(installer().remove());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(bin / "orvanta")));
    EXPECT_TRUE(installer().remove());  // nothing to remove
}

TEST_F(ToolLink, ABinThatIsAFileIsNoFolderAndHoldsNoLink) {
    testing::writeFile(bin, "not a folder");
    // Nothing named orvanta can be there: the status is not "blocked".
    EXPECT_EQ(installer().status(), CommandLineInstaller::Status(CommandLineInstaller::NotInstalled{}));
    auto done = installer().install();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, Kind::noFolder);
    EXPECT_EQ(installer().message(done.error()), AutomationCopy::noFolder("~/.local/bin"));
    EXPECT_TRUE(installer().remove());
}

TEST_F(ToolLink, LeavesWhatIsNotOursAlone) {
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink("/usr/bin/true", bin / "orvanta");
    EXPECT_TRUE(std::holds_alternative<CommandLineInstaller::Blocked>(installer().status()));
    EXPECT_EQ(installer().install().error().kind, Kind::blocked);
    EXPECT_EQ(installer().remove().error().kind, Kind::blocked);
    EXPECT_EQ(std::filesystem::read_symlink(bin / "orvanta"), "/usr/bin/true");
    EXPECT_EQ(installer().message({Kind::blocked, bin / "orvanta"}),
              "A file named orvanta is already in ~/.local/bin. Orvanta left it alone. Move or rename it, "
              "then click "
              "Install.");
}

TEST_F(ToolLink, ReplacesTheLinkOfAnotherCopy) {
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink("/opt/old/Orvanta/Helpers/orvanta", bin / "orvanta");  // dangling
    EXPECT_EQ(installer().status(), CommandLineInstaller::Status(CommandLineInstaller::NotInstalled{}));
    ASSERT_TRUE(installer().install());
    EXPECT_EQ(std::filesystem::read_symlink(bin / "orvanta"), tool);
    // A destination spelled another way that comes to the tool is ours.
    std::filesystem::remove(bin / "orvanta");
    std::filesystem::create_symlink(folder.path().string() + "//app/./Orvanta/Helpers/orvanta",
                                    bin / "orvanta");
    EXPECT_TRUE(std::holds_alternative<CommandLineInstaller::Installed>(installer().status()));
}

TEST_F(ToolLink, AFileSwappedInDuringTheExchangeGoesBack) {
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink("/opt/old/Orvanta/Helpers/orvanta", bin / "orvanta");
    int calls = 0;
    auto racing = [&](const std::filesystem::path& from, const std::filesystem::path& to, unsigned flags) {
        if (calls++ == 0) {
            // The person puts their own file there in the instant before the exchange.
            std::filesystem::remove(to);
            testing::writeFile(to, "mine");
        }
        return CommandLineInstaller::liveRename(from, to, flags);
    };
    auto done = installer(racing).install();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().kind, Kind::blocked);
    EXPECT_EQ(testing::fileContents(bin / "orvanta"), "mine");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(bin), std::filesystem::directory_iterator()),
              1);
}

TEST_F(ToolLink, NoToolNoFolderTouched) {
    std::filesystem::remove(tool);
    EXPECT_EQ(installer().install().error().kind, Kind::noTool);
    EXPECT_FALSE(std::filesystem::exists(bin));
}

TEST_F(ToolLink, ThePaneTellsEachStateOnce) {
    std::vector<std::string> copied;
    AutomationPaneModel pane({installer(), [&](const std::string& text) { copied.push_back(text); }, {}});
    EXPECT_EQ(pane.statusLine(), "Not installed");
    pane.install();
    EXPECT_EQ(pane.statusLine(), "Installed at ~/.local/bin/orvanta");
    EXPECT_FALSE(pane.shownNote());
    pane.remove();
    testing::writeFile(bin / "orvanta", "someone else's");
    pane.install();
    EXPECT_EQ(pane.statusLine(), AutomationCopy::blocked("~/.local/bin"));
    EXPECT_FALSE(pane.shownNote());  // the same sentence is not shown twice

    pane.copy(AutomationCopy::examples()[0].url);
    pane.copy(std::string(AutomationCopy::pathLine));
    EXPECT_EQ(pane.lastCopied(), std::string(AutomationCopy::pathLine));
    EXPECT_EQ(copied.size(), 2u);
    pane.saveHelper();
    EXPECT_EQ(pane.helperNote(), AutomationCopy::noHelper());
    pane.refresh();
    EXPECT_FALSE(pane.lastCopied());
    EXPECT_FALSE(pane.helperNote());
}

TEST_F(ToolLink, TheHelperFileIsCopiedWhereThePersonChooses) {
    testing::writeFile(folder / "OrvantaIntegration.c", "int x;\n");
    std::optional<std::filesystem::path> chosen = folder / "out" / "OrvantaIntegration.c";
    std::filesystem::create_directories(folder / "out");
    HelperFile helper{folder / "OrvantaIntegration.c", [&](const std::string& suggested) {
                          EXPECT_EQ(suggested, "OrvantaIntegration.c");
                          return chosen;
                      }};
    EXPECT_EQ(helper.save(), HelperFile::Outcome(HelperFile::Saved{*chosen}));
    EXPECT_EQ(testing::fileContents(*chosen), "int x;\n");
    chosen.reset();
    EXPECT_EQ(helper.save(), HelperFile::Outcome(HelperFile::Cancelled{}));
    chosen = folder / "OrvantaIntegration.c" / "x.c";  // inside a file: no folder can be made there
    EXPECT_EQ(helper.save(), HelperFile::Outcome(HelperFile::CouldNotSave{}));
}

// A tool a package put on the search path (/usr/bin/orvanta, a link into the program's folder) counts as
// installed, and the pane says where it is and offers no removal of what is not its own; a command of the
// same name that is not this program's, found first, hides it; the pane's own link comes first. Only
// for its own link, which a shell finds nowhere on the search path, does the pane tell how to put its
// folder there.
TEST_F(ToolLink, AToolOfThisProgramOnTheSearchPathCountsAsInstalled) {
    using Installed = CommandLineInstaller::Installed;
    testing::writeFile(folder / "other" / "Orvanta" / "Helpers" / "orvanta", "#!/bin/sh\n");
    ::chmod((folder / "other" / "Orvanta" / "Helpers" / "orvanta").c_str(), 0755);
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::filesystem::path>> commands;  // folder, link to
        bool ownLink;
        CommandLineInstaller::Status status;
        std::string line;
        bool advice = false;
    } cases[] = {
        {"nothing anywhere", {}, false, CommandLineInstaller::NotInstalled{}, "Not installed"},
        {"a package's link to this copy's tool",
         {{"usr/bin", "../../app/Orvanta/Helpers/orvanta"}},
         false,
         Installed{folder / "usr/bin/orvanta", false},
         "Installed at " + (folder / "usr/bin/orvanta").string()},
        {"another copy's tool",
         {{"opt/bin", folder / "other" / "Orvanta" / "Helpers" / "orvanta"}},
         false,
         Installed{folder / "opt/bin/orvanta", false},
         "Installed at " + (folder / "opt/bin/orvanta").string()},
        {"another program's orvanta first",
         {{"first", "/bin/true"}, {"usr/bin", "../../app/Orvanta/Helpers/orvanta"}},
         false,
         CommandLineInstaller::NotInstalled{},
         "Not installed"},
        {"the pane's own link beside a package's",
         {{"usr/bin", "../../app/Orvanta/Helpers/orvanta"}},
         true,
         Installed{bin / "orvanta", true},
         "Installed at ~/.local/bin/orvanta"},
        {"the pane's own link alone",
         {},
         true,
         Installed{bin / "orvanta", true},
         "Installed at ~/.local/bin/orvanta",
         true},
        {"a dangling command",
         {{"usr/bin", "../gone/orvanta"}},
         false,
         CommandLineInstaller::NotInstalled{},
         "Not installed"},
    };
    for (const auto& c : cases) {
        searchPath.clear();
        std::filesystem::remove_all(folder / "usr");
        std::filesystem::remove_all(folder / "opt");
        std::filesystem::remove_all(folder / "first");
        std::filesystem::remove_all(bin);
        for (const auto& [name, to] : c.commands)
            commandIn(name, to);
        if (c.ownLink) {
            ASSERT_TRUE(installer().install()) << c.what;
        }
        EXPECT_EQ(installer().status(), c.status) << c.what;
        AutomationPaneModel pane({installer(), nullptr, {}});
        EXPECT_EQ(pane.statusLine(), c.line) << c.what;
        EXPECT_EQ(pane.advisesSearchPath(), c.advice) << c.what;
    }
}

TEST(AutomationCopy, TextsBuiltFromTheirParts) {
    EXPECT_EQ(AutomationCopy::copyLink("Show the overlay"), "Copy the link to show the overlay");
    EXPECT_EQ(AutomationCopy::copyLink(""), "Copy the link to ");
    EXPECT_EQ(AutomationCopy::helperSaved("~/Desktop/OrvantaIntegration.c"),
              "Saved to ~/Desktop/OrvantaIntegration.c.");
    EXPECT_EQ(AutomationCopy::noTool(),
              "This copy of Orvanta has no command-line tool. Install Orvanta again from "
              "orvanta.brindlewick.com, then "
              "try again.");
    EXPECT_EQ(AutomationCopy::pathLine.size(), 36u);
    EXPECT_EQ(AutomationCopy::notificationName(), "com.brindlewick.orvanta.layer.show");
}

}  // namespace
}  // namespace orvanta
