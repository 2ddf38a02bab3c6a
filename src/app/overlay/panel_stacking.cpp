#include "app/overlay/panel_stacking.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/shell/toolkit_connection.h"

namespace orvanta::PanelStacking {

namespace {

xcb_connection_t* connection() {
    return toolkitConnection();
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool contains(const std::vector<std::uint32_t>& list, std::uint32_t window) {
    return std::find(list.begin(), list.end(), window) != list.end();
}

// Sees the root window's property changes, which the toolkit asks for on its connection anyway.
class RootEvents final : public QAbstractNativeEventFilter {
public:
    explicit RootEvents(xcb_connection_t* c)
        : wmCheck_(intern(c, "_NET_SUPPORTING_WM_CHECK")), stacking_(intern(c, "_NET_CLIENT_LIST_STACKING")) {
        for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
            roots_.push_back(it.data->root);
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
            // A window of ours put back on the root is one no window manager holds any more (the one
            // that held it has ended, and put its windows on top), or one it let go.
            const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
            if (contains(roots_, reparent->parent) && !contains(roots_, reparent->event)) {
                soon();
            }
            return false;
        }
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
            return false;
        }
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (!contains(roots_, notify->window)) {
            return false;
        }
        if (notify->atom == wmCheck_) {
            // A window manager that has just started takes the windows one by one, and some stack their
            // frames without listing them: look again while it settles.
            soon();
            for (int delay : {300, 1000, 3000}) {
                QTimer::singleShot(delay, qApp, [] { restore(); });
            }
        } else if (notify->atom == stacking_) {
            soon();
        }
        return false;
    }

private:
    // A burst of changes is looked at once, after the events that came with it.
    void soon() {
        if (pending_) {
            return;
        }
        pending_ = true;
        QTimer::singleShot(0, qApp, [this] {
            pending_ = false;
            restore();
        });
    }

    xcb_atom_t wmCheck_;
    xcb_atom_t stacking_;
    std::vector<std::uint32_t> roots_;
    bool pending_ = false;
};

struct State {
    std::vector<QWindow*> panels;
    std::unique_ptr<RootEvents> events;
    xcb_connection_t* connection = nullptr;
};

State& state() {
    static State held;
    return held;
}

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

std::vector<std::uint32_t> children(xcb_connection_t* c, xcb_window_t window,
                                    xcb_window_t* parent = nullptr) {
    auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) {
        return {};
    }
    if (parent != nullptr) {
        *parent = tree->parent;
    }
    const xcb_window_t* list = xcb_query_tree_children(tree.get());
    return std::vector<std::uint32_t>(list, list + xcb_query_tree_children_length(tree.get()));
}

}  // namespace

void enrol(QWindow& panel) {
    State& s = state();
    s.panels.push_back(&panel);
    xcb_connection_t* c = connection();
    if (c != nullptr && s.connection != c) {
        if (s.events) {
            QCoreApplication::instance()->removeNativeEventFilter(s.events.get());
        }
        s.connection = c;
        s.events = std::make_unique<RootEvents>(c);
        QCoreApplication::instance()->installNativeEventFilter(s.events.get());
        // Another application made later may come with a connection of its own.
        QObject::connect(qGuiApp, &QObject::destroyed, [] {
            State& gone = state();
            gone.events.reset();
            gone.connection = nullptr;
        });
    }
}

void leave(QWindow& panel) {
    std::erase(state().panels, &panel);
}

std::optional<Restack> restack(const std::vector<std::uint32_t>& stack,
                               const std::vector<std::uint32_t>& ours,
                               const std::vector<std::uint32_t>& panels,
                               const std::vector<std::uint32_t>& managed) {
    const auto lowest =
        std::find_if(stack.begin(), stack.end(), [&](std::uint32_t w) { return contains(panels, w); });
    if (lowest == stack.end()) {
        return std::nullopt;
    }
    const auto top = std::find_if(stack.rbegin(), std::make_reverse_iterator(lowest),
                                  [&](std::uint32_t w) { return contains(managed, w); });
    if (top == std::make_reverse_iterator(lowest)) {
        return std::nullopt;
    }
    Restack out{*top, {}};
    for (auto it = lowest; it != top.base() - 1; ++it) {
        if (contains(ours, *it)) {
            out.windows.push_back(*it);
        }
    }
    return out;
}

void restore() {
    State& s = state();
    xcb_connection_t* c = connection();
    if (c == nullptr || c != s.connection) {
        return;
    }
    std::vector<std::pair<QWindow*, xcb_window_t>> shown;
    for (QWindow* panel : s.panels) {
        if (panel->isVisible() && panel->handle() != nullptr) {
            shown.emplace_back(panel, xcb_window_t(panel->winId()));
        }
    }
    if (shown.empty()) {
        return;
    }
    xcb_window_t root = XCB_WINDOW_NONE;
    children(c, shown.front().second, &root);
    auto tops = children(c, root);
    if (root == XCB_WINDOW_NONE || tops.empty()) {
        return;
    }
    // A panel taken off screen or into another window is put back as it was: on the root, where the
    // toolkit placed it, and mapped.
    bool moved = false;
    for (const auto& [panel, window] : shown) {
        if (!contains(tops, window)) {
            const QPoint at = panel->position();
            xcb_reparent_window(c, window, root, int16_t(at.x()), int16_t(at.y()));
            moved = true;
        }
        auto attributes =
            owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
            xcb_map_window(c, window);
            moved = true;
        }
    }
    if (moved) {
        tops = children(c, root);
    }

    // The program's windows among the root's children that bypass the window manager (the panels, the
    // grip, menus), which keep their place among ours. Its other windows (the settings, the welcome) and
    // the frames a window manager put them in are covered as any program's are, while they are not in
    // front: they count among the managed windows below, also once no window manager holds them.
    std::vector<std::uint32_t> ours;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() == nullptr) {
            continue;
        }
        // A window in a frame is one the window manager holds.
        const xcb_window_t top = xcb_window_t(window->winId());
        if (!contains(tops, top)) {
            continue;
        }
        auto attributes =
            owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, top), nullptr));
        if (attributes && attributes->override_redirect != 0) {
            ours.push_back(std::uint32_t(top));
        }
    }
    std::vector<std::uint32_t> panels;
    for (const auto& entry : shown) {
        panels.push_back(entry.second);
    }
    // The other programs' windows the window manager placed, as far up as they matter: above a panel.
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    std::vector<std::uint32_t> others;
    bool abovePanel = false;
    for (std::uint32_t window : tops) {
        abovePanel = abovePanel || contains(panels, window);
        if (abovePanel && !contains(ours, window)) {
            others.push_back(window);
            asked.push_back(xcb_get_window_attributes(c, window));
        }
    }
    std::vector<std::uint32_t> managed;
    for (std::size_t i = 0; i < others.size(); ++i) {
        auto attributes = owned(xcb_get_window_attributes_reply(c, asked[i], nullptr));
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->override_redirect == 0) {
            managed.push_back(others[i]);
        }
    }
    if (const auto order = restack(tops, ours, panels, managed)) {
        std::uint32_t sibling = order->above;
        for (std::uint32_t window : order->windows) {
            const std::uint32_t values[] = {sibling, XCB_STACK_MODE_ABOVE};
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
            sibling = window;
        }
    }
    xcb_flush(c);
}

}  // namespace orvanta::PanelStacking
