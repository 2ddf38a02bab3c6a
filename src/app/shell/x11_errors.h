#pragma once

namespace orvanta {

// Xlib's own handler ends the process on any protocol error. Windows of other programs can vanish
// between an event and the request that reads them, so an error is logged and the request answers
// as failed instead. Installed once at launch, before the first X connection is used.
void installX11ErrorLogging();

}  // namespace orvanta
