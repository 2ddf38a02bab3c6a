#pragma once

namespace orvanta::AutomationBusNames {

// The method on the program's session-bus name through which the command-line tool hands it a link. It
// answers once the program has done what the link asks, with an error when it refused it (the sentence)
// or dropped it.
inline constexpr const char* objectPath = "/com/brindlewick/orvanta/Automation";
inline constexpr const char* interfaceName = "com.brindlewick.orvanta.Automation";
inline constexpr const char* perform = "Perform";
inline constexpr const char* droppedError = "com.brindlewick.orvanta.Automation.Dropped";
// The program read the command and would not do it; the message is the sentence that says why.
inline constexpr const char* refusedError = "com.brindlewick.orvanta.Automation.Refused";
// The command was not done because of a file (one that could not be written, or holds nothing to use);
// the message is the sentence.
inline constexpr const char* fileProblemError = "com.brindlewick.orvanta.Automation.FileProblem";

}  // namespace orvanta::AutomationBusNames
