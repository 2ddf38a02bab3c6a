#include <gtest/gtest.h>

#include <cstdlib>

#include "input/secure/atspi_secure_input.h"
#include "input/secure/secure_input.h"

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
TEST(SecureInput, APasswordFieldWithTheFocusIsSecureInput) {
    FocusSecureInput state;
    const struct {
        const char* step;
        FocusChange change;
        bool on;
        std::optional<int32_t> owner;
    } steps[] = {
        {"a text field gains", {true, false, 300}, false, {}},
        {"the text field loses", {false, false, 300}, false, {}},
        {"a password field gains", {true, true, 412}, true, 412},
        {"an unrelated object loses", {false, false, 300}, true, 412},
        {"the password field loses", {false, true, 412}, false, {}},
        {"a password field of an unknown process", {true, true, 0}, true, {}},
        {"a button gains", {true, false, 500}, false, {}},
    };
    for (const auto& s : steps) {
        state.focusChanged(s.change);
        EXPECT_EQ(state.isOn(), s.on) << s.step;
        EXPECT_EQ(state.ownerPID(), s.owner) << s.step;
    }
    state.focusChanged({true, true, 9});
    state.clear();
    EXPECT_FALSE(state.isOn());
    EXPECT_FALSE(state.ownerPID());
}

TEST(SecureInput, WithoutAnAccessibilityBusItAnswersOff) {
    const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string restore = saved ? saved : "";
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orvanta-test-bus", 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    {
        AtspiSecureInput secure;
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

}  // namespace
}  // namespace orvanta
