#pragma once
#include <QString>
#include <string_view>

namespace orvanta {

// The longest name a menu item shows, in characters as a person counts them.
inline constexpr int kMenuTitleMaxCharacters = 80;

// A name from outside the program (an application, a theme, a profile) as a menu item's text: an
// ampersand stays an ampersand instead of marking a mnemonic, a tab cannot start a made-up shortcut
// column, line breaks and other control characters become spaces, and a very long name ends in "…".
QString menuTitle(std::string_view name);

}  // namespace orvanta
