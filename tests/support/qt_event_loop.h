#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "system/accessibility/accessibility_bus.h"

namespace orvanta::testing {

// The one Qt application object of a test program that needs Qt's event loop without a screen.
inline void ensureCoreApplication() {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "orvanta_tests";
        static char* argv[] = {name, nullptr};
        AccessibilityBus::leaveTheDefaultContextAlone();
        static QCoreApplication application(argc, argv);
    }
}

// Runs the event loop until `done` holds (checked every few milliseconds and after each wake-up) or
// `timeoutMs` pass; answers whether it held.
inline bool runEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs) {
            loop.quit();
        }
    });
    check.start(2);
    loop.exec();
    return done();
}

// Runs the event loop for `ms` milliseconds whatever happens.
inline void runEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace orvanta::testing
