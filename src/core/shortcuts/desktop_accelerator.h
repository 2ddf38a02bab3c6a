#pragma once
#include <optional>
#include <string_view>

#include "core/combos/key_signature.h"

namespace orvanta {

// The written forms Linux desktops keep their global shortcuts in, read as key signatures: Super is
// command, Control control, Alt option, Shift shift. Keys are named by their key symbol, so a letter
// or a symbol gives its character (the layout decides which key types it) and a named key its key
// code. A key this board has no cap for (Print, the media keys) gives a signature with neither, which
// no layout can place.
namespace DesktopAccelerator {

// GTK's form, as GNOME's settings hold it: "<Super><Shift>Left", "<Primary>q", "<Alt>F4". Absent for
// an empty text, an unknown modifier or a missing key.
std::optional<KeySignature> gtk(std::string_view text);
// KDE's form: "Meta+Shift+Left", "Ctrl+Alt+T", "Alt+F4". Absent for "none", an empty text, an unknown
// modifier or a missing key.
std::optional<KeySignature> kde(std::string_view text);

}  // namespace DesktopAccelerator
}  // namespace orvanta
