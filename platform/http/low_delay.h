#pragma once

class QUrl;

namespace platform::http::detail {

// Turns Nagle's algorithm off (TCP_NODELAY) on this process's connections to the server at `url`: its port,
// and its address when the host is one. Qt's HTTP client opens its sockets in a thread of its own and has
// no switch for this; a request written in more than one piece then waits for the peer's delayed
// acknowledgement (some 40 ms) before its last piece goes. Connections to the same server are all the
// program's own and all better without the wait, so every one that matches is set.
void lowerDelayTowards(const QUrl& url);

} // namespace platform::http::detail
