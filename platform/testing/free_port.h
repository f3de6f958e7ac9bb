#pragma once

#include <QHostAddress>
#include <QTcpServer>

namespace platform::testing {

// A loopback port nobody listens on at the moment (another program may take it before the caller does).
inline quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace platform::testing
