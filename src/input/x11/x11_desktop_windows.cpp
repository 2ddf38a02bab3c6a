#include "input/x11/x11_desktop_windows.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace orvanta {

namespace {

// A reply freed with its owner; errors of a vanished window come back as no reply.
template <typename Reply>
struct Freed {
    Reply* reply = nullptr;
    explicit Freed(Reply* r) : reply(r) {}
    ~Freed() { std::free(reply); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

Freed<xcb_get_property_reply_t> property(xcb_connection_t* c, uint32_t window, uint32_t name, uint32_t type,
                                         uint32_t length) {
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, length), &error);
    std::free(error);
    return Freed<xcb_get_property_reply_t>(reply);
}

std::vector<uint32_t> values32(const xcb_get_property_reply_t* reply) {
    if (reply == nullptr || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    return std::vector<uint32_t>(data, data + std::max(count, 0));
}

// Events of another client's window are chosen checked: the window may be gone by now, and an
// unchecked error would reach Xlib's default handler, which ends the program.
void selectEvents(xcb_connection_t* c, uint32_t window, uint32_t mask) {
    std::free(
        xcb_request_check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask)));
}

}  // namespace

X11DesktopWindows::X11DesktopWindows(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    activeAtom_ = atom("_NET_ACTIVE_WINDOW");
    desktopAtom_ = atom("_NET_CURRENT_DESKTOP");
    connection_->selectRootPropertyChanges();
    connection_->add(*this);
}

X11DesktopWindows::~X11DesktopWindows() {
    if (watchedFrame_ != 0 && connection_->isAlive()) {
        selectEvents(connection_->xcb(), watchedFrame_, XCB_EVENT_MASK_NO_EVENT);
    }
    connection_->remove(*this);
}

uint32_t X11DesktopWindows::atom(const char* name) const {
    xcb_connection_t* c = connection_->xcb();
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), &error);
    std::free(error);
    const uint32_t value = reply != nullptr ? reply->atom : 0;
    std::free(reply);
    return value;
}

int X11DesktopWindows::observe(WorkspaceEvent event, std::function<void()> handler) {
    const int token = nextToken_++;
    observers_.emplace(token, std::make_pair(event, std::move(handler)));
    return token;
}

void X11DesktopWindows::removeObserver(int token) {
    observers_.erase(token);
}

void X11DesktopWindows::announce(WorkspaceEvent event) {
    // A handler may remove observers: hand out from a copy of the tokens.
    std::vector<int> tokens;
    for (const auto& [token, observer] : observers_) {
        if (observer.first == event) {
            tokens.push_back(token);
        }
    }
    for (int token : tokens) {
        if (auto found = observers_.find(token); found != observers_.end()) {
            auto handler = found->second.second;
            handler();
        }
    }
}

void X11DesktopWindows::watchActive() {
    if (!displays_) {
        return;
    }
    xcb_connection_t* c = connection_->xcb();
    const uint32_t root = connection_->rootWindow();
    const std::vector<uint32_t> active = windows(root, activeAtom_);
    uint32_t frame = active.empty() ? 0 : active.front();
    // A reparenting window manager moves its frame, not the client inside: walk up to the root's child.
    while (frame != 0 && frame != root) {
        xcb_generic_error_t* error = nullptr;
        Freed tree(xcb_query_tree_reply(c, xcb_query_tree(c, frame), &error));
        std::free(error);
        if (!tree) {
            frame = 0;
        } else if (tree->parent == root) {
            break;
        } else {
            frame = tree->parent;
        }
    }
    if (frame == root) {
        frame = 0;
    }
    if (frame != watchedFrame_) {
        if (watchedFrame_ != 0) {
            selectEvents(c, watchedFrame_, XCB_EVENT_MASK_NO_EVENT);
        }
        watchedFrame_ = frame;
        if (frame != 0) {
            selectEvents(c, frame, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        }
    }
    watchedDisplay_.reset();
    watchedDisplays_.clear();
    if (frame != 0) {
        watchedDisplays_ = displays_();
        watchedPrimary_ = primaryFrame_ ? primaryFrame_() : ScreenRect{};
        xcb_generic_error_t* error = nullptr;
        Freed geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), &error));
        std::free(error);
        if (geometry) {
            watchedDisplay_ = displayAt(geometry->x, geometry->y, geometry->width, geometry->height);
        }
    }
    connection_->afterRoundTrip();
}

std::optional<std::string> X11DesktopWindows::displayAt(int x, int y, int width, int height) const {
    const ScreenRect rect{double(x) - watchedPrimary_.x, double(y) - watchedPrimary_.y, double(width),
                          double(height)};
    return DisplayFollow::displayHolding(rect, watchedPrimary_.height, watchedDisplays_);
}

void X11DesktopWindows::handleEvent(XEvent& event) {
    if (watchedFrame_ != 0) {
        // A drag sends a stream of these: only a move onto another display is worth the follower's
        // look at the window list.
        if (event.type == ConfigureNotify && event.xconfigure.window == watchedFrame_) {
            const XConfigureEvent& moved = event.xconfigure;
            std::optional<std::string> display = displayAt(moved.x, moved.y, moved.width, moved.height);
            if (display && display != watchedDisplay_) {
                watchedDisplay_ = std::move(display);
                announce(WorkspaceEvent::applicationActivated);
            }
            return;
        }
        if (event.type == DestroyNotify && event.xdestroywindow.window == watchedFrame_) {
            watchedFrame_ = 0;
            watchedDisplay_.reset();
            return;
        }
        if (event.type == ReparentNotify && event.xreparent.window == watchedFrame_) {
            // The window manager framed the active window after it became active.
            watchActive();
            return;
        }
    }
    if (event.type != PropertyNotify || event.xproperty.window != connection_->rootWindow()) {
        return;
    }
    if (event.xproperty.atom == activeAtom_) {
        watchActive();
        announce(WorkspaceEvent::applicationActivated);
    } else if (event.xproperty.atom == desktopAtom_) {
        announce(WorkspaceEvent::activeSpaceChanged);
    }
}

