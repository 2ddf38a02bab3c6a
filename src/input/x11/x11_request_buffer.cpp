#include "input/x11/x11_request_buffer.h"

// Xlib's own view of the display, with its output buffer; its macros stay in this file.
#include <X11/Xlibint.h>

namespace orvanta {

bool hasUnsentRequests(Display* display) {
    return display->bufptr != display->buffer;
}

}  // namespace orvanta
