#include "app/menus/tray_host_watcher.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>

#include "app/shell/toolkit_connection.h"

namespace orvanta {

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");

uint32_t internAtom(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr);
    const uint32_t atom = reply == nullptr ? uint32_t(XCB_ATOM_NONE) : reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

std::string TrayHostWatcher::traySelection() {
    int screen = 0;
    if (const char* display = std::getenv("DISPLAY"); display != nullptr) {
        const std::string name(display);
        if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > name.rfind(':'))
            screen = std::atoi(name.c_str() + dot + 1);
    }
    return "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
}

TrayHostWatcher::TrayHostWatcher(std::function<void()> appeared) : appeared_(std::move(appeared)) {
    // The toolkit already listens to the root window's structure messages, which MANAGER is sent as.
    if (xcb_connection_t* connection = toolkitConnection()) {
        managerAtom_ = internAtom(connection, "MANAGER");
        selectionAtom_ = internAtom(connection, traySelection());
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    busWatcher_ =
        new QDBusServiceWatcher(watcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
    QObject::connect(busWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
                     [this] { askWhetherAHostIsRegistered(); });
    bus.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostRegistered"),
                this, SLOT(hostRegistered()));
}

TrayHostWatcher::~TrayHostWatcher() {
    if (managerAtom_ != XCB_ATOM_NONE && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool TrayHostWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == selectionAtom_) {
        // After the toolkit has seen it too: it answers the same message for an item it already made.
        QMetaObject::invokeMethod(
            this, [this] { appeared_(); }, Qt::QueuedConnection);
    }
    return false;
}

void TrayHostWatcher::hostRegistered() {
    appeared_();
}

void TrayHostWatcher::askWhetherAHostIsRegistered() {
    // A watcher whose host registered before this program heard of it sends no signal for it.
    QDBusMessage ask = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    ask << watcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<QDBusVariant> reply = *done;
        done->deleteLater();
        if (reply.isValid() && reply.value().variant().toBool())
            appeared_();
    });
}

}  // namespace orvanta
