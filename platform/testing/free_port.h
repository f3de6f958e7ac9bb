#pragma once

#include <QHostAddress>
#include <QTcpServer>

#include <memory>
#include <vector>

namespace platform::testing {

// A loopback port nobody listens on at the moment (another program may take it before the caller does).
inline quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The first of `count` consecutive loopback ports that nobody listens on at the moment.
inline quint16 freePortRange(int count) {
    for (;;) {
        const quint16 first = freePort();
        bool allFree = first != 0 && first + count - 1 <= 65535;
        std::vector<std::unique_ptr<QTcpServer>> held;
        for (int offset = 1; allFree && offset < count; ++offset) {
            held.push_back(std::make_unique<QTcpServer>());
            allFree = held.back()->listen(QHostAddress::LocalHost, quint16(first + offset));
        }
        if (allFree)
            return first;
    }
}

} // namespace platform::testing
