#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "support/cannot_run.h"

namespace orvanta::testing {

// How the start of a fixture went (a program the test drives: a toolkit window, a server, a compositing
// manager).
struct FixtureStart {
    bool ready = false;
    // It could not be started (not installed), or ended with status 77: it lacks what this machine has not
    // installed.
    bool cannotRunHere = false;
    // What it said on its error output, when it is not ready.
    std::string words;
};

// Starts the fixture and waits until it is ready: until `ready` holds, or without one until it writes its
// first line on standard output. One that ends before, or is not ready within the time, is not, and
// says why in its own words.
inline FixtureStart startFixture(QProcess& process, const QString& program, const QStringList& arguments,
                                 const std::function<bool()>& ready = {},
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    // Named by its script where it has one (python3 runs most).
    QString name = QFileInfo(program).fileName();
    for (const QString& argument : arguments)
        if (argument.endsWith(".py")) {
            name = QFileInfo(argument).fileName();
            break;
        }
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    FixtureStart start;
    if (!process.waitForStarted(10000)) {
        start.cannotRunHere = process.error() == QProcess::FailedToStart;
        start.words =
            (name + " did not start: " + process.errorString() + " (scripts/packages.txt)").toStdString();
        return start;
    }
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!(ready ? ready() : process.canReadLine())) {
        if (process.state() == QProcess::NotRunning) {
            if (ready && ready())
                break;
            start.cannotRunHere = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 77;
            start.words = (name + " ended (status " + QString::number(process.exitCode()) +
                           ") before it was ready: " + QString::fromUtf8(process.readAllStandardError()))
                              .toStdString();
            return start;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            start.words = (name + " was not ready within " + QString::number(timeout.count() / 1000) +
                           " s: " + QString::fromUtf8(process.readAllStandardError()))
                              .toStdString();
            return start;
        }
        // Back at its output, at its end or at the time-out, whichever comes first. With a toolkit, its
        // events are handled every few milliseconds meanwhile (the test's own windows and buses go on, and
        // a condition of the test's may follow the X server's notices), and so is a condition looked at.
        const bool events = QCoreApplication::instance() != nullptr;
        if (events)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const int wait =
            static_cast<int>(ready || events ? std::min<long long>(left.count(), 10) : left.count());
        if (ready)
            process.waitForFinished(wait);
        else
            process.waitForReadyRead(wait);
    }
    start.ready = true;
    return start;
}

}  // namespace orvanta::testing

// Starts a fixture (see startFixture) with the arguments that follow the program, in a test or its SetUp,
// and ends the test where it is not ready: as one this machine cannot run where the fixture cannot, and
// as a failure with its words otherwise. ORVANTA_START_FIXTURE_UNTIL waits for a condition of its own
// instead of the first line (a compositing manager holding the screen).
#define ORVANTA_START_FIXTURE_UNTIL(condition, process, program, ...)                                      \
    do {                                                                                                   \
        const ::orvanta::testing::FixtureStart fixtureStart_ =                                             \
            ::orvanta::testing::startFixture((process), (program), QStringList{__VA_ARGS__}, (condition)); \
        if (fixtureStart_.cannotRunHere)                                                                   \
            ORVANTA_CANNOT_RUN_HERE(fixtureStart_.words);                                                  \
        ASSERT_TRUE(fixtureStart_.ready) << fixtureStart_.words;                                           \
    } while (false)
#define ORVANTA_START_FIXTURE(process, program, ...) \
    ORVANTA_START_FIXTURE_UNTIL(std::function<bool()>{}, process, program, __VA_ARGS__)
