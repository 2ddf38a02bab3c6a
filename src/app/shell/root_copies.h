#pragma once

namespace orvanta::RootCopies {

// Watchers that add the root window's structure events to the toolkit's connection (to see other
// programs' windows come, go and move) call this before they install their own native event filter.
// On every window's move that reaches it through the root, the toolkit reads its screens again from the
// server, round trips and all, on the thread that paints the overlay; a move of another window says
// nothing of the screens. So the root's copies of other windows' configure events end with the filter
// installed here, first and so run last: every watcher's filter installed after it has seen them by
// then. The root's own configure (the screen's size) still reaches the toolkit; and since the toolkit
// reads the screens again only on such a copy, the first copy after RandR's events tell that the outputs
// changed is let through, one being brought by a window of the filter's own; only for a change not told
// before, since the server tells its last change again each time the screens are read. Safe to call any
// number of times.
void keepFromToolkit();

}  // namespace orvanta::RootCopies
