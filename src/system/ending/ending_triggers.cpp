#include "system/ending/ending_triggers.h"

#include <signal.h>

#include <QString>
#include <QtGlobal>
#include <exception>

#include "system/ending/program_ending.h"

namespace orvanta {

namespace {

QtMessageHandler toolkitHandler = nullptr;

// The toolkit's own words as it finds its X connection broken, from its event reading and from Xlib's
// I/O error handler; it ends the process once its message is out.
bool tellsOfLostDisplay(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke"));
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (toolkitHandler != nullptr)
        toolkitHandler(type, context, text);
    if (type == QtFatalMsg)
        ProgramEnding::endNow(EndingCause::fatalMessage);
    if (tellsOfLostDisplay(text))
        ProgramEnding::endNow(EndingCause::displayLost);
}

void ignoreBrokenPipe(int) {}

}  // namespace

void installEndingTriggers() {
    // A write to a peer that went away (the X server, a bus) fails with EPIPE, which the writer handles,
    // instead of ending the process by the signal. A handler, not SIG_IGN: the programs the program
    // starts get the default back.
    struct sigaction action {};
    action.sa_handler = ignoreBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, nullptr);
    if (toolkitHandler == nullptr)
        toolkitHandler = qInstallMessageHandler(onToolkitMessage);
    std::set_terminate([] { ProgramEnding::endNow(EndingCause::uncaughtException); });
    ProgramEnding::startWatch();
}

}  // namespace orvanta
