#pragma once
#include <memory>

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace orvanta {

struct DisplayCloser {
    void operator()(Display* display) const;
};
// An Xlib connection with one owner, closed when the owner lets it go.
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// Every Xlib connection the program opens for itself comes from here. When its server goes away, Xlib
// marks it broken (every later call on it returns at once, no reply read) and the program takes its
// ordinary end (ProgramEnding, as a lost display), where Xlib by itself would end the process on the
// spot, with the workers running and nothing written.
DisplayHandle openDisplay(const char* displayName);
// The same for a connection the toolkit opened, which it still owns.
void surviveLostServer(Display* display);

struct XcbDisconnector {
    void operator()(xcb_connection_t* connection) const;
};
// A bare xcb connection with one owner, for threads that need a connection of their own.
using XcbHandle = std::unique_ptr<xcb_connection_t, XcbDisconnector>;

}  // namespace orvanta
