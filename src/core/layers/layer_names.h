#pragma once
#include <string_view>

namespace orvanta {

// Plausibility checks of the identifiers a layer stores. They guard what files and links may name, not
// whether the named thing exists.
namespace LayerNames {

// An application's identifier (here the desktop-entry id, such as "org.gnome.TextEditor"): ASCII letters,
// digits, "-", "_" and ".", at most 255 bytes, not starting with "." and without "..".
bool isBundleID(std::string_view text);
// A symbol image's name: lower-case ASCII letters, digits and ".", at most 100 bytes, neither starting
// nor ending with ".".
bool isSymbolName(std::string_view text);

}  // namespace LayerNames
}  // namespace orvanta
