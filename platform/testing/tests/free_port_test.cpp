/*
 * Checks the port chooser against the real kernel and real sockets: a port it hands out must lie
 * outside the ephemeral range, bind for both TCP and UDP, and stay leased to this program. A port
 * can be taken in two separate ways here: a socket bound to it, which portIsFree notices, or a
 * lock on its file in the lease folder, which leasePort respects. The last test starts a second
 * process, because a lease has to hold between programs and not just within one.
 */
#include "platform/process/end_with_application.h"
#include "platform/testing/free_port.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using platform::testing::freePort;
using platform::testing::freePortRange;

// The kernel's ephemeral range as this machine has it.
std::pair<int, int> ephemeralPorts() {
    // The file holds two numbers with a tab between and a newline after. simplified() turns that
    // into single spaces, so "32768\t60999\n" splits into exactly two fields.
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.open(QIODevice::ReadOnly))
        return {32768, 60999};
    const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
    return {bounds.value(0).toInt(), bounds.value(1).toInt()};
}

void expectUsable(quint16 port) {
    // Both bounds belong to the range, so a port equal to either fails. A port inside it could be
    // given to some outgoing connection before the test binds it.
    const auto [low, high] = ephemeralPorts();
    EXPECT_TRUE(port < low || port > high) << port << " is in " << low << ".." << high;
    QTcpServer tcp;
    EXPECT_TRUE(tcp.listen(QHostAddress::AnyIPv4, port)) << port;
    // TCP and UDP have separate port spaces, so one bind says nothing about the other. Both
    // sockets close on return, which leaves the port free for the caller.
    QUdpSocket udp;
    EXPECT_TRUE(udp.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress)) << port;
}

TEST(FreePort, ChoosesUsablePortsOutsideTheEphemeralRangeAndNotAlwaysTheSame) {
    // The set drops duplicates: twenty equal draws would leave a size of 1 and fail, while two
    // different ports are enough to pass.
    QSet<quint16> seen;
    for (int i = 0; i < 20; ++i) {
        const quint16 port = freePort();
        expectUsable(port);
        seen.insert(port);
    }
    // Programs running side by side would otherwise all try the same port.
    EXPECT_GT(seen.size(), 1);
}

TEST(FreePort, ARangeIsConsecutiveUsablePorts) {
    const quint16 first = freePortRange(4);
    for (int offset = 0; offset < 4; ++offset)
        expectUsable(quint16(first + offset));
}

TEST(FreePort, APortHeldInAnyWayIsNotFree) {
    struct HolderCase {
        const char* name;
        std::function<std::unique_ptr<QObject>(quint16)> hold;
    };
    // The outer call fixes the address and the inner one gets the port later, since the port is
    // chosen only inside the loop. A failed bind gives null, which stops the test instead of
    // passing for a held port.
    const auto tcp = [](QHostAddress address) {
        return [address](quint16 port) -> std::unique_ptr<QObject> {
            auto server = std::make_unique<QTcpServer>();
            return server->listen(address, port) ? std::move(server) : nullptr;
        };
    };
    const auto udp = [](QHostAddress address) {
        return [address](quint16 port) -> std::unique_ptr<QObject> {
            auto socket = std::make_unique<QUdpSocket>();
            return socket->bind(address, port) ? std::move(socket) : nullptr;
        };
    };
    const HolderCase cases[] = {
        {"TCP on loopback", tcp(QHostAddress(QHostAddress::LocalHost))},
        {"TCP on every IPv4 address", tcp(QHostAddress(QHostAddress::AnyIPv4))},
        {"TCP on every address, IPv6 and IPv4", tcp(QHostAddress(QHostAddress::Any))},
        // Loopback binds pass; only the probe on every address meets it.
        {"TCP on another address of this machine", tcp(QHostAddress(QStringLiteral("127.0.0.2")))},
        {"UDP on loopback", udp(QHostAddress(QHostAddress::LocalHost))},
        {"UDP on another address of this machine", udp(QHostAddress(QStringLiteral("127.0.0.2")))},
        {"UDP on every IPv4 address", udp(QHostAddress(QHostAddress::AnyIPv4))},
    };
    for (const HolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const quint16 port = freePort();
        // Checked before and after the bind, so the holder is what changes the answer. The holder
        // closes at the end of each round.
        ASSERT_TRUE(platform::testing::detail::portIsFree(port));
        const std::unique_ptr<QObject> holder = c.hold(port);
        ASSERT_TRUE(holder);
        EXPECT_FALSE(platform::testing::detail::portIsFree(port));
    }
}

TEST(FreePort, APortHandedOutStaysThisProgramsUntilItEnds) {
    const quint16 port = freePort();
    EXPECT_FALSE(platform::testing::leasePort(port)) << "handed out twice";
    const quint16 first = freePortRange(3);
    for (int offset = 0; offset < 3; ++offset)
        EXPECT_FALSE(platform::testing::leasePort(quint16(first + offset))) << offset;
}

TEST(FreePort, APortAnotherProgramHoldsIsNotHandedOutUntilThatProgramEnds) {
    // A port nothing binds yet, leased by another program: its lock file held by flock(1). Taken below the
    // span ports are handed out from, where no other test leases one (every port of the span has had a lock
    // file since some earlier run).
    const auto heldByNobody = [](quint16 candidate) {
        const QByteArray file = QFile::encodeName(platform::testing::detail::leaseFolder() +
                                                  QStringLiteral("/%1").arg(candidate));
        const int fd = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        // The lock belongs to this open file, so closing it gives the lock up again and the probe
        // leaves the port unleased. LOCK_NB reports a held lock at once instead of waiting.
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    };
    quint16 port = 0;
    // Walks down from just below the span and stops at the first match. If nothing fits down to
    // 10000, port stays 0 and the test stops there.
    for (quint16 candidate = quint16(platform::testing::detail::quietPorts().first - 1);
         candidate >= 10000 && !port; --candidate) {
        if (platform::testing::detail::portIsFree(candidate) && heldByNobody(candidate))
            port = candidate;
    }
    ASSERT_NE(port, 0);
    QProcess other;
    platform::endWithApplication(other);
    // The shell prints only once flock has the lock, so reading "held" proves the lease is in
    // place. cat then blocks on its input, which keeps the lock held for as long as the test
    // needs.
    other.start(QStringLiteral("flock"),
                {QStringLiteral("-n"),
                 platform::testing::detail::leaseFolder() + QStringLiteral("/%1").arg(port),
                 QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(other.waitForReadyRead(10'000)) << other.readAllStandardError().toStdString();
    EXPECT_EQ(other.readAllStandardOutput(), QByteArray("held\n"));
    EXPECT_FALSE(platform::testing::leasePort(port));
    // cat sees the end of its input and exits, and the lock goes with it. The wait must come
    // before the last lease, which would otherwise race with the exit.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(10'000));
    EXPECT_TRUE(platform::testing::leasePort(port));
}

} // namespace
