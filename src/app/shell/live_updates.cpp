#include "app/shell/live_updates.h"

#include <atomic>
#include <cstdlib>
#include <optional>
#include <sstream>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "app/shell/app_preferences_store.h"
#include "app/shell/wall_clock_schedule.h"
#include "core/brand.h"
#include "system/files/regular_file.h"
#include "system/scheduling/worker_roster.h"
#include "system/scheduling/worker_thread.h"

namespace orvanta {
namespace {

class StoredUpdatePreference final : public UpdatePreferences {
public:
    explicit StoredUpdatePreference(AppPreferencesStore& store) : store_(store) {}
    bool checksForUpdates() const override { return store_.checksForUpdates(); }

private:
    AppPreferencesStore& store_;
};

// Runs `action` on the main thread, from any thread.
void onMainThread(std::function<void()> action) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(action), Qt::QueuedConnection);
}

std::filesystem::path privateRootFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/')
        return runtime;
    return std::filesystem::temp_directory_path();
}

// The desktop's handler for Debian packages: opening the .deb copy goes to the application the
// desktop registered for its type; a desktop with none registered does not open it.
void openWithPackageHandler(const std::filesystem::path& package, std::function<void(bool)> opened) {
    auto* query = new QProcess(QCoreApplication::instance());
    QObject::connect(
        query, &QProcess::finished, query, [query, package, opened](int code, QProcess::ExitStatus status) {
            const bool registered = status == QProcess::NormalExit && code == 0 &&
                                    !query->readAllStandardOutput().trimmed().isEmpty();
            query->deleteLater();
            opened(registered &&
                   QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(package.string()))));
        });
    QObject::connect(query, &QProcess::errorOccurred, query, [query, opened](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        query->deleteLater();
        opened(false);
    });
    query->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                              QStringLiteral("application/vnd.debian.binary-package")});
}

}  // namespace

OperatingSystemVersion liveSystemVersion(const std::filesystem::path& osRelease) {
    std::istringstream in(readRegularFile(osRelease, 64 * 1024).value_or(""));
    std::string line;
    OperatingSystemVersion version;
    auto unquoted = [](std::string value) {
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return value;
    };
    while (std::getline(in, line)) {
        if (line.starts_with("ID=")) {
            version.distribution = unquoted(line.substr(3));
            for (char& c : version.distribution)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            continue;
        }
        if (!line.starts_with("VERSION_ID="))
            continue;
        const std::string value = unquoted(line.substr(11));
        version.major = version.minor = version.patch = 0;
        int64_t* parts[] = {&version.major, &version.minor, &version.patch};
        std::size_t index = 0;
        std::size_t start = 0;
        while (index < 3 && start <= value.size()) {
            const auto dot = value.find('.', start);
            auto number = AppcastParser::integer(value.substr(start, dot - start));
            if (!number || *number < 0)
                break;
            *parts[index++] = *number;
            if (dot == std::string::npos)
                break;
            start = dot + 1;
        }
    }
    return version;
}

std::shared_ptr<UpdateController> makeLiveUpdateController(AppPreferencesStore& preferences,
                                                           UserDefaults& defaults, int64_t currentBuild,
                                                           std::string currentVersion,
                                                           std::function<void()> beforeInstall,
                                                           UpdateTransportMaker transport) {
    const auto key = AppcastSignature::publicKey();
    if (!transport)
        transport = [](CurlUpdateTransport::Cancel cancel) {
            return std::make_shared<CurlUpdateTransport>(std::move(cancel));
        };
    // What every check reads the same; the transport, with its cancel, is each check's own.
    auto makeChecker = [feed = *WebAddress::parse(Brand::appcastURL), currentBuild,
                        version = std::move(currentVersion), system = liveSystemVersion(),
                        architecture = UpdateChecker::machineArchitecture(),
                        staging = UpdateChecker::liveStagingDirectory(), key,
                        transport = std::move(transport)](CurlUpdateTransport::Cancel cancel) {
        return std::make_shared<const UpdateChecker>(feed, currentBuild, version, system, architecture,
                                                     transport(std::move(cancel)), staging, key);
    };
    // Copies an earlier run handed to an installer are done with by now.
    UpdateChecker::sweepPrivateCopies(privateRootFolder());
    UpdateController::Parts parts;
    // The check runs on a thread of its own, one at a time; the end of the program cancels it and
    // waits for it, as it does for every worker. What the thread touches it holds itself. Each check
    // has a cancel of its own: the thread of the last one is let go before the next starts, and that
    // must not cancel the next.
    auto running = std::make_shared<std::optional<WorkerThread>>();
    parts.check = [makeChecker, running](std::function<void(UpdateResult)> done) {
        if (WorkerRoster::isEnding())
            return;
        // The controller asks again only once the last check answered: that thread is ending.
        running->reset();
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        running->emplace(
            std::string(Brand::bundleIdentifier) + ".updates",
            [checker = makeChecker(cancel), cancel, done = std::move(done)] {
                UpdateResult result = checker->check();
                if (!cancel->load())
                    onMainThread([done, result = std::move(result)] { done(result); });
            },
            [cancel] { cancel->store(true); });
    };
    parts.preferences = std::make_shared<StoredUpdatePreference>(preferences);
    parts.defaults = &defaults;
    parts.now = WallClockSchedule::wallClock;
    // The day between checks is a day of the wall clock, sleep included.
    auto schedule = std::make_shared<WallClockSchedule>(QDBusConnection::systemBus());
    parts.schedule = [schedule](double at, std::function<void()> action) {
        schedule->at(at, std::move(action));
    };
    parts.open = openWithPackageHandler;
    parts.verifiedCopy = [key](const std::filesystem::path& staged, const AppcastItem& item) {
        return UpdateChecker::verifiedPrivateCopy(staged, item, key, privateRootFolder());
    };
    parts.discardCopy = UpdateChecker::removePrivateCopy;
    parts.beforeInstall = std::move(beforeInstall);
    return std::make_shared<UpdateController>(std::move(parts));
}

}  // namespace orvanta
