#pragma once

namespace orvanta::AutomationBusNames {

// The method on the program's session-bus name through which the command-line tool hands it a link. It
// answers once the program has taken the link, and with an error when it dropped it.
inline constexpr const char* objectPath = "/com/brindlewick/orvanta/Automation";
inline constexpr const char* interfaceName = "com.brindlewick.orvanta.Automation";
inline constexpr const char* perform = "Perform";
inline constexpr const char* droppedError = "com.brindlewick.orvanta.Automation.Dropped";

}  // namespace orvanta::AutomationBusNames
