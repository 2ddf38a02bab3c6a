#pragma once

namespace orvanta {

// Xlib's own handler ends the process on any protocol error. Windows of other programs can vanish
// between an event and the request that reads them, so an error is logged and the request answers
// as failed instead. A lost server is not survived the same way: the program ends, but through its
// ordinary end (ProgramEnding), also for the toolkit's own connection. Installed once at launch, after
// the application object and before the first X connection is used.
void installX11ErrorLogging();

}  // namespace orvanta
