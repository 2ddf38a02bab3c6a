#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "app/presentation/privacy_controller.h"
#include "input/secure/atspi_secure_input.h"
#include "support/app_test_support.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

// A real toolkit window with a password field, on the test program's own session bus, where the
// accessibility bus is started on demand as on a desktop.
class X11PasswordField : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display";
        if (QProcess::execute("/usr/bin/python3", {"-c", "import gi; gi.require_version('Gtk', '3.0')"}) != 0)
            GTEST_SKIP() << "no toolkit for Python (gir1.2-gtk-3.0)";
        address = testing::programSessionBus();
        if (address.isEmpty())
            GTEST_SKIP() << "dbus-daemon could not start";
    }
    void TearDown() override {
        if (window.state() != QProcess::NotRunning) {
            window.closeWriteChannel();
            window.waitForFinished(3000);
            window.kill();
        }
    }

    bool open(bool passwordFocused) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("GTK_A11Y", "atspi");
        env.remove("NO_AT_BRIDGE");
        window.setProcessEnvironment(env);
        QStringList arguments{QString(ORVANTA_TEST_DATA) + "/presentation/password_entry.py"};
        if (passwordFocused)
            arguments << "--password";
        window.start("/usr/bin/python3", arguments);
        return window.waitForStarted(5000) &&
               testing::runEventsUntil([&] { return window.canReadLine(); }, 15000);
    }

    QString address;
    QProcess window;
};

TEST_F(X11PasswordField, TypingIsHiddenWhileAPasswordFieldHasTheFocus) {
    auto secure = std::make_shared<AtspiSecureInput>();
    secure->listen();
    ASSERT_TRUE(secure->waitUntilSettled(10000));
    ASSERT_TRUE(secure->isListening());

    testing::MemoryUserDefaults defaults;
    PresentationStore store(defaults);
    ActiveAppWatcher front;
    testing::ManualScheduler scheduler;
    PrivacyController privacy(
        store, front, scheduler, [&] { return secure->isOn(); },
        PrivacyController::liveOwnerName(
            secure, {}, [](int32_t pid) { return PrivacyController::processCommandName(pid); }),
        "com.brindlewick.orvanta", [](const PrivacyState&) {});

    ASSERT_TRUE(open(true));
    EXPECT_TRUE(testing::runEventsUntil([&] { return secure->isOn(); }, 10000));
    EXPECT_EQ(secure->ownerPID(), int32_t(window.processId()));
    privacy.keyArriving(KeyDown{KeyID::keyA, false, 0, 0});
    EXPECT_EQ(privacy.state().typing, TypingVisibility::hidden);
    ASSERT_TRUE(privacy.state().status);
    EXPECT_EQ(privacy.state().status->text(), "Typing hidden in python3");

    // The focus moves on to an ordinary field.
    window.readAll();
    window.write("name\n");
    EXPECT_TRUE(testing::runEventsUntil([&] { return !secure->isOn(); }, 10000));
    privacy.keyArriving(KeyDown{KeyID::keyB, false, 0, 0});
    EXPECT_EQ(privacy.state(), PrivacyState::open());
}

TEST_F(X11PasswordField, AnOrdinaryTextFieldIsNotSecure) {
    auto secure = std::make_shared<AtspiSecureInput>();
    secure->listen();
    ASSERT_TRUE(secure->waitUntilSettled(10000));
    // Not listening, it would report no secure field whatever has the focus.
    ASSERT_TRUE(secure->isListening());
    ASSERT_TRUE(open(false));
    testing::runEventsUntil([] { return false; }, 1500);
    EXPECT_FALSE(secure->isOn());
}

}  // namespace
}  // namespace orvanta
