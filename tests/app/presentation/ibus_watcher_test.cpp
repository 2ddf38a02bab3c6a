#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include "app/presentation/ibus_watcher.h"
#include "support/private_bus.h"
#include "support/qt_event_loop.h"
#include "support/temporary_folder.h"
#include "system/files/regular_file.h"

namespace orvanta {
namespace {

// ibus as its clients and an onlooker see it on its bus: it owns its name, has no engine until one is
// set, announces the one set, and answers a key press after committing a text to the client that sent it.
class StandInIBus final : public QDBusVirtualObject {
public:
    explicit StandInIBus(QDBusConnection bus) : bus_(std::move(bus)) {}

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("Get")) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                                     QStringLiteral("No global engine.")));
            return true;
        }
        if (message.member() != QLatin1String("ProcessKeyEvent"))
            return false;
        QDBusMessage commit = QDBusMessage::createTargetedSignal(
            message.service(), message.path(), QStringLiteral("org.freedesktop.IBus.InputContext"),
            QStringLiteral("CommitText"));
        QDBusArgument text;
        text.beginStructure();
        text << QStringLiteral("IBusText") << QVariantMap() << QStringLiteral("\u03ba")
             << QDBusVariant(QStringLiteral("attributes"));
        text.endStructure();
        commit << QVariant::fromValue(QDBusVariant(QVariant::fromValue(text)));
        connection.send(commit);
        connection.send(message.createReply(QVariant(true)));
        return true;
    }
    void announce(const QString& engine) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/IBus"),
                                                          QStringLiteral("org.freedesktop.IBus"),
                                                          QStringLiteral("GlobalEngineChanged"));
        changed << engine;
        bus_.send(changed);
    }

private:
    QDBusConnection bus_;
};

class IBusWatcherTest : public testing::PrivateBusTest {
protected:
    void SetUp() override {
        testing::ensureCoreApplication();
        PrivateBusTest::SetUp();
        std::ofstream(folder / "machine-id") << "0123abcd\n";
    }

    // A stand-in for ibus on the private bus, under ibus's name.
    std::unique_ptr<StandInIBus> standIn() {
        QDBusConnection ibusBus = connect(QStringLiteral("ibus"));
        EXPECT_TRUE(ibusBus.registerService(QStringLiteral("org.freedesktop.IBus")));
        auto ibus = std::make_unique<StandInIBus>(ibusBus);
        EXPECT_TRUE(ibusBus.registerVirtualObject(QStringLiteral("/org/freedesktop/IBus"), ibus.get(),
                                                  QDBusConnection::SubPath));
        return ibus;
    }

    std::string file() const { return (folder / "config/ibus/bus/0123abcd-unix-7").string(); }
    // What ibus writes where its clients look for its bus.
    void writeAddressFile() const {
        std::filesystem::create_directories(folder / "config/ibus/bus");
        std::ofstream(file()) << "# This file is created by ibus-daemon, please do not modify it.\n"
                              << "IBUS_ADDRESS=" << address.toStdString() << "\n"
                              << "IBUS_DAEMON_PID=" << daemon.processId() << "\n";
    }
    std::unique_ptr<IBusWatcher> watcher(bool machineKnown = true) {
        IBusWatcher::Parts parts;
        parts.display = ":7.0";
        parts.configHome = (folder / "config").string();
        parts.machineIDFiles = {(folder / "none").string()};
        if (machineKnown)
            parts.machineIDFiles.push_back((folder / "machine-id").string());
        parts.keyOf = [](uint8_t xKeycode) -> std::optional<KeyID> {
            return xKeycode == 45 ? std::optional(KeyID::keyK) : std::nullopt;
        };
        parts.told = [this](const InputMethodNews& news) { told.push_back(news); };
        return std::make_unique<IBusWatcher>(std::move(parts));
    }

    testing::TemporaryFolder folder;
    std::vector<InputMethodNews> told;
};

TEST_F(IBusWatcherTest, FollowsIBusFromTheFileItWritesWithoutAnsweringForIt) {
    const auto ibus = standIn();

    // Started before ibus wrote its file, in a folder that is not there yet.
    auto following = watcher();
    following->start();
    writeAddressFile();
    // The engine's news reaches this thread after the watcher's own thread says it listens.
    ASSERT_TRUE(testing::runEventsUntil([&] { return following->isListening() && !told.empty(); }));
    EXPECT_EQ(told, std::vector<InputMethodNews>{{InputMethodNews::Engine{false}}});

    ibus->announce(QStringLiteral("m17n:el:kbd"));
    QDBusConnection client = connect(QStringLiteral("client"));
    QDBusMessage key = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.IBus"), QStringLiteral("/org/freedesktop/IBus/InputContext_2"),
        QStringLiteral("org.freedesktop.IBus.InputContext"), QStringLiteral("ProcessKeyEvent"));
    key << 107u << 37u << 0u;
    QDBusPendingReply<bool> answer = client.asyncCall(key);
    ASSERT_TRUE(testing::runEventsUntil([&] { return told.size() >= 4; }));
    const std::vector<InputMethodNews> expected = {
        {InputMethodNews::Engine{false}},
        {InputMethodNews::Engine{true}},
        {InputMethodNews::Focus{InputMethodFocus::context}},
        {InputMethodNews::Answer{KeyID::keyK, true, {"\u03ba"}, false}},
    };
    EXPECT_EQ(told, expected);
    // The client got ibus's answer alone: the onlooker never answered the call it saw.
    ASSERT_TRUE(testing::runEventsUntil([&] { return answer.isFinished(); }));
    ASSERT_TRUE(answer.isValid()) << answer.error().message().toStdString();
    EXPECT_TRUE(answer.value());
    following->stop();
}

