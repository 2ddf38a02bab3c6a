#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "app/automation/automation_intents.h"
#include "app/automation/automation_notifications.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

class Notifications : public ::testing::Test {
protected:
    Notifications()
        : listener(std::string("unix:path=/nonexistent"),
                   {[this] { return now; },
                    [this](const AutomationCommand& command) { performed.push_back(command); }, nullptr,
                    [this](const std::string& line) { log.push_back(line); }}) {}

    double now = 0;
    std::vector<AutomationCommand> performed;
    std::vector<std::string> log;
    AutomationNotifications listener;
};

TEST_F(Notifications, ParsedAsTheNotificationRoadAndPerformed) {
    listener.received("com.brindlewick.orvanta.show", {std::map<std::string, std::string>{}});
    ASSERT_EQ(performed.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<AutomationCommand::Show>(performed[0].value));
    listener.received("com.brindlewick.orvanta.layer.show",
                      {std::map<std::string, std::string>{{"h", "s:star"}}});
    EXPECT_EQ(performed.size(), 2u);
    listener.received("com.example.show", {std::map<std::string, std::string>{}});
    EXPECT_EQ(performed.size(), 2u);
    EXPECT_TRUE(log.empty());  // a name that gives no verb is dropped without a word
}

TEST_F(Notifications, RefusalsAreLoggedWithTheVerb) {
    listener.received("com.brindlewick.orvanta.show", {NotificationPayload::NotText{}});
    listener.received("com.brindlewick.orvanta.show", {NotificationPayload::TooMany{}});
    listener.received("com.brindlewick.orvanta.export",
                      {std::map<std::string, std::string>{{"file", "/tmp/a"}}});
    EXPECT_TRUE(performed.empty());
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "A notification for show was not done: It carried a value that is not text.");
    EXPECT_EQ(log[1], "A notification for show was not done: " + AutomationError::tooLarge().message());
    EXPECT_EQ(log[2],
              "A notification for export was not done: " + AutomationError::notAllowed("export").message());
}

TEST_F(Notifications, AFloodIsToldOnceAndTheRestDropped) {
    for (int i = 0; i < 25; ++i)
        listener.received("com.brindlewick.orvanta.hide", {std::map<std::string, std::string>{}});
    EXPECT_EQ(performed.size(), 20u);
    EXPECT_EQ(log,
              std::vector<std::string>{"More than 20 commands a second came by notification. The rest are "
                                       "dropped until they slow down."});
    now = 1.0;
    listener.received("com.brindlewick.orvanta.hide", {std::map<std::string, std::string>{}});
    EXPECT_EQ(performed.size(), 21u);
}

// Before anything of a notification is read: a name with no verb goes silently, the rate comes next, then
// the size of its entries; a flood and a burst of oversized ones are each told once.
TEST(NotificationGate, JudgesNameRateAndSizeBeforeReading) {
    NotificationGate gate(20);
    const std::string show = "com.brindlewick.orvanta.show";
    EXPECT_EQ(gate.admit("com.example.show", 0, 0), NotificationGate::Admission{});
    EXPECT_EQ(gate.admit(show, NotificationGate::maxEntryBytes, 0).verb, "show");

    const auto big = gate.admit(show, 8 << 20, 0.1);
    EXPECT_FALSE(big.verb);
    EXPECT_EQ(big.log,
              "A notification for show of 8388608 bytes was dropped unread: a command is at most 32768 "
              "bytes. Others that large are dropped without a word until none comes for a second.");
    EXPECT_EQ(gate.admit(show, 8 << 20, 0.5), NotificationGate::Admission{});
    EXPECT_TRUE(gate.admit(show, 9 << 20, 2.0).log);  // a burst after a quiet second is told again

    // The oversized ones counted against the rate: the window from 1.0 to 2.0 holds one, then a flood.
    NotificationGate flooded(20);
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(flooded.admit(show, 8 << 20, 3.0).log.has_value() == (i == 0));
    const auto over = flooded.admit(show, 10, 3.1);
    EXPECT_FALSE(over.verb);
    EXPECT_EQ(over.log,
              "More than 20 commands a second came by notification. The rest are dropped until they "
              "slow down.");
    EXPECT_EQ(flooded.admit(show, 10, 4.0).verb, "show");
}

