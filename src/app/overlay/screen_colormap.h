#pragma once
#include <cstdint>

namespace orvanta {

// Every window of the program in the screen's own visual shares the screen's colormap.
//
// Qt gives its windows a colormap of its own. Tools that read the screen window by window, each with its
// colormap (xwd, and what is built like it), then compose a picture of their own once the program's
// windows have two colormaps: the panels' (the screen's, so that their shapes are honoured) and Qt's for
// the rest. In such a picture drop-down lists, menus and dialogs showed as black boxes although the
// server held their drawing. With one colormap there is nothing to compose: the picture is the screen.
namespace ScreenColormap {

// Gives the window the screen's colormap when it is in the screen's visual; windows with a visual of
// their own (alpha under a compositing manager) keep theirs.
void use(std::uint32_t window);

// From now on every window the program makes, and every one it has, takes the screen's colormap as soon
// as it exists on the server, before it is shown. Once per application; needs the X platform.
void followEveryWindow();

}  // namespace ScreenColormap
}  // namespace orvanta
