#pragma once
#include <QString>
#include <optional>

class QScreen;

namespace orvanta {

// The X screens of the program's display as the toolkit's screens: where a second start made on another
// X screen of the same display wants what it opens.
namespace DisplayScreens {

// A display as DISPLAY names it, [host]:number[.screen].
struct Name {
    QString server;  // [host]:number
    int screen = 0;
    bool operator==(const Name&) const = default;
};
std::optional<Name> parse(const QString& display);

// One of the toolkit's screens on the X screen `display` names, when that is an X screen of the program's
// own display (`own`, as the program's DISPLAY names it); none for another server, or a name that names
// none.
QScreen* screenOf(const QString& display, const QString& own);
// Whether the screen is on another X screen than the program's own.
bool elsewhere(const QScreen* screen);

}  // namespace DisplayScreens
}  // namespace orvanta
