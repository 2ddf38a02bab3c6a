#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/brand.h"
#include "core/theme/theme_codec.h"

namespace orvanta {

// What a theme document is on disk: its names, its size limit and the name an exported theme is
// offered under.
namespace ThemeFile {

inline constexpr std::string_view fileExtension = ThemeCodec::fileExtension;
// Files of the former product are read and renamed, never written.
inline constexpr std::string_view formerExtension = LegacyNames::theme.fileExtension;
inline constexpr std::string_view typeIdentifier = Brand::theme.identifier;
inline constexpr std::size_t maxBytes = 1048576;
// The longest file name most Linux file systems take, in bytes.
inline constexpr std::size_t maxFileNameBytes = 255;

// "<id>.orvantatheme" and "<id>.fennicktheme".
std::string canonicalName(std::string_view id);
std::string formerName(std::string_view id);
// A name the folder load reads: not hidden, ending in a dot and one of the two extensions.
bool isThemeFileName(std::string_view name);

// The file name offered when a theme is exported: "/" and ":" become spaces, the name is cleaned and
// cut to 60 characters, leading dots and surrounding spaces go, "Theme" stands in for nothing, and
// the extension follows. The name is cut further on a character boundary when its bytes would make
// the whole file name longer than a file system takes.
std::string exportName(std::string_view themeName);

}  // namespace ThemeFile
}  // namespace orvanta
