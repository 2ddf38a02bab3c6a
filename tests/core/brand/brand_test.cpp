#include "core/brand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace orvanta {
namespace {

TEST(Brand, DocumentTypesFollowTheNames) {
    const struct {
        BrandFileType type;
        std::string_view word;
    } current[] = {{Brand::theme, "theme"}, {Brand::sheet, "sheet"}, {Brand::layer, "layer"}};
    for (const auto& c : current) {
        EXPECT_EQ(c.type.fileExtension, std::string(Brand::slug) + std::string(c.word));
        EXPECT_EQ(c.type.identifier, std::string(Brand::bundleIdentifier) + "." + std::string(c.word));
    }
    const struct {
        BrandFileType type;
        std::string_view word;
    } former[] = {
        {LegacyNames::theme, "theme"}, {LegacyNames::sheet, "sheet"}, {LegacyNames::layer, "layer"}};
    for (const auto& c : former) {
        EXPECT_EQ(c.type.fileExtension, "fennick" + std::string(c.word));
        EXPECT_EQ(c.type.identifier, std::string(LegacyNames::bundleIdentifier) + "." + std::string(c.word));
    }
    EXPECT_EQ(std::string(Brand::notificationPrefix) + "show", "com.brindlewick.orvanta.show");
    EXPECT_TRUE(Brand::appcastURL.starts_with("https://" + std::string(Brand::updateHost) + "/"));
    EXPECT_TRUE(Brand::appcastURL.ends_with("/orvanta/appcast.xml"));
}

TEST(Brand, SupportFolderFollowsTheDataHome) {
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedData ? savedData : "";
    const char* savedHomeRaw = std::getenv("HOME");
    const std::string savedHome = savedHomeRaw ? savedHomeRaw : "";

    setenv("HOME", "/home/ada", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(Brand::supportFolder(), "/data/Orvanta");
    EXPECT_EQ(LegacyNames::supportFolder(), "/data/Fennick");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Brand::supportFolder(), "/home/ada/.local/share/Orvanta");
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(Brand::supportFolder(), "/home/ada/.local/share/Orvanta");

    if (savedData)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (savedHomeRaw)
        setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace orvanta
