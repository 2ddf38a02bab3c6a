#pragma once
#include <gtest/gtest.h>

#include <signal.h>

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

#include "support/cannot_run.h"
#include "support/fixture_process.h"

namespace orvanta::testing {

// A session bus of the test's own (a dbus-daemon started for the test), so that nothing on the
// machine's bus is touched. Where no daemon starts, this machine cannot run the test.
class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        const FixtureStart started =
            startFixture(daemon, "dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!started.ready)
            ORVANTA_CANNOT_RUN_HERE("dbus-daemon could not start: " + started.words);
        address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    void TearDown() override {
        for (const QString& name : names) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon.kill();
        daemon.waitForFinished();
    }
    // A connection to the private bus under `name`, closed after the test.
    QDBusConnection connect(const QString& name) {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

// The session bus of the whole test program, for tests that reach other applications through the
// accessibility library: libdbus and that library keep the first session bus they reach until the process
// ends, so a bus per test would leave every test after the first talking to a daemon that is gone. One
// dbus-daemon of the program's own, started on first use, becomes the process's session bus
// (DBUS_SESSION_BUS_ADDRESS) and stops when the program ends. Empty when no daemon starts.
inline QString programSessionBus() {
    class Daemon {
    public:
        Daemon() {
            const FixtureStart started =
                startFixture(*process_, "dbus-daemon", {"--session", "--nofork", "--print-address"});
            if (!started.ready)
                return;
            pid_ = static_cast<pid_t>(process_->processId());
            address_ = QString::fromUtf8(process_->readLine()).trimmed();
            qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toUtf8());
            qunsetenv("AT_SPI_BUS_ADDRESS");
        }
        ~Daemon() {
            if (pid_ > 0)
                ::kill(pid_, SIGTERM);
        }
        const QString& address() const { return address_; }

    private:
        // Never deleted: the program's Qt application may be gone by the time static objects are.
        QProcess* process_ = new QProcess;
        pid_t pid_ = 0;
        QString address_;
    };
    static const Daemon daemon;
    return daemon.address();
}

}  // namespace orvanta::testing
