#include "app/shell/display_screens.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

TEST(DisplayScreens, ADisplayNameGivesItsServerAndScreen) {
    using Name = DisplayScreens::Name;
    const struct {
        const char* display;
        std::optional<Name> name;
    } cases[] = {
        {":0", Name{":0", 0}},         {":12.1", Name{":12", 1}}, {"localhost:10.2", Name{"localhost:10", 2}},
        {"unix:3", Name{"unix:3", 0}}, {"", std::nullopt},        {"wayland-0", std::nullopt},
        {":1.x", std::nullopt},        {":.1", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayScreens::parse(c.display), c.name) << c.display;
}

// Only an X screen of the program's own display is a place to go; its own is where it shows.
TEST(DisplayScreens, OnlyAScreenOfTheOwnServerIsAPlaceToGo) {
    for (const char* display : {":4", ":4.0"}) {
        EXPECT_EQ(DisplayScreens::screenOf(display, ":4.0"), QGuiApplication::primaryScreen()) << display;
        EXPECT_FALSE(DisplayScreens::elsewhere(DisplayScreens::screenOf(display, ":4.0"))) << display;
    }
    for (const char* display : {":5.1", "otherhost:4.1", "", "bogus"})
        EXPECT_EQ(DisplayScreens::screenOf(display, ":4.0"), nullptr) << display;
    // The program's server has one X screen here: a second one names none.
    if (QGuiApplication::screens().size() == 1) {
        EXPECT_EQ(DisplayScreens::screenOf(":4.1", ":4"), nullptr);
    }
}

}  // namespace
}  // namespace orvanta
