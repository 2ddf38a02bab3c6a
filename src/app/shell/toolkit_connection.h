#pragma once
#include <cstddef>

struct xcb_connection_t;

namespace orvanta {

// The toolkit's X connection, through which the program's own windows are drawn, shaped, stacked and
// asked about: every user reaches it here. None without an X display, and none once its server has gone
// away: a broken connection answers no request (no reply, a longest request of zero), and the program
// is ending by then (ProgramEnding).
xcb_connection_t* toolkitConnection();
// `connection` while it can carry requests; null for none or a broken one.
xcb_connection_t* usableConnection(xcb_connection_t* connection);
// How many bytes one request may carry after a header of `header` bytes; 0 on a broken connection.
std::size_t requestRoom(xcb_connection_t* connection, std::size_t header);

}  // namespace orvanta
