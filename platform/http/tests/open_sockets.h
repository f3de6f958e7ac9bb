#pragma once

#include <QtGlobal>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace platform::http::testing {

// A TCP or UDP socket this process holds, with its ports (no peer port for a listening socket).
struct OpenSocket {
    int descriptor = -1;
    quint16 localPort = 0;
    std::optional<quint16> peerPort;
};

inline std::optional<quint16> portOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return std::nullopt;
}

// The Internet sockets open in this process, found among its descriptors: the server and the clients of a
// test share it, so a test can look at a connection from either end.
inline std::vector<OpenSocket> openSockets() {
    std::vector<OpenSocket> sockets;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return sockets;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const int descriptor = int(std::strtol(entry->d_name, &end, 10));
        if (*end != '\0' || descriptor == ::dirfd(folder))
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        const std::optional<quint16> local = portOf(address);
        if (!local)
            continue;
        OpenSocket socket{descriptor, *local, std::nullopt};
        length = sizeof address;
        if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            socket.peerPort = portOf(address);
        sockets.push_back(socket);
    }
    ::closedir(folder);
    return sockets;
}

} // namespace platform::http::testing
