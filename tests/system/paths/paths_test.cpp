#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temporary_folder.h"
#include "system/paths/application_directory.h"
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

TEST(ApplicationDirectory, FoundFromTheApplicationOrItsHelper) {
    const struct {
        const char* executable;
        const char* root;
    } cases[] = {
        {"/usr/lib/orvanta/Orvanta", "/usr/lib/orvanta"},
        {"/usr/lib/orvanta/Helpers/orvanta", "/usr/lib/orvanta"},
        {"/src/build/bundle/Orvanta/Orvanta", "/src/build/bundle/Orvanta"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ApplicationDirectory::containing(c.executable).root(), c.root) << c.executable;
    }
    const ApplicationDirectory bundle("/usr/lib/orvanta");
    EXPECT_EQ(bundle.application(), "/usr/lib/orvanta/Orvanta");
    EXPECT_EQ(bundle.infoFile(), "/usr/lib/orvanta/Info.json");
    EXPECT_EQ(bundle.commandLineTool(), "/usr/lib/orvanta/Helpers/orvanta");
    EXPECT_EQ(bundle.packs(), "/usr/lib/orvanta/Resources/Packs");
}

TEST(ApplicationDirectory, TheEnvironmentOverridesTheExecutablesPlace) {
    testing::ScopedEnvironment environment;
    environment.set("ORVANTA_BUNDLE", "/opt/test-bundle");
    EXPECT_EQ(ApplicationDirectory::locate(), ApplicationDirectory("/opt/test-bundle"));

    environment.set("ORVANTA_BUNDLE", nullptr);
    const auto located = ApplicationDirectory::locate();
    ASSERT_TRUE(located);
    EXPECT_EQ(located->root(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace orvanta
