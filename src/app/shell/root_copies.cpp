#include "app/shell/root_copies.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/shell/toolkit_connection.h"

namespace orvanta::RootCopies {
namespace {

class Keeper final : public QAbstractNativeEventFilter {
public:
    explicit Keeper(xcb_connection_t* c) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it))
            roots_.push_back(it.data->root);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CONFIGURE_NOTIFY)
            return false;
        const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
        // The root's own (the screen changed size) still reaches the toolkit.
        return std::ranges::find(roots_, configure->event) != roots_.end() &&
               configure->window != configure->event;
    }

private:
    std::vector<xcb_window_t> roots_;
};

}  // namespace

void keepFromToolkit() {
    static Keeper* installed = nullptr;
    xcb_connection_t* c = toolkitConnection();
    if (installed != nullptr || c == nullptr || QCoreApplication::instance() == nullptr)
        return;
    auto* keeper = new Keeper(c);
    installed = keeper;
    QCoreApplication::instance()->installNativeEventFilter(keeper);
    // Gone with the application, whose filters go with it; a later application gets one of its own.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [keeper] {
        delete keeper;
        installed = nullptr;
    });
}

}  // namespace orvanta::RootCopies
