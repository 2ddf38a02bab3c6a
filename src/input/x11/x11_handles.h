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

struct XcbDisconnector {
    void operator()(xcb_connection_t* connection) const;
};
// A bare xcb connection with one owner, for threads that need a connection of their own.
using XcbHandle = std::unique_ptr<xcb_connection_t, XcbDisconnector>;

}  // namespace orvanta
