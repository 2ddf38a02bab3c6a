#include "app/menus/host_menu_windows.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/shell/root_copies.h"
#include "app/shell/toolkit_connection.h"

namespace orvanta {

HostMenuWindows::HostMenuWindows(xcb_connection_t* connection, std::function<void()> closed,
                                 std::chrono::milliseconds bound)
    : connection_(connection), closed_(std::move(closed)) {
    bound_.setSingleShot(true);
    bound_.setInterval(bound);
    QObject::connect(&bound_, &QTimer::timeout, this, [this] {
        // The host showed nothing of it: nothing of it is open.
        if (watching_ && !seen_)
            close();
    });
    if (connection_ != nullptr) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        idBase_ = setup->resource_id_base;
        idMask_ = setup->resource_id_mask;
        for (auto it = xcb_setup_roots_iterator(setup); it.rem > 0; xcb_screen_next(&it))
            roots_.push_back(it.data->root);
        // The root's structure events it asks for while a menu shows bring other windows' moves too.
        RootCopies::keepFromToolkit();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

HostMenuWindows::~HostMenuWindows() {
    if (connection_ == nullptr)
        return;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (watching_)
        watchRoots(false);
}

void HostMenuWindows::asked() {
    // A host that asks again while its menu shows keeps it open until those windows go too.
    seen_ = !shown_.empty();
    if (!watching_)
        watchRoots(true);
    watching_ = connection_ != nullptr;
    bound_.start();
}

void HostMenuWindows::forget() {
    bound_.stop();
    shown_.clear();
    if (watching_)
        watchRoots(false);
    watching_ = false;
}

void HostMenuWindows::close() {
    forget();
    if (closed_)
        closed_();
}

bool HostMenuWindows::isOurs(std::uint32_t window) const {
    return (window & ~idMask_) == idBase_;
}

void HostMenuWindows::watchRoots(bool on) {
    xcb_connection_t* c = usableConnection(connection_);
    if (c == nullptr)
        return;
    if (on)
        watchedBefore_.assign(roots_.size(), false);
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, roots_[i]), nullptr), &std::free);
        if (!attributes)
            continue;
        std::uint32_t mask = attributes->your_event_mask;
        if (on) {
            watchedBefore_[i] = (mask & XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY) != 0;
            mask |= XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        } else if (i < watchedBefore_.size() && !watchedBefore_[i]) {
            mask &= ~std::uint32_t(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        }
        xcb_change_window_attributes(c, roots_[i], XCB_CW_EVENT_MASK, &mask);
    }
    // In force before the host's next request: the server takes the requests of two programs in any
    // order, but a reply comes only once it has carried out those sent before.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool HostMenuWindows::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!watching_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Only the root's own copies, never the toolkit's events of its windows.
    auto onRoot = [&](xcb_window_t parent) {
        return std::find(roots_.begin(), roots_.end(), parent) != roots_.end();
    };
    switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (onRoot(map->event) && map->override_redirect != 0 && !isOurs(map->window)) {
                shown_.insert(map->window);
                seen_ = true;
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
            if (onRoot(unmap->event) && shown_.erase(unmap->window) > 0 && shown_.empty())
                close();
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
            if (onRoot(destroy->event) && shown_.erase(destroy->window) > 0 && shown_.empty())
                close();
            break;
        }
        default:
            break;
    }
    return false;
}

}  // namespace orvanta
