#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QUrl>

#include "app/automation/automation_parts.h"
#include "app/shell/launch_reason.h"
#include "app/wiring/app_wiring.h"

namespace orvanta {

class AutomationPerforming;

// The application's side of the process: when launching has finished it builds everything once (the
// launch), starts the composition root and hands it the links that came meanwhile; afterwards it routes
// opened links and documents and answers a second start. Main thread only.
class AppDelegate final {
public:
    // What launching built: the composition root and what must live beside it for the whole run.
    struct Launched {
        // Declared first so that it goes last, after the wiring that uses it.
        std::shared_ptr<void> keepAlive;
        std::unique_ptr<AppWiring> wiring;
        // Where links and documents go once the program can perform them; none keeps them queued.
        std::function<void(const std::vector<QUrl>&)> openLinks;
        // Where links handed over by the command-line tool go, as they were sent; answers what came of it.
        std::function<void(const std::string&, std::function<void(const LinkAnswer&)>)> performLink;
        // Runs the rest of the start once the board is on screen; none starts at once.
        std::function<void(std::function<void()>)> afterBoardShows;
        // What the launch made but leaves for the rest of the start, run once as it begins.
        std::function<void()> startRest;
    };
    using Launch = std::function<Launched(LaunchReason reason)>;

    // `arguments` are the process's, without the program path.
    AppDelegate(Launch launch, QStringList arguments);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The live launch: stores, the one-time move, the X connection, key input, hot keys, the overlay.
    static Launch liveLaunch();

    void didFinishLaunching();
    // Links of the program's own scheme (any letter case) and documents; everything else is dropped.
    void open(const std::vector<QUrl>& urls);
    void performPendingLinks();
    // A link from the command-line tool, kept as sent; `answer` is told what came of it. Before the program
    // can perform it, it waits in the queue (and hurries the start along), unless the queue is full.
    void performLink(const std::string& link, std::function<void(const LinkAnswer&)> answer);
    // The executor the intents road reaches, once the program can perform; none before.
    AutomationPerforming* automation() const;
    // Answers false in every case: nothing else is to happen. `screen`: where a start on another X
    // screen of the display wants the settings; none: where the person is.
    bool reopen(QScreen* screen = nullptr);
    // The arguments of a later start, handed over by it: links and documents, or none for a reopen; and
    // its display, as its DISPLAY names it (empty when it gave none).
    void received(const QStringList& arguments, const QString& display = {});

    // Runs once, as the rest of the start begins: the board is on screen, or was not waited for.
    std::function<void()> onFinishingStart;

    AppWiring* wiring() const { return launched_.wiring.get(); }
    const std::vector<QUrl>& pendingLinks() const { return pendingLinks_; }
    std::optional<LaunchReason> launchReason() const { return launchReason_; }

    // The links and documents among command-line arguments: flags are skipped, the program's links kept
    // as they are, anything else taken as a path from `workingDirectory`. The second start resolves
    // paths itself before handing them over, since the first runs elsewhere.
    static QStringList handOverArguments(const QStringList& arguments, const QString& workingDirectory);
    static std::vector<QUrl> urls(const QStringList& handedOver);
    static bool isAdmitted(const QUrl& url);

private:
    Launch launch_;
    QStringList arguments_;
    // The key listener, hot keys and the rest; links and a reopen wait for it.
    void finishStart();

    Launched launched_;
    bool started_ = false;
    std::vector<QUrl> pendingLinks_;
    std::vector<std::pair<std::string, std::function<void(const LinkAnswer&)>>> pendingToolLinks_;
    std::optional<LaunchReason> launchReason_;
};

}  // namespace orvanta
