#include "system/bundle/app_bundle.h"

#include <gtest/gtest.h>

#include "support/temporary_folder.h"

namespace orvanta {
namespace {

TEST(AppBundle, FoundFromTheApplicationOrItsHelper) {
    const struct {
        const char* executable;
        const char* root;
    } cases[] = {
        {"/usr/lib/orvanta/Orvanta", "/usr/lib/orvanta"},
        {"/usr/lib/orvanta/Helpers/orvanta", "/usr/lib/orvanta"},
        {"/src/build/bundle/Orvanta/Orvanta", "/src/build/bundle/Orvanta"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppBundle::containing(c.executable).root(), c.root) << c.executable;
    }
    const AppBundle bundle("/usr/lib/orvanta");
    EXPECT_EQ(bundle.application(), "/usr/lib/orvanta/Orvanta");
    EXPECT_EQ(bundle.commandLineTool(), "/usr/lib/orvanta/Helpers/orvanta");
}

TEST(AppBundle, TheEnvironmentOverridesTheExecutablesPlace) {
    testing::ScopedEnvironment environment;
    environment.set("ORVANTA_BUNDLE", "/opt/test-bundle");
    EXPECT_EQ(AppBundle::main(), AppBundle("/opt/test-bundle"));

    environment.set("ORVANTA_BUNDLE", nullptr);
    EXPECT_EQ(AppBundle::main().root(), std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

}  // namespace
}  // namespace orvanta
