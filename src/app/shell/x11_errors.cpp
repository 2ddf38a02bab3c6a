#include "app/shell/x11_errors.h"

#include <X11/Xlib.h>

#include "core/log/log.h"

namespace orvanta {

namespace {

int logError(Display*, XErrorEvent* error) {
    static const Logger log(LogCategory::app);
    log.debug("X request {}.{} failed with error {}", static_cast<int>(error->request_code),
              static_cast<int>(error->minor_code), static_cast<int>(error->error_code));
    return 0;
}

}  // namespace

void installX11ErrorLogging() {
    XSetErrorHandler(logError);
}

}  // namespace orvanta
