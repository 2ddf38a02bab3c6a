#include "app/overlay/dock_windows.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/shell/root_copies.h"
#include "app/shell/toolkit_connection.h"
#include "core/log/log.h"

namespace orvanta::DockWindows {

namespace {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    auto reply =
        owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A property's 32-bit values; none when it is missing or of another format.
std::vector<std::uint32_t> values(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    auto reply = owned(xcb_get_property_reply(c, cookie, nullptr));
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
}

xcb_get_property_cookie_t askValues(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type) {
    return xcb_get_property(c, 0, window, name, type, 0, 4096);
}

struct DockAtoms {
    xcb_atom_t type = XCB_ATOM_NONE;
    xcb_atom_t dock = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
};

// An atom is the server's for as long as it runs: the three are asked together once, and asked again only
// while one of them does not exist yet (no program has named a dock, or no window manager lists its
// windows). Main thread only, as the toolkit's connection is.
const DockAtoms& dockAtoms(xcb_connection_t* c) {
    static xcb_connection_t* askedOn = nullptr;
    static DockAtoms atoms;
    if (askedOn == c && atoms.type != XCB_ATOM_NONE && atoms.dock != XCB_ATOM_NONE &&
        atoms.clientList != XCB_ATOM_NONE) {
        return atoms;
    }
    static constexpr std::array<const char*, 3> names{"_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK",
                                                      "_NET_CLIENT_LIST"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(c, 1, uint16_t(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, 3> found{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto reply = owned(xcb_intern_atom_reply(c, cookies[i], nullptr));
        found[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    atoms = {found[0], found[1], found[2]};
    askedOn = c;
    return atoms;
}

}  // namespace

std::vector<QRect> frames() {
    xcb_connection_t* c = toolkitConnection();
    if (c == nullptr) {
        return {};
    }
    const DockAtoms atoms = dockAtoms(c);
    if (atoms.type == XCB_ATOM_NONE || atoms.dock == XCB_ATOM_NONE) {
        // No program ever named a dock.
        return {};
    }
    const qreal ratio =
        QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    // Every request of a step goes out before the first reply is read, so that the scan costs three round
    // trips however many windows there are.
    struct Root {
        xcb_window_t root;
        xcb_get_property_cookie_t listed;
        xcb_query_tree_cookie_t tree;
        std::vector<std::uint32_t> windows;
    };
    std::vector<Root> roots;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
        const xcb_window_t root = it.data->root;
        // The windows the window manager lists, and the root's own children for a dock it does not
        // manage (or no window manager at all).
        roots.push_back(
            {root, askValues(c, root, atoms.clientList, XCB_ATOM_WINDOW), xcb_query_tree(c, root), {}});
    }
    struct Candidate {
        xcb_window_t root;
        xcb_window_t window;
        xcb_get_property_cookie_t types;
    };
    std::vector<Candidate> candidates;
    for (Root& root : roots) {
        root.windows = values(c, root.listed);
        if (auto tree = owned(xcb_query_tree_reply(c, root.tree, nullptr))) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            root.windows.insert(root.windows.end(), children,
                                children + xcb_query_tree_children_length(tree.get()));
        }
        std::sort(root.windows.begin(), root.windows.end());
        root.windows.erase(std::unique(root.windows.begin(), root.windows.end()), root.windows.end());
        for (std::uint32_t window : root.windows) {
            candidates.push_back({root.root, window, askValues(c, window, atoms.type, XCB_ATOM_ATOM)});
        }
    }
    struct Dock {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t at;
    };
    std::vector<Dock> docks;
    for (const Candidate& candidate : candidates) {
        const std::vector<std::uint32_t> types = values(c, candidate.types);
        if (std::find(types.begin(), types.end(), atoms.dock) == types.end()) {
            continue;
        }
        docks.push_back({xcb_get_window_attributes(c, candidate.window),
                         xcb_get_geometry(c, candidate.window),
                         xcb_translate_coordinates(c, candidate.window, candidate.root, 0, 0)});
    }
    std::vector<QRect> found;
    for (const Dock& dock : docks) {
        auto attributes = owned(xcb_get_window_attributes_reply(c, dock.attributes, nullptr));
        auto geometry = owned(xcb_get_geometry_reply(c, dock.geometry, nullptr));
        auto at = owned(xcb_translate_coordinates_reply(c, dock.at, nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE || !geometry || !at) {
            continue;
        }
        found.emplace_back(int(std::floor(at->dst_x / ratio)), int(std::floor(at->dst_y / ratio)),
                           int(std::ceil(geometry->width / ratio)), int(std::ceil(geometry->height / ratio)));
    }
    return found;
}

QRect clear(const QRect& screen, const QRect& available, const std::vector<QRect>& docks) {
    // Edges as coordinates past the last pixel, so that a band ends where the next begins.
    int left = available.left(), top = available.top();
    int right = available.left() + available.width(), bottom = available.top() + available.height();
    for (const QRect& dock : docks) {
        const QRect on = dock & screen;
        if (on.isEmpty()) {
            continue;
        }
        const int dockRight = on.left() + on.width(), dockBottom = on.top() + on.height();
        if (on.width() >= on.height()) {
            if (on.center().y() >= screen.center().y()) {
                bottom = std::min(bottom, on.top());
            } else {
                top = std::max(top, dockBottom);
            }
        } else if (on.center().x() >= screen.center().x()) {
            right = std::min(right, on.left());
        } else {
            left = std::max(left, dockRight);
        }
    }
    if (right <= left || bottom <= top) {
        // Docks that leave no room at all are not kept clear of.
        return available;
    }
    return QRect(left, top, right - left, bottom - top);
}

namespace {

xcb_connection_t* watchedConnection() {
    return toolkitConnection();
}

}  // namespace

std::optional<QRect> rootArea() {
    xcb_connection_t* c = watchedConnection();
    if (c == nullptr)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, screen->root), nullptr));
    if (!geometry)
        return std::nullopt;
    // The server counts device pixels; the toolkit's screens are scaled by one ratio on X11.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary != nullptr ? primary->devicePixelRatio() : 1.0;
    return QRect(0, 0, static_cast<int>(std::floor(geometry->width / ratio)),
                 static_cast<int>(std::floor(geometry->height / ratio)));
}

Watch::Watch(std::function<void()> changed) : changed_(std::move(changed)) {
    settle_.setSingleShot(true);
    settle_.setInterval(100);
    QObject::connect(&settle_, &QTimer::timeout, this, [this] { lookAgain(); });
    xcb_connection_t* c = watchedConnection();
    if (c == nullptr) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root_ = screen->root;
    clientList_ = intern(c, "_NET_CLIENT_LIST");
    // Added to what the toolkit already hears of the root window, whose copies of the moves the toolkit
    // is kept from, once this filter has seen them.
    RootCopies::keepFromToolkit();
    auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root_), nullptr));
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) |
                               XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                               XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    seen_ = frames();
    seenRoot_ = rootArea();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

