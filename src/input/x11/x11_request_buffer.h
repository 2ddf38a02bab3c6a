#pragma once

typedef struct _XDisplay Display;

namespace orvanta {

// Whether Xlib holds requests it has not written to the server yet. Flushing them through Xlib also
// reads the socket, which is a system call wasted when nothing waits to be sent.
bool hasUnsentRequests(Display* display);

}  // namespace orvanta
