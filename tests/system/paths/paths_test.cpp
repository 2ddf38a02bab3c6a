#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/temporary_folder.h"
#include "system/paths/xdg_paths.h"

namespace orvanta {
namespace {

TEST(XDGPaths, VariablesCountOnlyWhenAbsolute) {
    testing::ScopedEnvironment environment;
    environment.set("HOME", "/home/ada");
    const struct {
        const char* value;
        const char* config;
        const char* data;
    } cases[] = {
        {"/x", "/x", "/x"},
        {nullptr, "/home/ada/.config", "/home/ada/.local/share"},
        {"", "/home/ada/.config", "/home/ada/.local/share"},
        {"relative/x", "/home/ada/.config", "/home/ada/.local/share"},
    };
    for (const auto& c : cases) {
        environment.set("XDG_CONFIG_HOME", c.value);
        environment.set("XDG_DATA_HOME", c.value);
        EXPECT_EQ(XDGPaths::configHome(), c.config) << (c.value ? c.value : "unset");
        EXPECT_EQ(XDGPaths::dataHome(), c.data) << (c.value ? c.value : "unset");
    }
}

TEST(XDGPaths, DataFoldersKeepTheirOrderAndOnlyAbsolutePaths) {
    testing::ScopedEnvironment environment;
    const struct {
        const char* value;
        std::vector<std::filesystem::path> folders;
    } cases[] = {
        {nullptr, {"/usr/local/share", "/usr/share"}},
        {"", {"/usr/local/share", "/usr/share"}},
        {"/opt/share:relative::/usr/share", {"/opt/share", "/usr/share"}},
        {"/only", {"/only"}},
    };
    for (const auto& c : cases) {
        environment.set("XDG_DATA_DIRS", c.value);
        EXPECT_EQ(XDGPaths::dataDirs(), c.folders) << (c.value ? c.value : "unset");
    }
}

TEST(XDGPaths, RuntimeFolderFallsBackToThePerUserFolderOrTheTemporaryOne) {
    testing::ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", "/run/user/4242");
    EXPECT_EQ(XDGPaths::runtimeDir(), "/run/user/4242");
    environment.set("XDG_RUNTIME_DIR", nullptr);
    const std::filesystem::path perUser = "/run/user/" + std::to_string(::getuid());
    const auto expected =
        std::filesystem::is_directory(perUser) ? perUser : std::filesystem::temp_directory_path();
    EXPECT_EQ(XDGPaths::runtimeDir(), expected);
}

TEST(XDGPaths, UserDocumentFoldersFollowTheDesktopsNames) {
    const struct {
        const char* text;
        std::vector<std::string> folders;
    } cases[] = {
        {"", {"Desktop", "Documents", "Downloads"}},
        {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
         "XDG_DOWNLOAD_DIR=\"$HOME/T\u00e9l\u00e9chargements/\"\nXDG_MUSIC_DIR=\"$HOME/Musique\"\n",
         {"Bureau", "Documents", "T\u00e9l\u00e9chargements"}},
        // Switched off (the home folder itself), outside the home folder, or not a quoted value.
        {"XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\nXDG_DOWNLOAD_DIR=$HOME/dl\n",
         {"Downloads"}},
        {"  # XDG_DESKTOP_DIR=\"$HOME/x\"\nXDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\"\"\r\n",
         {"My \"Desk\"", "Documents", "Downloads"}},
        {"XDG_DESKTOP_DIR=\"$HOMEX/a\"\n", {"Documents", "Downloads"}},
        {"XDG_DESKTOP_DIR=\"$HOME/./Desk/../Top/\"\nXDG_DOCUMENTS_DIR=\"$HOME/..\"\n", {"Top", "Downloads"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XDGPaths::userDocumentFolders(std::string_view(c.text)), c.folders) << c.text;

    testing::TemporaryFolder config;
    testing::ScopedEnvironment environment;
    environment.set("XDG_CONFIG_HOME", config.path().c_str());
    EXPECT_EQ(XDGPaths::userDocumentFolders(),
              (std::vector<std::string>{"Desktop", "Documents", "Downloads"}));
    std::ofstream(config.path() / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(XDGPaths::userDocumentFolders(),
              (std::vector<std::string>{"Desktop", "Dokumente", "Downloads"}));
}

}  // namespace
}  // namespace orvanta
