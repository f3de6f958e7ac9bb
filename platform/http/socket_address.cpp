/*
 * Asks the kernel which peer a socket descriptor is connected to and converts the answer, IPv4 or
 * IPv6, to a Qt address and a port in host byte order.
 */
#include "platform/http/socket_address.h"

#include <QNetworkInterface>

#include <netinet/in.h>
#include <sys/socket.h>

namespace platform::http::detail {

std::optional<SocketAddress> peerOf(int descriptor) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return std::nullopt;
    if (peer.ss_family == AF_INET) {
        const auto& four = reinterpret_cast<const sockaddr_in&>(peer);
        // QHostAddress takes an IPv4 number in host order, hence ntohl; the IPv6 constructor below
        // takes the sixteen bytes as they are.
        return SocketAddress{QHostAddress(ntohl(four.sin_addr.s_addr)), ntohs(four.sin_port)};
    }
    if (peer.ss_family != AF_INET6)
        return std::nullopt;
    const auto& six = reinterpret_cast<const sockaddr_in6&>(peer);
    SocketAddress address{QHostAddress(six.sin6_addr.s6_addr), ntohs(six.sin6_port)};
    // Zero means the address has no scope.
    if (six.sin6_scope_id)
        address.address.setScopeId(QNetworkInterface::interfaceNameFromIndex(int(six.sin6_scope_id)));
    return address;
}

} // namespace platform::http::detail
