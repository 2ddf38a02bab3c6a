#pragma once
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>

namespace orvanta::testing {

// A session bus of the test's own (a dbus-daemon started for the test), so that nothing on the
// machine's bus is touched. The test is skipped when no daemon starts.
class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) {
            GTEST_SKIP() << "dbus-daemon could not start";
        }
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

}  // namespace orvanta::testing
