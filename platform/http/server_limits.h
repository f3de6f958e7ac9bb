#pragma once

#include <QtGlobal>

#include <chrono>

namespace platform::http {

// Limits of one HttpServer. The defaults suit a small business server on a local network: a browser's
// request fits easily, a misbehaving or hostile client cannot hold much memory or many sockets.
struct ServerLimits {
    // Request line plus all header fields; larger requests get 431.
    qint64 maxHeaderBytes = 16 * 1024;
    // Request body unless the route sets its own; larger bodies get 413.
    qint64 maxBodyBytes = 1024 * 1024;
    // From the first byte of a request until its header is complete (also covers a TLS handshake).
    std::chrono::milliseconds headerTimeout{10'000};
    // Longest pause while a body is arriving.
    std::chrono::milliseconds bodyTimeout{15'000};
    // A whole body must arrive within bodyTimeout plus its size at this rate, so a client trickling a
    // byte now and then cannot hold a connection for ever.
    qint64 minBodyBytesPerSecond = 16 * 1024;
    // How long a kept-alive connection may wait for its next request.
    std::chrono::milliseconds idleTimeout{5'000};
    // How long a client may leave a response unread before the connection is dropped.
    std::chrono::milliseconds writeTimeout{30'000};
    // Open connections overall and from one remote address; more are answered 503 and closed.
    int maxConnections = 512;
    int maxConnectionsPerAddress = 64;
    // Requests served on one connection before it is closed.
    int maxRequestsPerConnection = 10'000;
};

} // namespace platform::http
