#include <gtest/gtest.h>

#include <cstdlib>

#include "input/secure/atspi_secure_input.h"
#include "input/secure/secure_input.h"
#include "support/fake_terminal_prompts.h"
#include "system/libraries/late_library.h"

namespace orvanta {
namespace {

TEST(SecureInput, OnlyARealProcessIDNamesAnOwner) {
    const struct {
        int64_t pid;
        std::optional<int32_t> owner;
    } cases[] = {{0, {}}, {-4, {}}, {1, 1}, {2147483647, 2147483647}, {2147483648, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(validProcessID(c.pid), c.owner) << c.pid;
}

// Focus events in the order the accessibility bus sends them: the old object loses, the new one gains.
// Each change is told, and only a change, so that nobody has to poll.
TEST(SecureInput, APasswordFieldWithTheFocusIsSecureInput) {
    FocusSecureInput state;
    int told = 0;
    state.setOnChange([&] { ++told; });
    const struct {
        const char* step;
        FocusChange change;
        bool on;
        std::optional<int32_t> owner;
        bool tells;
    } steps[] = {
        {"a text field gains", {true, false, 300}, false, {}, false},
        {"the text field loses", {false, false, 300}, false, {}, false},
        {"a password field gains", {true, true, 412}, true, 412, true},
        {"an unrelated object loses", {false, false, 300}, true, 412, false},
        {"another process's password field gains", {true, true, 413}, true, 413, true},
        {"the password field loses", {false, true, 413}, false, {}, true},
        {"a password field of an unknown process", {true, true, 0}, true, {}, true},
        {"a button gains", {true, false, 500}, false, {}, true},
    };
    for (const auto& s : steps) {
        const int before = told;
        state.focusChanged(s.change);
        EXPECT_EQ(state.isOn(), s.on) << s.step;
        EXPECT_EQ(state.ownerPID(), s.owner) << s.step;
        EXPECT_EQ(told - before, s.tells ? 1 : 0) << s.step;
    }
    state.focusChanged({true, true, 9});
    told = 0;
    state.clear();
    EXPECT_FALSE(state.isOn());
    EXPECT_FALSE(state.ownerPID());
    EXPECT_EQ(told, 1);
    state.clear();
    EXPECT_EQ(told, 1);
}

// Password fields and terminal prompts are one secure input: either turns it on, and the owner is the
// one that holds it, the password field first.
TEST(SecureInput, APasswordFieldOrATerminalPromptInFront) {
    auto fields = std::make_shared<FocusSecureInput>();
    auto terminals = std::make_shared<testing::FakeTerminalPrompts>();
    DesktopSecureInput secure(fields, terminals);
    terminals->waiting = {700};
    const struct {
        const char* step;
        int32_t front;
        std::optional<FocusChange> focus;
        bool on;
        std::optional<int32_t> owner;
    } steps[] = {
        {"an editor in front", 500, FocusChange{true, false, 500}, false, {}},
        {"a terminal without a prompt", 600, std::nullopt, false, {}},
        {"a terminal waiting for a password", 700, std::nullopt, true, 700},
        {"a password field in another application", 700, FocusChange{true, true, 812}, true, 812},
        {"the field lets go, the terminal still waits", 700, FocusChange{false, true, 812}, true, 700},
        {"the terminal goes to the back", 500, std::nullopt, false, {}},
    };
    for (const auto& s : steps) {
        if (s.front != terminals->front)
            secure.frontChanged(s.front);
        if (s.focus)
            fields->focusChanged(*s.focus);
        EXPECT_EQ(secure.isOn(), s.on) << s.step;
        EXPECT_EQ(secure.ownerPID(), s.owner) << s.step;
    }
    EXPECT_EQ(terminals->fronts, (std::vector<int32_t>{500, 600, 700, 500}));
}

TEST(SecureInput, WithoutAnAccessibilityBusItAnswersOff) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string restore = saved ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    {
        AtspiSecureInput secure;
        secure.listen();
        ASSERT_TRUE(secure.waitUntilSettled(5000));
        EXPECT_FALSE(secure.isListening());
        EXPECT_FALSE(secure.isOn());
        EXPECT_FALSE(secure.ownerPID());
    }
    if (saved)
        setenv("DBUS_SESSION_BUS_ADDRESS", restore.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Made at launch, the stand-in asks nothing of the accessibility bus (and leaves the bus library unloaded)
// until told to listen, which the program does once the board is on screen; the window in front changing
// meanwhile asks nothing either. Run in a process of its own, which has loaded nothing of the bus.
TEST(SecureInputDeathTest, NothingReachesTheBusUntilToldToListen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
            unsetenv("AT_SPI_BUS_ADDRESS");
            auto bus = std::make_shared<AccessibilityBus>();
            AtspiSecureInput secure(bus);
            secure.frontChanged(4242);
            // The bus thread runs its work in order: whatever the constructor handed it has run by now.
            bus->run([] {});
            if (LateLibrary::isLoaded("libgio-2.0.so.0") || secure.waitUntilSettled(0))
                std::_Exit(1);
            secure.listen();
            secure.listen();
            if (!secure.waitUntilSettled(5000) || secure.isListening())
                std::_Exit(2);
            std::_Exit(LateLibrary::isLoaded("libgio-2.0.so.0") ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace orvanta
