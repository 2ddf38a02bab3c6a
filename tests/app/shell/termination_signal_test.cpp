#include "app/shell/termination_signal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "support/app_test_support.h"

namespace orvanta {
namespace {

// Runs the main loop until `done` or a second has passed.
void spinUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

TEST(TerminationSignal, SigtermRunsTheQuitOnTheMainLoopInsteadOfEndingTheProcess) {
    int terminated = 0;
    TerminationSignal signal(SIGTERM, [&] { ++terminated; });
    ::raise(SIGTERM);
    EXPECT_EQ(terminated, 0);  // never inside the signal
    spinUntil([&] { return terminated == 1; });
    EXPECT_EQ(terminated, 1);

    // Each delivery asks once more.
    ::raise(SIGTERM);
    spinUntil([&] { return terminated == 2; });
    EXPECT_EQ(terminated, 2);
    signal.cancel();
}

TEST(TerminationSignal, QuitEndsAModalDialogFirst) {
    QDialog dialog;
    int answer = 0;
    bool terminated = false;
    // The quit arrives while the dialog runs its own loop, as a menu or an alert would.
    QTimer::singleShot(0, [&] {
        TerminationSignal::quit(8, [&] { terminated = true; });
        EXPECT_FALSE(terminated);
    });
    answer = dialog.exec();
    EXPECT_EQ(answer, TerminationSignal::abortResponse);
    spinUntil([&] { return terminated; });
    EXPECT_TRUE(terminated);
}

TEST(TerminationSignal, QuitGivesUpOnADialogThatKeepsComingBack) {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    int shown = 0;
    bool terminated = false;
    QObject::connect(&dialog, &QDialog::finished, [&] {
        if (!terminated && shown < 20) {
            ++shown;
            dialog.show();  // comes back at once
        }
    });
    dialog.show();
    TerminationSignal::quit(3, [&] { terminated = true; });
    spinUntil([&] { return terminated; });
    EXPECT_TRUE(terminated);
    EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace orvanta
