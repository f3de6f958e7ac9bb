#pragma once

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

#include <deque>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::testing {

namespace detail {

// The ports tests take theirs from, first to last.
struct PortSpan {
    int first = 0;
    int last = -1;
};

// Below the kernel's ephemeral range, from 20000 up: the kernel hands those out neither for port 0 nor
// to outgoing connections, so a port chosen there stays free until its test binds it. Above the range
// when there is no room below; empty when there is room on neither side.
inline PortSpan quietPorts() {
    int low = 32768;
    int high = 60999;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        bool lowRead = false;
        bool highRead = false;
        const int readLow = bounds.value(0).toInt(&lowRead);
        const int readHigh = bounds.value(1).toInt(&highRead);
        if (lowRead && highRead && readLow <= readHigh) {
            low = readLow;
            high = readHigh;
        }
    }
    constexpr int floor = 20000;
    constexpr int enough = 1000;
    if (low - floor >= enough)
        return {floor, low - 1};
    if (65535 - high >= enough)
        return {high + 1, 65535};
    return {};
}

// True when nothing holds the port for TCP or UDP, on loopback or on every IPv4 address. Each probe is
// closed before the next: a listener on loopback would itself block the one on every address.
inline bool portIsFree(quint16 port) {
    for (const QHostAddress& address :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::AnyIPv4)}) {
        if (!QTcpServer().listen(address, port))
            return false;
        if (!QUdpSocket().bind(address, port, QAbstractSocket::DontShareAddress))
            return false;
    }
    return true;
}

// The folder of the port leases this user's test programs share: one fixed place, whatever temporary folder
// a test gives itself.
inline QString leaseFolder() {
    static const QString folder = [] {
        const QString path = QStringLiteral("/tmp/brenvik-test-ports-%1").arg(::getuid());
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

} // namespace detail

// Takes the port for this program until it ends, or until it has taken many more: false when another
// program (or this one) holds it. A port found free may still be bound by another test program before the
// caller binds it, as they all choose from the same span at the same time; a lock file per port, held open,
// keeps them apart. Where no lock file can be made, the port counts as taken only by its probe.
inline bool leasePort(quint16 port) {
    // Enough for every port a test takes while it runs; the oldest lease goes when a program that runs many
    // tests in one process has taken more, long after it bound that port.
    constexpr std::size_t kept = 64;
    static std::deque<int> held;
    const QByteArray file = QFile::encodeName(detail::leaseFolder() + QStringLiteral("/%1").arg(port));
    const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    held.push_back(fd);
    if (held.size() > kept) {
        ::close(held.front());
        held.pop_front();
    }
    return true;
}

namespace detail {

// The first of `count` consecutive ports the kernel gave out as free; for machines with no quiet span.
inline quint16 kernelPortRange(int count) {
    for (;;) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 first = probe.serverPort();
        probe.close();
        bool allFree = first != 0 && first + count - 1 <= 65535;
        for (int offset = 0; allFree && offset < count; ++offset)
            allFree = portIsFree(quint16(first + offset));
        if (allFree)
            return first;
    }
}

} // namespace detail

// The first of `count` consecutive ports that nothing holds at the moment, for TCP or UDP, on loopback or
// every IPv4 address, leased to this program (leasePort). Chosen at random below the kernel's ephemeral
// range, so outgoing connections never take them and test programs running side by side rarely meet on one.
inline quint16 freePortRange(int count) {
    const detail::PortSpan span = detail::quietPorts();
    if (count >= 1 && span.last - span.first + 1 >= count) {
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const int first = QRandomGenerator::global()->bounded(span.first, span.last - count + 2);
            bool allFree = true;
            for (int offset = 0; allFree && offset < count; ++offset)
                allFree = detail::portIsFree(quint16(first + offset)) && leasePort(quint16(first + offset));
            if (allFree)
                return quint16(first);
        }
    }
    return detail::kernelPortRange(count);
}

// A port that nothing holds at the moment, as freePortRange chooses them.
inline quint16 freePort() {
    return freePortRange(1);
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
