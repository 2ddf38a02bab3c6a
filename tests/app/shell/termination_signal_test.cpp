#include "app/shell/termination_signal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include "support/app_test_support.h"
#include "support/qt_event_loop.h"

namespace orvanta {
namespace {

TEST(TerminationSignal, SigtermRunsTheQuitOnTheMainLoopInsteadOfEndingTheProcess) {
    int terminated = 0;
    TerminationSignal signal(SIGTERM, [&] { ++terminated; });
    ::raise(SIGTERM);
    EXPECT_EQ(terminated, 0);  // never inside the signal
    testing::runEventsUntil([&] { return terminated == 1; });
    EXPECT_EQ(terminated, 1);

    // Each delivery asks once more.
    ::raise(SIGTERM);
    testing::runEventsUntil([&] { return terminated == 2; });
    EXPECT_EQ(terminated, 2);
    signal.cancel();
}

TEST(TerminationSignal, InterruptAndHangUpQuitLikeTerminate) {
    // Ctrl+C in the terminal and a closed terminal end the program through the same ordinary quit.
    int terminated = 0;
    TerminationSignal signal(TerminationSignal::defaultSignals(), [&] { ++terminated; });
    int expected = 0;
    for (int number : {SIGINT, SIGHUP, SIGTERM}) {
        ::raise(number);
        ++expected;
        testing::runEventsUntil([&] { return terminated == expected; });
        EXPECT_EQ(terminated, expected) << "signal " << number;
    }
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
    testing::runEventsUntil([&] { return terminated; });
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
    testing::runEventsUntil([&] { return terminated; });
    EXPECT_TRUE(terminated);
    EXPECT_EQ(shown, 3);
}

}  // namespace
}  // namespace orvanta