std::vector<uint32_t> X11DesktopWindows::windows(uint32_t window, uint32_t name) const {
    return values32(property(connection_->xcb(), window, name, XCB_ATOM_WINDOW, 4096).reply);
}

std::optional<int32_t> X11DesktopWindows::activePID() const {
    xcb_connection_t* c = connection_->xcb();
    const std::vector<uint32_t> active = windows(connection_->rootWindow(), activeAtom_);
    std::optional<int32_t> pid;
    if (!active.empty() && active.front() != 0) {
        const auto reply = property(c, active.front(), atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1);
        const std::vector<uint32_t> values = values32(reply.reply);
        if (!values.empty() && values.front() != 0) {
            pid = static_cast<int32_t>(values.front());
        }
    }
    connection_->afterRoundTrip();
    return pid;
}

std::optional<WindowListEntry> X11DesktopWindows::entry(uint32_t window) const {
    xcb_connection_t* c = connection_->xcb();
    xcb_generic_error_t* error = nullptr;
    Freed attributes(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(std::exchange(error, nullptr));
    // Only what is on screen: windows on other workspaces and minimised ones are unmapped.
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
        return std::nullopt;
    }
    WindowListEntry entry;
    entry.layer = 0;
    const std::vector<uint32_t> types =
        values32(property(c, window, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32).reply);
    if (!types.empty()) {
        const uint32_t type = types.front();
        if (type == atom("_NET_WM_WINDOW_TYPE_DESKTOP")) {
            return std::nullopt;
        }
        if (type == atom("_NET_WM_WINDOW_TYPE_DOCK")) {
            entry.layer = 20;
        } else if (type != atom("_NET_WM_WINDOW_TYPE_NORMAL") && type != atom("_NET_WM_WINDOW_TYPE_DIALOG")) {
            entry.layer = 3;
        }
    }
    const std::vector<uint32_t> pid =
        values32(property(c, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1).reply);
    if (!pid.empty()) {
        entry.ownerPID = static_cast<int32_t>(pid.front());
    }
    Freed geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(std::exchange(error, nullptr));
    Freed position(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, connection_->rootWindow(), 0, 0), &error));
    std::free(std::exchange(error, nullptr));
    if (geometry && position) {
        entry.bounds = ScreenRect{double(position->dst_x), double(position->dst_y), double(geometry->width),
                                  double(geometry->height)};
    }
    return entry;
}

std::vector<WindowListEntry> X11DesktopWindows::windowList() const {
    const uint32_t root = connection_->rootWindow();
    // The stacking list runs bottom to top; the plain list in mapping order, which is the best guess
    // where a window manager keeps no stacking list.
    std::vector<uint32_t> clients = windows(root, atom("_NET_CLIENT_LIST_STACKING"));
    if (clients.empty()) {
        clients = windows(root, atom("_NET_CLIENT_LIST"));
    }
    std::vector<WindowListEntry> list;
    for (auto window = clients.rbegin(); window != clients.rend(); ++window) {
        if (auto found = entry(*window)) {
            list.push_back(std::move(*found));
        }
    }
    connection_->afterRoundTrip();
    return list;
}

bool X11DesktopWindows::activate(int32_t pid) const {
    xcb_connection_t* c = connection_->xcb();
    const uint32_t root = connection_->rootWindow();
    std::vector<uint32_t> clients = windows(root, atom("_NET_CLIENT_LIST_STACKING"));
    if (clients.empty()) {
        clients = windows(root, atom("_NET_CLIENT_LIST"));
    }
    std::optional<uint32_t> target;
    for (auto window = clients.rbegin(); window != clients.rend() && !target; ++window) {
        const std::vector<uint32_t> owner =
            values32(property(c, *window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1).reply);
        if (!owner.empty() && static_cast<int32_t>(owner.front()) == pid) {
            target = *window;
        }
    }
    connection_->afterRoundTrip();
    if (!target) {
        return false;
    }
    // Source 1: a request of an application, as the window manager's rules for focus stealing expect.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = *target;
    message.type = activeAtom_;
    message.data.data32[0] = 1;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    return true;
}

DisplayFollowSources X11DesktopWindows::followSources(std::function<std::vector<DisplayInfo>()> displays,
                                                      std::function<ScreenRect()> primaryFrame) {
    displays_ = displays;
    primaryFrame_ = primaryFrame;
    watchActive();
    return {
        [this] { return activePID(); },
        [this, primaryFrame](int32_t pid) -> std::optional<ScreenRect> {
            std::optional<ScreenRect> bounds = ActiveDisplayFollower::frontWindowBounds(pid, windowList());
            if (bounds && primaryFrame) {
                const ScreenRect primary = primaryFrame();
                bounds->x -= primary.x;
                bounds->y -= primary.y;
            }
            return bounds;
        },
        std::move(displays),
        [primaryFrame] { return primaryFrame ? primaryFrame().height : 0.0; },
    };
}

}  // namespace orvanta
