#pragma once
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "system/files/home_lock.h"

class QSocketNotifier;

namespace orvanta {

enum class InstanceRole {
    primary,     // this process is the program of the session
    handedOver,  // another one runs; the arguments went to it
    alone,       // no session bus, or no answer on it, and the home is not held by another program
    refused,     // another program holds the home and did not take the arguments: this one must not run
};

// One program per session, through its well-known name on the session bus. A second start hands its
// arguments (links, documents, or none for a reopen) to the first and leaves. One program per home as
// well, through a lock on the home that does not depend on the bus: a start that cannot reach the
// program holding it (another bus, none, or no answer) is refused instead of running beside it, where
// the two would overwrite each other's files.
class SingleInstance final : public QDBusVirtualObject {
public:
    static constexpr const char* serviceName = "com.brindlewick.orvanta";
    static constexpr const char* objectPath = "/com/brindlewick/orvanta";
    static constexpr const char* interfaceName = "com.brindlewick.orvanta.Application";

    // Without a hold on the home only the bus decides.
    explicit SingleInstance(QDBusConnection bus, std::optional<HomeLock::Places> home = std::nullopt);
    // The home held by its lock file alone.
    SingleInstance(QDBusConnection bus, const std::filesystem::path& homeLockFile)
        : SingleInstance(std::move(bus), HomeLock::Places{homeLockFile, {}, {}}) {}
    ~SingleInstance() override;

    // `display`: the second start's X display, as its DISPLAY names it, so that what it opens shows on
    // the X screen it was started on.
    InstanceRole claim(const QStringList& arguments, const QString& display = {});

    // What a refused start says.
    static constexpr const char* refusedSentence =
        "Orvanta is already running for this home and did not answer, so this one does not start.";

    // On the primary instance: the arguments of a later start, and its display (empty when it gave none).
    std::function<void(const QStringList&, const QString& display)> onOpen;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    InstanceRole claimOnBus(const QStringList& arguments, const QString& display);

    QDBusConnection bus_;
    HomeLock::Places homePlaces_;
    HomeLock home_;
    // Starts that knock at the home's name to learn who holds it.
    std::unique_ptr<QSocketNotifier> knocks_;
    bool registered_ = false;
};

}  // namespace orvanta
