#include "app/shell/x11_caps_lock.h"

#include <X11/XKBlib.h>

#include "input/x11/x11_connection.h"

namespace orvanta {

bool x11CapsLockOn(const std::shared_ptr<X11Connection>& connection) {
    if (!connection || !connection->isAlive())
        return false;
    XkbStateRec state{};
    if (XkbGetState(connection->display(), XkbUseCoreKbd, &state) != Success)
        return false;
    // The reply may have brought events along that the socket no longer announces.
    connection->afterRoundTrip();
    return (state.locked_mods & LockMask) != 0;
}

}  // namespace orvanta
