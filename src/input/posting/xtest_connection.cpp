#include "input/posting/xtest_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstring>

#include "system/ending/program_ending.h"

namespace orvanta {

std::string_view describe(PostingError error) {
    switch (error) {
        case PostingError::noDisplay:
            return "No X display is reachable, so keys cannot be typed.";
        case PostingError::noXTest:
            return "The X server does not offer the XTEST extension, so keys cannot be typed.";
    }
    return "Keys cannot be typed.";
}

std::expected<std::shared_ptr<XTestConnection>, PostingError> XTestConnection::open(
    std::shared_ptr<X11Connection> connection, std::vector<std::shared_ptr<SyntheticLedger>> ledgers) {
    if (!connection || !connection->isAlive())
        return std::unexpected(PostingError::noDisplay);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection->display(), &event, &error, &major, &minor))
        return std::unexpected(PostingError::noXTest);
    return std::shared_ptr<XTestConnection>(new XTestConnection(std::move(connection), std::move(ledgers)));
}

XTestConnection::XTestConnection(std::shared_ptr<X11Connection> connection,
                                 std::vector<std::shared_ptr<SyntheticLedger>> ledgers)
    : connection_(std::move(connection)), ledgers_(std::move(ledgers)) {}

XTestConnection::~XTestConnection() {
    // Keys left down would stay down on the server's XTest device after we are gone.
    std::lock_guard guard(mutex_);
    for (auto it = down_.rbegin(); it != down_.rend(); ++it)
        send(*it, false);
    down_.clear();
    {
        const PeerCall call(EndingPeer::xServer);
        XSync(display(), False);
    }
    connection_->afterRoundTrip();
}

void XTestConnection::press(uint8_t xKeycode) {
    down_.insert(xKeycode);
    send(xKeycode, true);
}

void XTestConnection::release(uint8_t xKeycode) {
    if (down_.erase(xKeycode) == 0)
        return;
    send(xKeycode, false);
}

void XTestConnection::send(uint8_t xKeycode, bool press) {
    const uint64_t now = monotonicNowNs();
    for (const auto& ledger : ledgers_)
        ledger->expect(xKeycode, press, now);
    XTestFakeKeyEvent(display(), xKeycode, press ? True : False, CurrentTime);
}

void XTestConnection::flush() {
    XFlush(display());
    // The posters' round trips before it may have queued events of the shared connection.
    connection_->afterRoundTrip();
}

void XTestConnection::sync() {
    const PeerCall call(EndingPeer::xServer);
    XSync(display(), False);
    connection_->afterRoundTrip();
}

bool XTestConnection::isKeyboardFree() {
    Display* display = connection_->display();
    // Only a grab of our own tells whether another client has one: ours is let go at once. The focused
    // window hears of it as a focus change of grab mode, which toolkits pass over.
    const int status =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess)
        XUngrabKeyboard(display, CurrentTime);
    connection_->afterRoundTrip();
    return status != AlreadyGrabbed && status != GrabFrozen;
}

XTestConnection::ServerHold::ServerHold(XTestConnection& connection) : connection_(connection) {
    XGrabServer(connection_.display());
}

XTestConnection::ServerHold::~ServerHold() {
    XUngrabServer(connection_.display());
}

std::set<uint8_t> XTestConnection::downOnXTestDevice() {
    Display* display = connection_->display();
    if (xtestDevice_ < 0) {
        xtestDevice_ = 0;
        int count = 0;
        if (XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count)) {
            for (int i = 0; i < count; ++i) {
                const char* name = devices[i].name ? devices[i].name : "";
                const std::size_t length = std::strlen(name);
                constexpr std::string_view suffix = "XTEST keyboard";
                if (devices[i].use == XISlaveKeyboard && length >= suffix.size() &&
                    std::string_view(name + length - suffix.size()) == suffix) {
                    xtestDevice_ = devices[i].deviceid;
                    break;
                }
            }
            XIFreeDeviceInfo(devices);
        }
    }
    std::set<uint8_t> down;
    if (xtestDevice_ <= 0)
        return down;
    XDevice* device = XOpenDevice(display, static_cast<XID>(xtestDevice_));
    if (device == nullptr)
        return down;
    if (XDeviceState* state = XQueryDeviceState(display, device)) {
        XInputClass* item = state->data;
        for (int i = 0; i < state->num_classes; ++i) {
            if (item->c_class == KeyClass) {
                const auto* keys = reinterpret_cast<XKeyState*>(item);
                for (int code = 0; code < keys->num_keys && code < 256; ++code)
                    if (keys->keys[code / 8] & (1 << (code % 8)))
                        down.insert(static_cast<uint8_t>(code));
            }
            item = reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(item) + item->length);
        }
        XFreeDeviceState(state);
    }
    XCloseDevice(display, device);
    connection_->afterRoundTrip();
    return down;
}

}  // namespace orvanta
