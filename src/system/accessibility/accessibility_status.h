#pragma once
#include <filesystem>

struct _GDBusConnection;

namespace orvanta {

// The accessibility bus's IsEnabled status, which tells toolkits that build their trees only for an
// assistive program (Qt, GTK 4, and Chromium as it starts) that one listens. The bus's launcher keeps it in
// the desktop's setting (toolkit-accessibility), which outlives the launcher and the program and makes
// every application started later build its trees, wanted or not. So the program turns it on only where it
// finds it off, notes that in a file of its support folder before it does, and turns it off again when the
// last of its links to the bus lets go. A run that ended without putting it back (a crash) left the note:
// the next run takes the status over as its own, and puts it back as it ends.
namespace AccessibilityStatus {
// Turns the status on through the launcher of this session bus, where it is off; each holder (a link)
// counts once, however often it asks (again on each new launcher).
void hold(_GDBusConnection* session, const void* holder);
// The holder lets go; the last one puts back the status the program turned on, unless a screen reader
// runs now, which needs it.
void release(_GDBusConnection* session, const void* holder);
// The note that the program turned the status on.
std::filesystem::path notePath();
}  // namespace AccessibilityStatus

}  // namespace orvanta
