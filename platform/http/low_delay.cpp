/*
 * Finds the sockets that lead to one server by walking the process's own open descriptors, and
 * switches TCP_NODELAY on for each match. A descriptor must pass two filters: it is a stream
 * socket, and its peer has the URL's port and, where the host is a literal address, that address
 * too.
 */
#include "platform/http/low_delay.h"

#include "platform/http/socket_address.h"

#include <QUrl>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstdlib>
#include <optional>

namespace platform::http::detail {

namespace {

#ifdef Q_OS_LINUX
constexpr char kOpenDescriptors[] = "/proc/self/fd";
#else
constexpr char kOpenDescriptors[] = "/dev/fd";
#endif

bool isStream(int descriptor) {
    int type = 0;
    socklen_t length = sizeof type;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

} // namespace

void lowerDelayTowards(const QUrl& url) {
    const int port = url.port(url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80);
    QHostAddress host;
    // Fails for a host name, which is not resolved here; the port alone then selects the
    // connections.
    const bool byAddress = host.setAddress(url.host());
    DIR* folder = ::opendir(kOpenDescriptors);
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        char* end = nullptr;
        const int descriptor = int(std::strtol(entry->d_name, &end, 10));
        // Passes over "." and "..", which are no numbers, and the descriptor that this directory
        // listing itself holds open.
        if (*end != '\0' || end == entry->d_name || descriptor == ::dirfd(folder))
            continue;
        if (!isStream(descriptor))
            continue;
        const std::optional<SocketAddress> peer = peerOf(descriptor);
        if (!peer || peer->port != port || (byAddress && !peer->address.isEqual(host)))
            continue;
        const int on = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    ::closedir(folder);
}

} // namespace platform::http::detail