TEST(IntentsRoad, GoneThemesAndProfilesReadAsGone) {
    EXPECT_EQ(
        IntentsCopy::words("name must name one theme, by its id or its name. No theme has it, or more than "
                           "one does."),
        "No theme of Orvanta has that id or name. SuggestedEntities(\"theme\") lists the themes.");
    EXPECT_EQ(IntentsCopy::words("There are no profiles to pick from."), IntentsCopy::profileGone());
    // One character off stays as it is.
    EXPECT_EQ(IntentsCopy::words("There are no profiles to pick from"), "There are no profiles to pick from");
    EXPECT_EQ(IntentsCopy::notReady(), "Orvanta is not ready yet. Open Orvanta, then call the method again.");
}

TEST(IntentsRoad, ChoicesByIdAndBySearch) {
    const std::vector<AutomationChoice> choices{{"a", "Deep Dark", "Studio"},
                                                {"b", "DARK MODE", std::nullopt},
                                                {"c", "Dárk", std::nullopt},
                                                {"d", "Paper", "Dark family"}};
    const std::vector<std::string> ids{"b", "x", "a", "b", "A"};
    const auto picked = IntentChoices::pick(ids, choices);
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[0].id, "b");
    EXPECT_EQ(picked[1].id, "a");
    EXPECT_EQ(picked[2].id, "b");
    EXPECT_EQ(IntentChoices::matching("  dark ", choices).size(), 3u);  // the detail is not searched
    EXPECT_EQ(IntentChoices::matching("   ", choices).size(), 4u);
}

// The program's side of the bus, answering as the executor would.
class RecordingCenter final : public AutomationPerforming {
public:
    std::vector<AutomationCommand> commands;
    AutomationOutcome perform(const AutomationCommand& command, AutomationSource source) override {
        EXPECT_EQ(source, AutomationSource::intent);
        commands.push_back(command);
        if (const auto* profile = std::get_if<AutomationCommand::Profile>(&command.value);
            profile && profile->name == "gone")
            return AutomationOutcome::ignoring("There are no profiles to pick from.");
        return AutomationOutcome::done();
    }
    AutomationOutcome showSavedLayer(const UUID&, int, AutomationSource) override {
        return AutomationOutcome::done();
    }
    std::vector<AutomationChoice> themeChoices() const override { return {{"ink", "Ink", "Studio"}}; }
    std::vector<AutomationChoice> profileChoices() const override { return {}; }
    std::vector<AutomationChoice> layerChoices() const override { return {}; }
};

