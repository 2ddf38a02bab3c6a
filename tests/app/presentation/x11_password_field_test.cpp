#include <atspi/atspi-constants.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <mutex>
#include <vector>

#include "app/presentation/privacy_controller.h"
#include "input/secure/atspi_front_window.h"
#include "input/secure/atspi_secure_input.h"
#include "support/app_test_support.h"
#include "support/fixture_process.h"
#include "support/manual_scheduler.h"
#include "support/memory_user_defaults.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"
#include "system/accessibility/accessibility_bus.h"

namespace orvanta {
namespace {

// A real toolkit window with a password field, on the test program's own session bus, where the
// accessibility bus is started on demand as on a desktop.
class X11PasswordField : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb")
            ORVANTA_CANNOT_RUN_HERE("needs an X display");
        address = testing::programSessionBus();
        if (address.isEmpty())
            ORVANTA_CANNOT_RUN_HERE("dbus-daemon could not start");
    }
    void TearDown() override {
        if (window.state() != QProcess::NotRunning) {
            window.closeWriteChannel();
            window.waitForFinished(3000);
            window.kill();
        }
    }

    // The window's environment, for its start with ORVANTA_START_FIXTURE in `process` (the fixture's own by
    // default); `onBus` false keeps its toolkit off the accessibility bus, though it holds the bridge all
    // the same.
    void prepare(bool onBus = true, QProcess* process = nullptr) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("GTK_A11Y", "atspi");
        if (onBus)
            env.remove("NO_AT_BRIDGE");
        else
            env.insert("NO_AT_BRIDGE", "1");
        (process != nullptr ? *process : window).setProcessEnvironment(env);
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

    prepare();
    ORVANTA_START_FIXTURE(window, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py",
                          "--password");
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

// The password field had the focus before the stand-in listened, so no event tells of it: when its window
// comes to the front, its application is asked, once, and the answer is not assumed either way.
TEST_F(X11PasswordField, AFieldFocusedBeforeTheViewWasBuiltIsAskedWhenItsWindowComesToTheFront) {
    prepare();
    ORVANTA_START_FIXTURE(window, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py",
                          "--password");
    auto secure = std::make_shared<AtspiSecureInput>();
    secure->listen();
    ASSERT_TRUE(secure->waitUntilSettled(10000));
    ASSERT_TRUE(secure->isListening());
    EXPECT_FALSE(secure->isOn()) << "on before any window came to the front";
    const auto pid = static_cast<int32_t>(window.processId());
    secure->frontChanged(pid);
    EXPECT_TRUE(testing::runEventsUntil([&] { return secure->isOn(); }, 10000));
    EXPECT_EQ(secure->ownerPID(), pid);
    // Once asked, its focus events tell.
    window.readAll();
    window.write("name\n");
    EXPECT_TRUE(testing::runEventsUntil([&] { return !secure->isOn(); }, 10000));
}

// The focus goes from the name field to a button, then to the password field: only the password field
// turns it on.
TEST_F(X11PasswordField, AnOrdinaryTextFieldIsNotSecure) {
    auto secure = std::make_shared<AtspiSecureInput>();
    std::mutex mutex;
    std::vector<bool> changes;
    secure->setOnChange([&] {
        const std::lock_guard lock(mutex);
        changes.push_back(secure->isOn());
    });
    secure->listen();
    ASSERT_TRUE(secure->waitUntilSettled(10000));
    // Not listening, it would report no secure field whatever has the focus.
    ASSERT_TRUE(secure->isListening());
    // The accessibility bus's own word that a password field took the focus, heard beside the stand-in on
    // the same thread: once it is heard and the thread has gone on, the stand-in has had the event too.
    const std::shared_ptr<AccessibilityBus> bus = AccessibilityBus::shared();
    std::atomic<bool> heard{false};
    AccessibilityLink::ListenerID listener = 0;
    bus->run([&] {
        listener = bus->link().listen({{"object:state-changed:focused"},
                                       [&](const AccessibilityLink::Event& event) {
                                           if (event.detail1 != 0 &&
                                               bus->link().role(event.source) == ATSPI_ROLE_PASSWORD_TEXT)
                                               heard.store(true);
                                       },
                                       {}});
    });
    prepare();
    ORVANTA_START_FIXTURE(window, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py");
    window.readAll();
    window.write("button\n");
    ASSERT_TRUE(testing::runEventsUntil([&] { return window.canReadLine(); }, 10000));
    window.write("password\n");
    EXPECT_TRUE(testing::runEventsUntil([&] { return heard.load(); }, 10000));
    bus->run([&] { bus->link().stopListening(listener); });
    secure->setOnChange(nullptr);
    const std::lock_guard lock(mutex);
    EXPECT_EQ(changes, std::vector<bool>{true});
}

// A window whose program holds the accessibility bridge but stays off the bus cannot be seen into: a
// password field of it would go unheard. One on the bus can be. Each is settled only after the looks
// again, which give a late program the time to show itself.
TEST_F(X11PasswordField, AWindowOffTheBusWhoseProgramHoldsABridgeIsUnseen) {
    AtspiFrontWindow front;
    std::atomic<int> changes{0};
    front.setOnChange([&] { ++changes; });
    front.start();
    prepare(false);
    ORVANTA_START_FIXTURE(window, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py",
                          "--password");
    const auto off = static_cast<int32_t>(window.processId());
    front.frontChanged(off);
    const UnseenFront unseen{off, UnseenReason::notOnBus, true};
    EXPECT_TRUE(testing::runEventsUntil([&] { return front.unseen() == unseen; }, 30000));

    QProcess seen;
    prepare(true, &seen);
    ORVANTA_START_FIXTURE(seen, "/usr/bin/python3", ORVANTA_TEST_DATA "/presentation/password_entry.py",
                          "--password");
    const int before = changes.load();
    front.frontChanged(static_cast<int32_t>(seen.processId()));
    EXPECT_TRUE(testing::runEventsUntil([&] { return !front.unseen(); }, 15000));
    EXPECT_EQ(changes.load(), before + 1);
    front.setOnChange(nullptr);
    seen.closeWriteChannel();
    seen.waitForFinished(3000);
}

}  // namespace
}  // namespace orvanta