// Where the machine's id cannot be read, ibus's file for the display is found all the same.
TEST_F(IBusWatcherTest, FindsTheFileOfAMachineWhoseIdCannotBeRead) {
    const auto ibus = standIn();
    writeAddressFile();
    std::ofstream(folder / "config/ibus/bus/0123abcd-unix-8") << "IBUS_ADDRESS=unix:path=/nothing\n";
    auto following = watcher(false);
    following->start();
    ASSERT_TRUE(testing::runEventsUntil([&] { return following->isListening(); }));
    following->stop();
}

// ibus stopped (SIGSTOP) neither holds up the watcher's end nor its start; once it runs again it is
// followed, and when it goes, what it said goes with it.
TEST_F(IBusWatcherTest, AnIBusThatHangsOrGoesCostsNothingButItsNews) {
    const auto ibus = standIn();
    writeAddressFile();
    const pid_t bus = static_cast<pid_t>(daemon.processId());
    ::kill(bus, SIGSTOP);
    auto following = watcher();
    following->start();
    following->stop();
    following->start();
    ::kill(bus, SIGCONT);
    ASSERT_TRUE(testing::runEventsUntil([&] { return following->isListening(); }));
    ibus->announce(QStringLiteral("m17n:el:kbd"));
    ASSERT_TRUE(testing::runEventsUntil([&] { return told.size() >= 2; }));
    daemon.kill();
    daemon.waitForFinished();
    ASSERT_TRUE(testing::runEventsUntil([&] { return !following->isListening() && told.size() >= 3; }));
    EXPECT_EQ(told.back(), InputMethodNews{InputMethodNews::Gone{}});
    following->stop();
}

// A daemon that is there but does not let the watcher in is tried again ever less often; one whose file
// outlived it is not tried at all, until a file is written anew.
TEST_F(IBusWatcherTest, TriesALiveDaemonNowAndThenAndADeadOneNever) {
    std::filesystem::create_directories(folder / "config/ibus/bus");
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    std::ofstream(file()) << "IBUS_ADDRESS=unix:path=" << (folder / "nothing").string() << "\n"
                          << "IBUS_DAEMON_PID=" << ended << "\n";
    auto following = watcher();
    following->start();
    std::ofstream(folder / "config/ibus/bus/another") << "not ibus's\n";
    std::ofstream(file()) << "IBUS_ADDRESS=unix:path=" << (folder / "nothing").string() << "\n"
                          << "IBUS_DAEMON_PID=" << ::getpid() << "\n";
    ASSERT_TRUE(testing::runEventsUntil([&] { return following->attempts() >= 2; }));
    EXPECT_LT(following->attempts(), 4);
    EXPECT_FALSE(following->isListening());
    following->stop();
}

TEST(IBusWatcherFiles, FindsTheBusAsIBusClientsDo) {
    const struct {
        std::string display;
        std::optional<std::string> file;
    } files[] = {
        {":0", "/home/ann/.config/ibus/bus/ab12-unix-0"},
        {":1.0", "/home/ann/.config/ibus/bus/ab12-unix-1"},
        {"localhost:10.0", "/home/ann/.config/ibus/bus/ab12-localhost-10"},
        {"", std::nullopt},
        {":x", std::nullopt},
        {"a/b:0", std::nullopt},
    };
    for (const auto& c : files)
        EXPECT_EQ(IBusWatcher::addressFile("/home/ann/.config", "ab12", c.display), c.file) << c.display;
    // An id that is empty makes a name as ibus makes it then.
    EXPECT_EQ(IBusWatcher::addressFile("/c", "", ":2"), "/c/ibus/bus/-unix-2");

    const std::string self = std::to_string(::getpid());
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    ASSERT_TRUE(testing::runEventsUntil([&] {
        const auto stat = readRegularFile("/proc/" + std::to_string(zombie) + "/stat", 4096);
        return stat && stat->find(") Z") != std::string::npos;
    }));
    const struct {
        std::string text;
        std::optional<std::string> address;
    } texts[] = {
        {"# comment\nIBUS_ADDRESS=unix:abstract=/tmp/x,guid=1\nIBUS_DAEMON_PID=" + self + "\n",
         "unix:abstract=/tmp/x,guid=1"},
        {"IBUS_ADDRESS=unix:path=/tmp/y\n", "unix:path=/tmp/y"},
        // A daemon that ended left its file behind.
        {"IBUS_ADDRESS=unix:path=/tmp/y\nIBUS_DAEMON_PID=999999999\n", std::nullopt},
        {"IBUS_ADDRESS=\n", std::nullopt},
        // Nor does one that ended and was not yet reaped.
        {"IBUS_ADDRESS=unix:path=/tmp/y\nIBUS_DAEMON_PID=" + std::to_string(zombie) + "\n", std::nullopt},
        {"nothing of ibus's", std::nullopt},
    };
    for (const auto& c : texts)
        EXPECT_EQ(IBusWatcher::addressIn(c.text), c.address) << c.text;
    ::waitpid(zombie, nullptr, 0);
}

}  // namespace
}  // namespace orvanta
