#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <string>

namespace orvanta {

// The method on the program's session-bus name that takes a link from the command-line tool. It is
// there before the name is claimed, so a tool that sees the name appear always finds it.
class AutomationBus final : public QDBusVirtualObject {
public:
    explicit AutomationBus(QDBusConnection bus);
    ~AutomationBus() override;

    bool registerObject();
    void unregisterObject();

    // Answers whether the program took the link; a dropped one is answered with an error.
    std::function<bool(const std::string&)> onLink;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace orvanta
