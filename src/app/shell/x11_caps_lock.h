#pragma once
#include <memory>

namespace orvanta {

class X11Connection;

// The caps lock as the server's keyboard state has it locked now; false without a live connection.
bool x11CapsLockOn(const std::shared_ptr<X11Connection>& connection);

}  // namespace orvanta