// Without a bus the listener keeps looking, ever less often: a desktop without one is not woken every
// second for good.
TEST(NotificationListener, AMissingBusIsLookedForLessAndLessOften) {
    testing::ensureCoreApplication();
    AutomationNotifications listener("unix:path=/nonexistent/orvanta-test-bus",
                                     {[] { return 0.0; }, nullptr, nullptr, nullptr});
    listener.start();
    // Tries at 0, 1, 3 and 7 seconds: the pauses between tries, each seen as its try is counted, grow.
    // A late look only lengthens the pause it ends, so the bounds are well below the doubled pauses.
    std::vector<std::chrono::steady_clock::time_point> tries;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (tries.size() < 4 && std::chrono::steady_clock::now() < deadline) {
        if (listener.attempts() > static_cast<int>(tries.size()))
            tries.push_back(std::chrono::steady_clock::now());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(tries.size(), 4u);
    const auto pause = [&](std::size_t after) {
        return std::chrono::duration<double>(tries[after + 1] - tries[after]).count();
    };
    EXPECT_GE(pause(1), 1.5) << "the second pause";
    EXPECT_GE(pause(2), 3.0) << "the third pause";
    EXPECT_FALSE(listener.isConnected());
    listener.stop();
}

class OnTheBus : public testing::PrivateBusTest {
protected:
    void SetUp() override {
        testing::ensureCoreApplication();
        PrivateBusTest::SetUp();
    }
};

TEST_F(OnTheBus, ABroadcastSignalIsPerformed) {
    std::vector<AutomationCommand> performed;
    std::vector<std::string> log;
    AutomationNotifications listener(
        address.toStdString(),
        {[] { return 0.0; }, [&](const AutomationCommand& command) { performed.push_back(command); }, nullptr,
         [&](const std::string& line) { log.push_back(line); }});
    listener.start();
    ASSERT_TRUE(listener.isListening());
    ASSERT_TRUE(testing::runEventsUntil([&] { return listener.isConnected(); }));
    QDBusConnection sender = connect(QStringLiteral("sender"));
    auto signal = QDBusMessage::createSignal(QString::fromLatin1(AutomationNotifications::path),
                                             QString::fromLatin1(AutomationNotifications::interface),
                                             QString::fromLatin1(AutomationNotifications::member));
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QMap<QString, QString> entries{{QStringLiteral("h"), QStringLiteral("s:star")}};
    signal << QStringLiteral("com.brindlewick.orvanta.layer.show") << QVariant::fromValue(entries);
    ASSERT_TRUE(sender.send(signal));
    QVariantMap numbers{{QStringLiteral("hideAfterMS"), QVariant::fromValue(QDBusVariant(5))}};
    auto numbered = QDBusMessage::createSignal(QString::fromLatin1(AutomationNotifications::path),
                                               QString::fromLatin1(AutomationNotifications::interface),
                                               QString::fromLatin1(AutomationNotifications::member));
    numbered << QStringLiteral("com.brindlewick.orvanta.show") << numbers;
    ASSERT_TRUE(sender.send(numbered));
    ASSERT_TRUE(testing::runEventsUntil([&] { return !performed.empty() && !log.empty(); }));
    EXPECT_TRUE(std::holds_alternative<AutomationCommand::LayerShow>(performed[0].value));
    EXPECT_EQ(log[0], "A notification for show was not done: It carried a value that is not text.");
    listener.stop();
}

// Large signals sent by any program never keep the program's own connection from being served, and the
// listener keeps listening: what is too large is dropped unread, and told once.
TEST_F(OnTheBus, LargeSignalsLeaveTheBusServed) {
    std::vector<AutomationCommand> performed;
    std::vector<std::string> log;
    std::atomic<double> now = 0;  // read on the listening thread
    AutomationNotifications listener(
        address.toStdString(),
        {[&] { return now.load(); }, [&](const AutomationCommand& command) { performed.push_back(command); },
         nullptr, [&](const std::string& line) { log.push_back(line); }});
    listener.start();
    ASSERT_TRUE(testing::runEventsUntil([&] { return listener.isConnected(); }));
    RecordingCenter center;
    QDBusConnection program = connect(QStringLiteral("program"));
    AutomationIntents intents(
        program, [&]() -> AutomationPerforming* { return &center; }, [] { return 0.0; });
    ASSERT_TRUE(intents.registerObject());

    // Another program: a connection of its own, sending from a thread of its own.
    const auto send = [this](const char* name, std::size_t bytes, int times) {
        std::thread([address = address.toStdString(), name, bytes, times] {
            DBusError error;
            dbus_error_init(&error);
            DBusConnection* bus = dbus_connection_open_private(address.c_str(), &error);
            if (!bus) {
                dbus_error_free(&error);
                return;
            }
            if (!dbus_bus_register(bus, &error)) {
                dbus_error_free(&error);
                dbus_connection_close(bus);
                dbus_connection_unref(bus);
                return;
            }
            const std::string key = "h";
            const std::string value(bytes, 'x');
            for (int i = 0; i < times; ++i) {
                DBusMessage* signal =
                    dbus_message_new_signal(AutomationNotifications::path, AutomationNotifications::interface,
                                            AutomationNotifications::member);
                DBusMessageIter arguments, array, entry;
                dbus_message_iter_init_append(signal, &arguments);
                dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &name);
                dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{ss}", &array);
                if (bytes > 0) {
                    const char* k = key.c_str();
                    const char* v = value.c_str();
                    dbus_message_iter_open_container(&array, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &k);
                    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &v);
                    dbus_message_iter_close_container(&array, &entry);
                }
                dbus_message_iter_close_container(&arguments, &array);
                dbus_connection_send(bus, signal, nullptr);
                dbus_message_unref(signal);
            }
            dbus_connection_flush(bus);
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
        }).detach();
    };
    send("com.brindlewick.orvanta.show", 8 << 20, 30);

    QDBusConnection client = connect(QStringLiteral("client"));
    QElapsedTimer asked;
    asked.start();
    auto call = QDBusMessage::createMethodCall(
        program.baseService(), QString::fromLatin1(AutomationIntents::path),
        QString::fromLatin1(AutomationIntents::interface), QStringLiteral("ShowOverlay"));
    QDBusPendingCall answer = client.asyncCall(call, 10000);
    ASSERT_TRUE(testing::runEventsUntil([&] { return answer.isFinished(); }));
    EXPECT_FALSE(answer.isError()) << answer.error().message().toStdString();
    EXPECT_LT(asked.elapsed(), 1000);

    // The large ones were dropped unread, and the size and the flood told once each; a small one sent a
    // moment later is performed. The bus daemon takes seconds to pass 240 MB on, and longer on a busy
    // machine.
    ASSERT_TRUE(testing::runEventsUntil([&] { return log.size() >= 2; }, 60000));
    EXPECT_TRUE(log[0].starts_with("A notification for show of 8388")) << log[0];
    EXPECT_TRUE(log[1].starts_with("More than 20 commands a second")) << log[1];
    EXPECT_TRUE(performed.empty());
    now = 5.0;
    send("com.brindlewick.orvanta.hide", 0, 1);
    ASSERT_TRUE(testing::runEventsUntil([&] { return !performed.empty(); }, 20000));
    EXPECT_TRUE(std::holds_alternative<AutomationCommand::Hide>(performed.back().value));
    listener.stop();
}

