#pragma once
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <functional>

namespace orvanta {

enum class InstanceRole {
    primary,     // this process is the program of the session
    handedOver,  // another one runs; the arguments went to it
    alone,       // no session bus: runs without knowing of others
};

// One program per session, through its well-known name on the session bus. A second start hands its
// arguments (links, documents, or none for a reopen) to the first and leaves.
class SingleInstance final : public QDBusVirtualObject {
public:
    static constexpr const char* serviceName = "com.brindlewick.orvanta";
    static constexpr const char* objectPath = "/com/brindlewick/orvanta";
    static constexpr const char* interfaceName = "com.brindlewick.orvanta.Application";

    explicit SingleInstance(QDBusConnection bus);
    ~SingleInstance() override;

    InstanceRole claim(const QStringList& arguments);

    // On the primary instance: the arguments of a later start.
    std::function<void(const QStringList&)> onOpen;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace orvanta
