#include "input/x11/x11_session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <xcb/xcb.h>
// The XKB protocol header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "input/x11/evdev_keys.h"
#include "input/xkb/xkb_layout.h"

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

std::expected<DisplayHandle, X11Error> openX11Session(const char* displayName) {
    if (displayName == nullptr && !envSet("DISPLAY"))
        return std::unexpected(envSet("WAYLAND_DISPLAY") ? X11Error::waylandSession : X11Error::noDisplay);
    DisplayHandle display = openDisplay(displayName);
    if (!display)
        return std::unexpected(X11Error::noDisplay);
    if (auto checked = checkExtensions(display.get()); !checked)
        return std::unexpected(checked.error());
    return display;
}

std::expected<void, X11Error> checkX11Session(const char* displayName) {
    auto display = openX11Session(displayName);
    if (!display)
        return std::unexpected(display.error());
    return {};
}

std::string XkbRulesNames::layoutAt(uint32_t group) const {
    return field(layout, group);
}

std::string XkbRulesNames::variantAt(uint32_t group) const {
    return field(variant, group);
}

XkbRulesNames readRulesNames(Display* display) {
    return readRulesNames(XGetXCBConnection(display), DefaultRootWindow(display));
}

XkbRulesNames readRulesNames(xcb_connection_t* connection, uint32_t rootWindow) {
    XkbRulesNames names;
    static constexpr std::string_view atomName = "_XKB_RULES_NAMES";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, atomName.size(), atomName.data()), nullptr);
    const xcb_atom_t rulesAtom = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    if (rulesAtom == XCB_ATOM_NONE)
        return names;
    xcb_get_property_reply_t* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, rootWindow, rulesAtom, XCB_ATOM_STRING, 0, 1024),
        nullptr);
    if (property == nullptr)
        return names;
    const char* text = static_cast<const char*>(xcb_get_property_value(property));
    const std::size_t count =
        property->format == 8 ? static_cast<std::size_t>(xcb_get_property_value_length(property)) : 0;
    names = rulesNamesFromProperty(std::string_view(text, count));
    std::free(property);
    return names;
}

uint16_t ModifierMap::bitOfKey(KeyID key, uint16_t fallback) const {
    const std::optional<uint8_t> keycode = xKeycodeForKeyID(key);
    return keycode && bitOf[*keycode] != 0 ? bitOf[*keycode] : fallback;
}

std::optional<ModifierMap> readModifierMap(xcb_connection_t* connection) {
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    ModifierMap map;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // The first modifier a key is listed under wins, as the server reports its state.
    for (int modifier = 7; modifier >= 0; --modifier)
        for (int i = 0; i < perModifier; ++i)
            if (const xcb_keycode_t code = codes[modifier * perModifier + i]; code != 0)
                map.bitOf[code] = static_cast<uint16_t>(1u << modifier);
    std::free(reply);
    return map;
}

XkbRulesNames rulesNamesFromProperty(std::string_view value) {
    // Five NUL-terminated strings in a row; the last NUL may be missing.
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at < value.size() && parts.size() < 5) {
        const std::size_t end = std::min(value.find('\0', at), value.size());
        parts.emplace_back(value.substr(at, end - at));
        at = end + 1;
    }
    parts.resize(5);
    return {parts[0], parts[1], parts[2], parts[3], parts[4]};
}

PhysicalStandard currentPhysicalStandard(xcb_connection_t* connection, uint32_t rootWindow) {
    const XkbRulesNames names = readRulesNames(connection, rootWindow);
    // xcb closes a connection that sends a request of an extension the server lacks.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (xkb == nullptr || !xkb->present ||
        !xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
                                     nullptr))
        return physicalStandardFor(nullptr, 0, names.layoutAt(0), names.variantAt(0));
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    xkb_keymap* keymap =
        context == nullptr || device < 0
            ? nullptr
            : xkb_x11_keymap_new_from_device(context, connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS);
    uint32_t group = 0;
    if (keymap != nullptr) {
        if (xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device)) {
            group = xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
            xkb_state_unref(state);
        }
    }
    const PhysicalStandard standard =
        physicalStandardFor(keymap, group, names.layoutAt(group), names.variantAt(group));
    if (keymap != nullptr)
        xkb_keymap_unref(keymap);
    if (context != nullptr)
        xkb_context_unref(context);
    return standard;
}

}  // namespace orvanta