TEST_F(OnTheBus, IntentsWaitForTheProgramAndAnswerWithItsSentences) {
    RecordingCenter center;
    bool ready = false;
    double now = 0;
    QDBusConnection program = connect(QStringLiteral("program"));
    AutomationIntents intents(
        program, [&]() -> AutomationPerforming* { return ready ? &center : nullptr; }, [&] { return now; });
    ASSERT_TRUE(intents.registerObject());
    QDBusConnection client = connect(QStringLiteral("client"));
    auto call = [&](const QString& member, const QList<QVariant>& arguments) {
        auto message = QDBusMessage::createMethodCall(
            program.baseService(), QString::fromLatin1(AutomationIntents::path),
            QString::fromLatin1(AutomationIntents::interface), member);
        message.setArguments(arguments);
        return client.asyncCall(message, 10000);
    };

    // Not ready yet: the call waits, the loop keeps turning, and the answer comes once the program is.
    QDBusPendingCall waiting = call(QStringLiteral("SetProfile"), {QStringLiteral("Presenting")});
    testing::runEventsFor(200);
    EXPECT_FALSE(waiting.isFinished());
    ready = true;
    ASSERT_TRUE(testing::runEventsUntil([&] { return waiting.isFinished(); }));
    EXPECT_FALSE(waiting.isError());
    ASSERT_EQ(center.commands.size(), 1u);
    EXPECT_EQ(std::get<AutomationCommand::Profile>(center.commands[0].value).name, "Presenting");

    QDBusPendingCall gone = call(QStringLiteral("SetProfile"), {QStringLiteral("gone")});
    ASSERT_TRUE(testing::runEventsUntil([&] { return gone.isFinished(); }));
    EXPECT_EQ(gone.error().message().toStdString(), IntentsCopy::profileGone());

    QDBusPendingCall layer = call(QStringLiteral("ShowLayer"), {QStringLiteral("not an id"), 5});
    ASSERT_TRUE(testing::runEventsUntil([&] { return layer.isFinished(); }));
    EXPECT_EQ(layer.error().message().toStdString(), IntentsCopy::layerGone());

    QDBusPendingCall themes = call(QStringLiteral("SuggestedEntities"), {QStringLiteral("theme")});
    ASSERT_TRUE(testing::runEventsUntil([&] { return themes.isFinished(); }));
    EXPECT_FALSE(themes.isError()) << themes.error().message().toStdString();
    EXPECT_EQ(themes.reply().signature(), QStringLiteral("a(sss)"));

    ready = false;
    QDBusPendingCall late = call(QStringLiteral("ShowOverlay"), {});
    testing::runEventsFor(200);
    EXPECT_FALSE(late.isFinished());
    now = 10.0;  // the five seconds pass
    ASSERT_TRUE(testing::runEventsUntil([&] { return late.isFinished(); }));
    EXPECT_EQ(late.error().message().toStdString(), IntentsCopy::notReady());
}

}  // namespace
}  // namespace orvanta
