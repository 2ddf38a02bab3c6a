#include "app/shell/termination_signal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cerrno>
#include <vector>

#include "system/ending/program_ending.h"

namespace orvanta {

namespace {

// The write end is what the handler may touch: one int, set before the handler is installed.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    // The bound on the end runs from here, whatever the main thread is doing.
    ProgramEnding::signalled();
    const char byte = 1;
    // A full pipe already holds a delivery the loop has not read: nothing is lost.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

// Every dialog that holds the application: the modal ones and those modal to one window.
std::vector<QDialog*> holdingDialogs() {
    std::vector<QDialog*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog != nullptr && dialog->isVisible() && dialog->windowModality() != Qt::NonModal) {
            dialogs.push_back(dialog);
        }
    }
    return dialogs;
}

}  // namespace

const std::vector<int>& TerminationSignal::defaultSignals() {
    static const std::vector<int> requests{SIGTERM, SIGINT, SIGHUP};
    return requests;
}

TerminationSignal::TerminationSignal(int signalNumber, std::function<void()> terminate)
    : TerminationSignal(std::vector<int>{signalNumber}, std::move(terminate)) {}

TerminationSignal::TerminationSignal(std::vector<int> signalNumbers, std::function<void()> terminate)
    : terminate_(std::move(terminate)) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { delivered(); });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : signalNumbers)
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            installed_.push_back(signalNumber);
}

TerminationSignal::~TerminationSignal() {
    cancel();
}

void TerminationSignal::cancel() {
    for (int signalNumber : installed_)
        ::signal(signalNumber, SIG_DFL);
    installed_.clear();
    notifier_.reset();
}

void TerminationSignal::delivered() {
    std::array<char, 64> bytes{};
    while (::read(signalPipe[0], bytes.data(), bytes.size()) > 0) {
    }
    onMainLoop(terminate_);
}

void TerminationSignal::onMainLoop(std::function<void()> action) {
    // A zero-time single shot is posted to the main thread's queue, which nested loops (menus,
    // dialogs) go on serving.
    QTimer::singleShot(0, qApp, std::move(action));
}

void TerminationSignal::quit(int attempts, std::function<void()> terminate) {
    const std::vector<QDialog*> dialogs = holdingDialogs();
    if (dialogs.empty() || attempts <= 0) {
        terminate();
        return;
    }
    for (QDialog* dialog : dialogs) {
        dialog->done(abortResponse);
    }
    onMainLoop([attempts, terminate = std::move(terminate)] { quit(attempts - 1, terminate); });
}

}  // namespace orvanta
