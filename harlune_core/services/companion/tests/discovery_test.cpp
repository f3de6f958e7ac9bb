/*
 * Runs HostClient::discover over loopback UDP and checks what it finds, what it skips and how it
 * ends. Two tests use the fixture's server: one is searched by the client, the other is probed by
 * a bare socket that compares the raw reply. Two more use ScriptedHosts, which counts the probes
 * reaching it and answers with whatever datagrams the test has set. A search is a QCoro task that
 * runTask drives to its end, so a failure inside it comes out as an exception in the test.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/host_client.h"
#include "platform/async/cancel_source.h"
#include "platform/async/clock.h"
#include "platform/async/timeout_error.h"
#include "platform/testing/run_task.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

class HostDiscoveryTest : public HostServerFixture {
protected:
    // Aims a search at this test's own server: loopback, and whatever discovery port the server
    // reports.
    DiscoverOptions towardServer() const {
        DiscoverOptions options;
        options.target = QHostAddress::LocalHost;
        options.port = server->discoveryPort();
        return options;
    }
};

TEST_F(HostDiscoveryTest, TheClientFindsTheServer) {
    // Checked first, so that a server that never opened its discovery port is not mistaken for a
    // client that cannot find it.
    ASSERT_TRUE(server->isDiscoverable());
    const std::vector<FoundHost> found =
        platform::testing::runTask(HostClient::discover(towardServer()), 10s);
    ASSERT_EQ(found.size(), 1u);
    // Three rounds, three answers from one address: one host.
    EXPECT_EQ(found[0], (FoundHost{QStringLiteral("Front desk"), QStringLiteral("127.0.0.1"), int(port)}));
}

TEST_F(HostDiscoveryTest, OnlyTheExactProbeIsAnswered) {
    QUdpSocket asker;
    // Port 0 lets the system pick a free port. The socket must be bound before the first probe, as
    // replies come back to this address.
    ASSERT_TRUE(asker.bind(QHostAddress::LocalHost, 0));
    std::vector<QByteArray> answers;
    // Reads until the queue is empty: one readyRead can stand for several datagrams, and Qt does
    // not signal again while earlier ones are left unread.
    QObject::connect(&asker, &QUdpSocket::readyRead, [&] {
        while (asker.hasPendingDatagrams())
            answers.push_back(asker.receiveDatagram().data());
    });
    const QHostAddress host(QHostAddress::LocalHost);
    const quint16 discovery = server->discoveryPort();
    // Near misses of the probe: wrong case, a byte too many at either end, another version, a long
    // tail, bytes that are not UTF-8, and text shaped like an answer.
    const QByteArray ignored[] = {
        "",
        "harlune_discover_v1",
        "HARLUNE_DISCOVER_V1\n",
        " HARLUNE_DISCOVER_V1",
        "HARLUNE_DISCOVER_V2",
        "HARLUNE_DISCOVER_V1" + QByteArray(2000, 'x'),
        "HARLUNE_\xff\xfe_DISCOVER_V1",
        "{\"app\":\"Harlune\"}",
    };
    for (const QByteArray& garbage : ignored)
        asker.writeDatagram(garbage, host, discovery);
    // Answers come in order: had any garbage been answered, it would be here before the probe's answer.
    asker.writeDatagram("HARLUNE_DISCOVER_V1", host, discovery);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.empty(); }, 10'000));
    asker.writeDatagram("HARLUNE_DISCOVER_V1", host, discovery);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() >= 2; }, 10'000));
    // Two probes, two answers. Had an ignored datagram been answered as well, the count here would
    // be three or more.
    ASSERT_EQ(answers.size(), 2u);
    // Compares bytes, not parsed JSON, so key order and spacing are part of what is checked.
    for (const QByteArray& answer : answers)
        EXPECT_EQ(answer, QByteArray(R"({"app":"Harlune","name":"Front desk","port":)") +
                              QByteArray::number(port) + "}");
}

// Answers each probe with the given datagrams, from the given sockets in turn.
class ScriptedHosts {
public:
    ScriptedHosts() {
        _probe.bind(QHostAddress::LocalHost, 0);
        // The handler captures this, so the object has to stay where it was built.
        QObject::connect(&_probe, &QUdpSocket::readyRead, [this] {
            while (_probe.hasPendingDatagrams()) {
                const QNetworkDatagram probe = _probe.receiveDatagram();
                ++probes;
                // Runs before the answers are read, so the callback may replace the whole list for
                // the probe in hand. Doing so inside the loop below would invalidate its
                // iterators.
                if (onProbe)
                    onProbe();
                // Each reply leaves from its own socket, so the client sees that socket's address
                // as the sender, not the address it probed.
                for (const auto& [from, answer] : answers)
                    from->writeDatagram(answer, probe.senderAddress(), quint16(probe.senderPort()));
            }
        });
    }
    quint16 port() const { return _probe.localPort(); }

    int probes = 0;
    std::function<void()> onProbe;
    // The sockets are borrowed: the test must keep them alive for as long as probes can arrive.
    std::vector<std::pair<QUdpSocket*, QByteArray>> answers;

private:
    QUdpSocket _probe;
};

TEST_F(HostDiscoveryTest, TheClientKeepsOneHostPerAddressAndSkipsWhatIsNotAHost) {
    ScriptedHosts hosts;
    QUdpSocket first;
    QUdpSocket second;
    // The higher address answers first, so the expected order below is that of first arrival and
    // not a sorted one.
    ASSERT_TRUE(first.bind(QHostAddress(QStringLiteral("127.0.0.3")), 0));
    ASSERT_TRUE(second.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    int round = 0;
    // Each round: garbage and non-hosts, then a host from each address; the first answers a new name each
    // round.
    const auto script = [&] {
        ++round;
        // Of these, only the last two count as hosts. The port must be a JSON number other than
        // zero: the text "7420" is refused, while 7431.0 is taken as 7431. In round 2 the first
        // address ends with "Till 2", in round 3 with "Till 3".
        hosts.answers = {
            {&first, "not json"},
            {&first, R"({"app":"Other","name":"Printer","port":9100})"},
            {&first, R"({"app":"Harlune","name":"No port"})"},
            {&first, R"({"app":"Harlune","name":"Text port","port":"7420"})"},
            {&first, R"({"app":"Harlune","name":"Port zero","port":0})"},
            {&first, R"(["app","Harlune"])"},
            {&first, "{\"app\":\"Harlune\",\"name\":\"\xff\",\"port\":7420}"},
            {&first, QByteArray(R"({"app":"Harlune","name":"Till )") + QByteArray::number(round) +
                         R"(","port":7420})"},
            {&second, R"({"app":"Harlune","name":"Office","port":7431.0})"},
        };
    };
    hosts.onProbe = script;
    DiscoverOptions options;
    options.target = QHostAddress::LocalHost;
    options.port = hosts.port();
    const std::vector<FoundHost> found = platform::testing::runTask(HostClient::discover(options), 10s);
    EXPECT_EQ(hosts.probes, HostClient::discoverRounds);
    ASSERT_EQ(found.size(), 2u);
    // The last answer of an address replaces its earlier ones in their place.
    EXPECT_EQ(found[0], (FoundHost{QStringLiteral("Till 3"), QStringLiteral("127.0.0.3"), 7420}));
    EXPECT_EQ(found[1], (FoundHost{QStringLiteral("Office"), QStringLiteral("127.0.0.2"), 7431}));
}

// A search whose cancel fires ends at once with CancelledError and sends no more probes: its rounds wait
// on a clock that here never moves, so only the cancel can end it.
TEST_F(HostDiscoveryTest, ACancelledSearchEndsAtOnce) {
    const struct {
        const char* name;
        bool cancelledBefore;
        int probes;
    } cases[] = {
        {"cancelled before it starts", true, 0},
        {"cancelled while its first round waits", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHosts hosts;
        platform::ManualClock still;
        platform::CancelSource cancel;
        DiscoverOptions options;
        options.target = QHostAddress::LocalHost;
        options.port = hosts.port();
        // Clock and cancel source are passed as pointers, so both are declared before the search
        // and outlive it.
        options.clock = &still;
        options.cancel = &cancel;
        if (c.cancelledBefore)
            cancel.cancel();
        // A QCoro task starts running when it is called, not when it is awaited. The early cancel
        // therefore has to come before this line, and the late one waits for the first probe to
        // arrive.
        QCoro::Task<std::vector<FoundHost>> searching = HostClient::discover(options);
        if (!c.cancelledBefore) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return hosts.probes == 1; }, 10'000));
            cancel.cancel();
        }
        EXPECT_THROW(platform::testing::runTask(std::move(searching), 10s), platform::CancelledError);
        EXPECT_EQ(hosts.probes, c.probes);
    }
}

TEST_F(HostDiscoveryTest, ASearchThatCannotSendFindsNothing) {
    DiscoverOptions options;
    options.target = QHostAddress::LocalHost;
    // Nothing can be sent to port 0. The failed send has to end in an empty list, not in an
    // exception.
    options.port = 0;
    EXPECT_TRUE(platform::testing::runTask(HostClient::discover(options), 10s).empty());
}

} // namespace
} // namespace harlune::testing
