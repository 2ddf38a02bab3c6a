#include "input/posting/xtest_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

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
    std::vector<std::shared_ptr<SyntheticLedger>> ledgers, const char* displayName) {
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return std::unexpected(PostingError::noDisplay);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return std::unexpected(PostingError::noXTest);
    }
    return std::shared_ptr<XTestConnection>(new XTestConnection(display, std::move(ledgers)));
}

XTestConnection::XTestConnection(Display* display, std::vector<std::shared_ptr<SyntheticLedger>> ledgers)
    : display_(display), ledgers_(std::move(ledgers)) {}

XTestConnection::~XTestConnection() {
    // Keys left down would stay down on the server's XTest device after we are gone.
    std::lock_guard guard(mutex_);
    for (auto it = down_.rbegin(); it != down_.rend(); ++it)
        send(*it, false);
    down_.clear();
    XSync(display_, False);
    XCloseDisplay(display_);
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
    XTestFakeKeyEvent(display_, xKeycode, press ? True : False, CurrentTime);
}

void XTestConnection::flush() {
    XFlush(display_);
}

void XTestConnection::sync() {
    XSync(display_, False);
}

}  // namespace orvanta
