#include "system/libraries/late_library.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdlib>

namespace orvanta {
namespace {

// GObject and GIO are not loaded with the program but by the first call of one of their functions, which
// then answers as the library does. Each case runs in a process of its own, which has called none of them.
TEST(LateLibraryDeathTest, TheDesktopBusLibrariesLoadAtTheirFirstCall) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* file;
        bool (*call)();
    } cases[] = {
        // GIO's schema source is a GObject-typed singleton: answered twice, it is the same.
        {"libgio-2.0.so.0",
         [] { return g_settings_schema_source_get_default() == g_settings_schema_source_get_default(); }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                const bool atStart = LateLibrary::isLoaded(c.file);
                const bool answered = c.call();
                std::_Exit(atStart ? 1 : !answered ? 2 : LateLibrary::isLoaded(c.file) ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "")
            << c.file;
    }
}

// A library that cannot be had ends the program with a line naming it, rather than calling through a
// null address: the program could not start at all when it was linked.
TEST(LateLibraryDeathTest, AMissingLibraryOrFunctionEndsTheProgramNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(LateLibrary("libnot-installed-here.so.7").symbol("anything"),
                 "libnot-installed-here\\.so\\.7");
    EXPECT_DEATH(LateLibrary("libgio-2.0.so.0").symbol("g_no_such_function"), "g_no_such_function");
}

TEST(LateLibrary, FindsAFunctionOfALoadedLibrary) {
    const LateLibrary gio("libgio-2.0.so.0");
    EXPECT_NE(gio.symbol("g_dbus_connection_new_for_address_sync"), nullptr);
    EXPECT_TRUE(LateLibrary::isLoaded("libgio-2.0.so.0"));
    EXPECT_FALSE(LateLibrary::isLoaded("libnot-installed-here.so.7"));
}

}  // namespace
}  // namespace orvanta
