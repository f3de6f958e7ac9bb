#pragma once

#include <QHostAddress>

#include <optional>

namespace platform::http::detail {

struct SocketAddress {
    QHostAddress address;
    quint16 port = 0;
};

// The Internet address a socket descriptor is connected to, as Qt's own socket would give it (an IPv6
// scope as its interface's name); nullopt when it is not connected or not an Internet socket.
std::optional<SocketAddress> peerOf(int descriptor);

} // namespace platform::http::detail
