// Orvanta: the application. Its self-check runs first, before anything else is made.
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/automation/automation_bus.h"
#include "app/automation/automation_intents.h"
#include "app/menus/shortcut_text.h"
#include "app/overlay/screen_colormap.h"
#include "app/shell/command_line.h"
#include "app/shell/program_icon.h"
#include "app/shell/self_check.h"
#include "app/shell/single_instance.h"
#include "app/shell/termination_signal.h"
#include "app/wiring/app_delegate.h"
#include "core/catalogue/built_in_themes.h"
#include "core/log/log.h"
#include "input/x11/x11_session.h"
#include "render/legends/legend_metrics.h"
#include "render/symbols/theme_symbols.h"
#include "system/accessibility/accessibility_bus.h"
#include "system/ending/ending_triggers.h"
#include "system/ending/program_ending.h"
#include "system/files/home_lock.h"
#include "system/log/journal_log_sink.h"
#include "system/log/stderr_log_sink.h"
#include "system/memory/heap_trim.h"
#include "system/memory/launch_heap.h"
#include "system/scheduling/worker_thread.h"

namespace {

// The application object. Its end closes the toolkit's X connection, which waits on the X server: the
// toolkit wakes its event reader through the server and closes its Xlib connection with a round trip.
struct Toolkit {
    std::optional<QApplication> application;
    ~Toolkit() {
        const orvanta::PeerCall call(orvanta::EndingPeer::xServer);
        application.reset();
    }
};

// Everything the program makes lives in here, so that it is all gone by the time main decides how the
// process ends (ProgramEnding::finish).
int run(int argc, char** argv) {
    using namespace orvanta;
    // --help and --version answer at once: no overlay, and no word to a copy that already runs.
    if (auto code = CommandLine::main(argc, argv, AppBundle::main()))
        return *code;
    if (auto code = SelfCheck::main(argc, argv))
        return *code;

    Logging::installSink(std::make_shared<FanOutLogSink>(std::vector<std::shared_ptr<LogSink>>{
        std::make_shared<StderrLogSink>(), std::make_shared<JournalLogSink>()}));
    // What the program decides moment by moment goes to the log only when asked (the session tests wait
    // on those lines): a person's journal would get a line at every held modifier.
    Logging::setTracing(qEnvironmentVariableIntValue("ORVANTA_TRACE") != 0);

    // The overlay's windows and the key listener need an X display; without one there is nothing to run.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "%s\n", std::string(message(X11Error::noDisplay)).c_str());
        return 1;
    }

    HeapTrim::keepPicturesInHeap();
    LaunchHeap launchHeap;
    AccessibilityBus::leaveTheDefaultContextAlone();
    Toolkit toolkit;
    QApplication& app = toolkit.application.emplace(argc, argv);
    // From here on every ending takes the one road: a quit of the main loop by anyone, and what the
    // toolkit and the libraries would end the process with.
    installEndingTriggers();
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [] { ProgramEnding::end(EndingCause::quitChosen); });
    QApplication::setApplicationName(QString::fromUtf8(Brand::name.data(), Brand::name.size()));
    QApplication::setDesktopFileName(
        QString::fromUtf8(Brand::bundleIdentifier.data(), Brand::bundleIdentifier.size()));
    // The program lives in its overlay and menu: closing its last window does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    // Shortcuts in menus name the Super key as Linux does.
    ShortcutText::install();
    // Layer keys and application lists show icon-theme icons, also on a desktop that names no theme.
    ThemeSymbols::useDesktopFallbackTheme();
    // One colormap for every window, so that the screen read window by window shows every one.
    ScreenColormap::followEveryWindow();

    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    // One program per session and per home: a second start hands its links and documents to the first
    // and leaves, or, when it cannot reach the first, says so and does not run beside it.
    SingleInstance instance(QDBusConnection::sessionBus(), HomeLock::standardPlaces());
    // The command-line tool's method is there before the name, so the tool finds it once the name is.
    AutomationBus automationBus(QDBusConnection::sessionBus());
    automationBus.registerObject();
    const QStringList handed = AppDelegate::handOverArguments(arguments, QDir::currentPath());
    switch (instance.claim(handed, qEnvironmentVariable("DISPLAY"))) {
        case InstanceRole::handedOver:
            return 0;
        case InstanceRole::refused:
            std::fprintf(stderr, "%s\n", SingleInstance::refusedSentence);
            return 1;
        case InstanceRole::primary:
        case InstanceRole::alone:
            break;
    }
    // Before any window is made: each carries it for the task list and the window switcher.
    ProgramIcon::install();

    // Two things the board's first picture needs are made once, on first use, and take a while: the
    // built-in themes, parsed from their descriptions, and the font database, filled from the system's
    // fonts under its own lock. Both are made beside the launch, which reaches for them only after
    // the settings, the X connection and the keyboard layout. Joined before the application object goes.
    // Neither can be cut short: a quit meanwhile waits for them as long as the ending allows.
    WorkerThread themes(
        "themes-ready", [] { BuiltInThemes::theme({}); }, [] {});
    WorkerThread fonts(
        "fonts-ready", [] { QFontDatabase::families(); }, [] {});

    AppDelegate delegate(AppDelegate::liveLaunch(), arguments);
    instance.onOpen = [&delegate](const QStringList& later, const QString& display) {
        delegate.received(later, display);
    };
    automationBus.onLink = [&delegate](const std::string& link,
                                       std::function<void(const LinkAnswer&)> answer) {
        delegate.performLink(link, std::move(answer));
    };
    // The intents wait for the program to be ready by themselves; their clock is the monotonic one.
    QElapsedTimer intentsClock;
    intentsClock.start();
    AutomationIntents intents(
        QDBusConnection::sessionBus(), [&delegate] { return delegate.automation(); },
        [&intentsClock] { return static_cast<double>(intentsClock.nsecsElapsed()) / 1e9; });
    intents.registerObject();
    delegate.onFinishingStart = [&launchHeap] {
        launchHeap.end();
        HeapTrim::picturesApart();
    };
    delegate.open(AppDelegate::urls(handed));

    // SIGTERM, SIGINT and SIGHUP take the ordinary quit, so the stop work runs, also while a menu or
    // dialog is open.
    TerminationSignal termination(TerminationSignal::defaultSignals(), [] {
        TerminationSignal::quit(8, [] { ProgramEnding::end(EndingCause::terminationSignal); });
    });

    // The installed families, read here once for every thread that lays out legends (see
    // LegendMetrics::refreshFamilies); the fonts are loaded beside the launch by then or soon after.
    QTimer::singleShot(0, [] { LegendMetrics::refreshFamilies(); });
    QTimer::singleShot(0, [&delegate] {
        delegate.didFinishLaunching();
        // Late, so that most of the static objects are made before: they are freed after the stop work.
        ProgramEnding::watchLibraryExit();
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const int status = run(argc, argv);
    return orvanta::ProgramEnding::finish(status);
}