Watch::~Watch() {
    if (root_ != 0 && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool Watch::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_window_t window = XCB_WINDOW_NONE;
    switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
            if (map->event != root_) {
                return false;
            }
            window = map->window;
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(message);
            if (unmap->event != root_) {
                return false;
            }
            window = unmap->window;
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(message);
            if (configure->event != root_) {
                return false;
            }
            // The root's own: the screen changed size, a change however it ends. The board may have been
            // placed for another size in between (the toolkit's screens tell it apart from this watch),
            // so a size that comes back to the one seen last is no reason to keep still.
            if (configure->window != root_) {
                window = configure->window;
            } else {
                rootConfigured_ = true;
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window != root_ || property->atom != clientList_) {
                return false;
            }
            break;
        }
        default:
            return false;
    }
    // The program's own windows come and go and move all the time; none is a dock.
    if (window != XCB_WINDOW_NONE) {
        for (const QWindow* own : QGuiApplication::allWindows()) {
            if (own->handle() != nullptr && own->winId() == window) {
                return false;
            }
        }
    }
    // A dock sliding in moves many times: looked at once the moves have paused for a moment.
    settle_.start();
    return false;
}

void Watch::lookAgain() {
    std::vector<QRect> now = frames();
    std::optional<QRect> root = rootArea();
    if (now == seen_ && root == seenRoot_ && !rootConfigured_) {
        return;
    }
    rootConfigured_ = false;
    seen_ = std::move(now);
    seenRoot_ = root;
    if (changed_) {
        changed_();
    }
    static const Logger log(LogCategory::app);
    log.debug("docks on screen: {}; the overlay took its places again", seen_.size());
}

}  // namespace orvanta::DockWindows
