#pragma once

#include <QFile>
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

// True once a socket of this machine is bound to the port (listening, for TCP). Programs such as sipp say
// nothing when their output is not a terminal, so the kernel's socket tables tell when they are ready.
inline bool portBound(quint16 port, bool tcp) {
    QFile table(tcp ? QStringLiteral("/proc/net/tcp") : QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0') + " ";
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && (fields[1] + ' ').endsWith(local) && (!tcp || fields[3] == "0A"))
            return true;
    }
    return false;
}

} // namespace platform::testing
