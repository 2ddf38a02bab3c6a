#include "input/x11/x11_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace orvanta {
namespace {

bool envSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::string field(const std::string& list, uint32_t index) {
    std::size_t start = 0;
    for (uint32_t i = 0; i < index; ++i) {
        start = list.find(',', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return list.substr(start, list.find(',', start) - start);
}

std::expected<void, X11Error> checkExtensions(Display* display) {
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return std::unexpected(X11Error::missingExtension);
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2 || (major == 2 && minor < 2))
        return std::unexpected(X11Error::missingExtension);
    int testMajor = 0, testMinor = 0;
    if (!XTestQueryExtension(display, &event, &error, &testMajor, &testMinor))
        return std::unexpected(X11Error::missingExtension);
    int xkbMajor = XkbMajorVersion, xkbMinor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &xkbMajor, &xkbMinor))
        return std::unexpected(X11Error::missingExtension);
    // An X server inside a Wayland compositor only hears what is typed into X windows.
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error))
        return std::unexpected(X11Error::waylandSession);
    return {};
}

}  // namespace

std::string_view message(X11Error error) {
    switch (error) {
        case X11Error::noDisplay:
            return "No X display could be reached. Orvanta needs an X11 session.";
        case X11Error::waylandSession:
            return "This is a Wayland session. Orvanta needs an X11 session to see the keyboard.";
        case X11Error::missingExtension:
            return "The X server lacks XInput 2.2, XTest or XKB.";
    }
    return {};
}

std::expected<Display*, X11Error> openX11Session(const char* displayName) {
    if (displayName == nullptr && !envSet("DISPLAY"))
        return std::unexpected(envSet("WAYLAND_DISPLAY") ? X11Error::waylandSession : X11Error::noDisplay);
    Display* display = XOpenDisplay(displayName);
    if (display == nullptr)
        return std::unexpected(X11Error::noDisplay);
    if (auto checked = checkExtensions(display); !checked) {
        XCloseDisplay(display);
        return std::unexpected(checked.error());
    }
    return display;
}

std::expected<void, X11Error> checkX11Session(const char* displayName) {
    auto display = openX11Session(displayName);
    if (!display)
        return std::unexpected(display.error());
    XCloseDisplay(*display);
    return {};
}

std::string XkbRulesNames::layoutAt(uint32_t group) const {
    return field(layout, group);
}

std::string XkbRulesNames::variantAt(uint32_t group) const {
    return field(variant, group);
}

XkbRulesNames readRulesNames(Display* display) {
    XkbRulesNames names;
    const Atom atom = XInternAtom(display, "_XKB_RULES_NAMES", True);
    if (atom == None)
        return names;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, 1024, False, XA_STRING, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr)
        return names;
    // Five NUL-terminated strings in a row.
    std::vector<std::string> parts;
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t at = 0;
    while (at < count && parts.size() < 5) {
        const std::size_t length = strnlen(text + at, count - at);
        parts.emplace_back(text + at, length);
        at += length + 1;
    }
    XFree(data);
    parts.resize(5);
    names = {parts[0], parts[1], parts[2], parts[3], parts[4]};
    return names;
}

}  // namespace orvanta
