#include "app/shell/x11_errors.h"

#include <QGuiApplication>

#include "core/log/log.h"
#include "input/x11/x11_handles.h"

// Last: Xlib's macros (Status, Bool) would break the toolkit's headers above.
#include <X11/Xlib.h>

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
    // The toolkit's handlers, set as it connected, would end the process from inside Xlib.
    auto* x11 = qGuiApp == nullptr ? nullptr : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr)
        surviveLostServer(x11->display());
}

}  // namespace orvanta
