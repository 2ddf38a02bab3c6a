#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QSocketNotifier;

namespace orvanta {

// Turns a termination request from outside (SIGTERM at log-out, from a service manager or an installer;
// SIGINT from Ctrl+C in the terminal; SIGHUP when the terminal closes) into the program's ordinary quit,
// so that held keys are let go and settings and documents are saved on the way out. The signal is
// caught into a pipe that the main loop watches, so the quit runs on the main thread, also while a menu
// or a dialog runs its own loop.
class TerminationSignal final : public QObject {
public:
    static constexpr int defaultSignal = 15;
    // SIGTERM, SIGINT and SIGHUP.
    static const std::vector<int>& defaultSignals();

    // Installs at once; `terminate` runs on the main thread at every delivery of any of the signals.
    TerminationSignal(int signalNumber, std::function<void()> terminate);
    TerminationSignal(std::vector<int> signalNumbers, std::function<void()> terminate);
    ~TerminationSignal() override;

    // Stops listening and gives the signals their default action back.
    void cancel();

    // Runs `action` on the main thread on a later pass of its loop, whichever loop is running then.
    static void onMainLoop(std::function<void()> action);

    // Quits through `terminate` once no dialog holds the application: window-modal and application-
    // modal dialogs are ended with the abort answer and the quit is tried again later, at most
    // `attempts` more times; then it terminates whatever is left.
    static void quit(int attempts, std::function<void()> terminate);

    static constexpr int abortResponse = -1001;

private:
    void delivered();

    std::vector<int> installed_;
    std::function<void()> terminate_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvanta
