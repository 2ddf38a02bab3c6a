#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/faces/board_face.h"
#include "core/faces/cheatsheet_settings.h"
#include "core/faces/face_labels.h"
#include "core/keys/key_set.h"
#include "core/shortcuts/app_shortcuts.h"

namespace orvanta {

// The labels the board draws for a cheatsheet, tool-key or layer face, from the front application's
// merged shortcuts. Pure and stateless.
namespace FaceBuilder {

// The words of the face titles, as shown.
namespace Texts {
inline constexpr std::string_view fnShortcuts = " · fn shortcuts";
inline constexpr std::string_view noFnShortcutsIn = "No fn shortcuts in ";
inline constexpr std::string_view addSome = ". Add some with Edit Cheatsheet.";
inline constexpr std::string_view separator = " · ";
inline constexpr std::string_view shortcuts = " shortcuts";
inline constexpr std::string_view pinnedDoubleTap = " · pinned · double-tap ";
inline constexpr std::string_view toClose = " to close";
inline constexpr std::string_view reading = "Reading ";
inline constexpr std::string_view menus = " menus…";
inline constexpr std::string_view no = "No ";
inline constexpr std::string_view shortcutsIn = " shortcuts in ";
inline constexpr std::string_view fn = "fn";
// With no application in front (the window manager's own windows, the bare desktop) the set holds the
// desktop's shortcuts only, and no sheet can be edited for it.
inline constexpr std::string_view desktop = "Desktop";
inline constexpr std::string_view shortcutsOnTheDesktop = " shortcuts on the desktop.";
}  // namespace Texts

// None for the plain keys, and for a layer face when no layer face is given.
std::optional<FaceLabels> labels(const BoardFace& face, const AppShortcuts& shortcuts, const LayerFace* layer,
                                 const KeySet& held, const CheatsheetSettings& settings, bool isReadingMenus);

// The short name of a modifier set in titles: "fn" when it holds fn, then its keys, joined by "+"
// ("Ctrl+Shift", "fn+Super").
std::string setTitle(KeyModifiers modifiers);

}  // namespace FaceBuilder
}  // namespace orvanta
