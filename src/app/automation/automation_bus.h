#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>
#include <string>

#include "app/automation/automation_parts.h"

namespace orvanta {

// The method on the program's session-bus name that takes a link from the command-line tool. It is
// there before the name is claimed, so a tool that sees the name appear always finds it.
class AutomationBus final : public QDBusVirtualObject {
public:
    explicit AutomationBus(QDBusConnection bus);
    ~AutomationBus() override;

    bool registerObject();
    void unregisterObject();

    // Performs a link and tells what came of it, at once or later; the caller is answered then.
    std::function<void(const std::string& link, std::function<void(const LinkAnswer&)> answer)> onLink;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusConnection bus_;
    bool registered_ = false;
};

}  // namespace orvanta
