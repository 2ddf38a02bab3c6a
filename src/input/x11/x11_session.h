#pragma once
#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/geometry/physical_standard.h"
#include "core/keys/key_id.h"
#include "input/x11/x11_handles.h"

namespace orvanta {

enum class X11Error : uint8_t {
    // No X display could be opened.
    noDisplay,
    // The session runs on Wayland; X clients there see only the keys sent to other X clients.
    waylandSession,
    // The X server lacks XInput 2.2, XTest or XKB.
    missingExtension,
};

// One sentence for the person.
std::string_view message(X11Error error);

// Whether global keys can be seen: an X display is reachable and has XInput 2.2, XTest and XKB, and
// the session is not a Wayland one. `displayName` null means $DISPLAY.
std::expected<void, X11Error> checkX11Session(const char* displayName = nullptr);

// Opens a connection and checks it as above.
std::expected<DisplayHandle, X11Error> openX11Session(const char* displayName = nullptr);

// The rules, model, layouts, variants and options the server's keymap was made from (the root
// window's _XKB_RULES_NAMES); empty texts when the server does not say.
struct XkbRulesNames {
    std::string rules;
    std::string model;
    std::string layout;   // comma-separated, one per group
    std::string variant;  // comma-separated, one per group
    std::string options;
    bool operator==(const XkbRulesNames&) const = default;

    std::string layoutAt(uint32_t group) const;
    std::string variantAt(uint32_t group) const;
};

XkbRulesNames readRulesNames(Display* display);
XkbRulesNames readRulesNames(xcb_connection_t* connection, uint32_t rootWindow);
// The names from the property's value: five NUL-terminated texts in a row, any of them missing.
XkbRulesNames rulesNamesFromProperty(std::string_view value);

// The modifier bits of the server's modifier map, per X keycode (0 for a key that sets none); nothing
// when the server does not answer. One round trip.
struct ModifierMap {
    std::array<uint16_t, 256> bitOf{};
    // The key's bit, or `fallback` when the key sets none or X never sees it.
    uint16_t bitOfKey(KeyID key, uint16_t fallback) const;
};
std::optional<ModifierMap> readModifierMap(xcb_connection_t* connection);

// The standard of the board the server's current group is typed on, decided from the server's keymap
// and that group's layout and variant names as physicalStandardFor says. The listener, the key
// poster and the layer tap all ask the server this way, so that a key they post or grab is the
// physical key the listener reports.
PhysicalStandard currentPhysicalStandard(xcb_connection_t* connection, uint32_t rootWindow);

}  // namespace orvanta
