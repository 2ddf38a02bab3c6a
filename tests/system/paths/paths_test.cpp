#include <gtest/gtest.h>
#include <unistd.h>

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

}  // namespace
}  // namespace orvanta
