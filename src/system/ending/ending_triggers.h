#pragma once

namespace orvanta {

// The endings that start inside libraries, turned into the program's ordinary end (ProgramEnding)
// before the library ends the process its own way: the toolkit's word that its X connection broke (it
// calls exit() right after), its fatal messages (abort() after), and an exception nothing caught
// (std::terminate). Installed once, after the application object is made; the ending's watch starts
// with them.
void installEndingTriggers();

}  // namespace orvanta
