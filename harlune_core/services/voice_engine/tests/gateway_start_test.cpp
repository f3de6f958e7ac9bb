/*
 * Drives the real gateway program through the engine: shared starts, stops, taken control ports
 * and rebuilds. SetUp builds the program and replaces the ports before a test starts it; start()
 * then waits for the client and notes the child process in launched. Most checks compare pointers,
 * since the same client or process object means nothing was restarted. What the process was really
 * given is read from its environment in /proc, so these tests need Linux.
 */
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_core/services/voice_engine/go_sources.h"
#include "harlune_core/services/voice_engine/tests/go_fixture.h"
#include "platform/testing/free_port.h"

#include <QRegularExpression>
#include <QTcpServer>

namespace harlune::testing {
namespace {

using namespace std::chrono_literals;

// The gateway as it ships, built once per test into the data folder (Go's cache keeps that quick), on free
// loopback ports and with a STUN server that is not there, so nothing leaves this computer.
class GatewayStartTest : public GoProgramsTest {
protected:
    void SetUp() override {
        // buildError turns a failed build into its message, so an empty string means success. A
        // failed ASSERT in SetUp keeps the test body from running against a program that is not
        // there.
        ASSERT_EQ(buildError(engine.ensureGatewayBuilt(gatewaySources())), QString());
        PhonePorts ports;
        ports.sipService = platform::testing::freePort();
        ports.gatewaySip = platform::testing::freePort();
        ports.gatewayInternal = platform::testing::freePort();
        engine.setPhonePorts(ports);
        engine.setStunServer(QStringLiteral("127.0.0.1"));
        realGap = 50ms;
    }

    std::shared_ptr<SipGatewayClient> start() {
        auto client = platform::testing::runTask(engine.startGateway(), 60s);
        // Looked up whether or not a client came back, so a process the engine still holds after a
        // failed start is recorded too.
        if (auto child = engine.process(EnginePart::gateway))
            launched.push_back(child);
        return client;
    }

    // The gateway's environment as the process got it, read from /proc.
    QMap<QByteArray, QByteArray> processEnvironment() const {
        QMap<QByteArray, QByteArray> env;
        const auto child = engine.process(EnginePart::gateway);
        if (!child)
            return env;
        // The file holds NAME=value entries that each end in a zero byte. The split therefore
        // leaves an empty last piece, which the test for "=" drops.
        for (const QByteArray& entry :
             fileBytes(QStringLiteral("/proc/%1/environ").arg(child->pid())).split('\0')) {
            // The first "=" ends the name; later ones belong to the value, as in
            // "HL_SIPGW_X=ab==", which gives "ab==".
            const qsizetype equals = entry.indexOf('=');
            if (entry.startsWith("HL_SIPGW_") && equals > 0)
                env.insert(entry.left(equals), entry.mid(equals + 1));
        }
        return env;
    }

    static quint16 portOf(const SipGatewayClient& client) { return quint16(QUrl(client.baseUrl()).port()); }
};

TEST_F(GatewayStartTest, TwoStartsShareOneGatewayAndItsClient) {
    // QCoro tasks begin to run when they are created, so the second start comes in before the
    // first is awaited. The lambda has a name because a coroutine reads its captures through the
    // lambda object, which must outlive the task.
    auto both = [this]()
        -> QCoro::Task<std::pair<std::shared_ptr<SipGatewayClient>, std::shared_ptr<SipGatewayClient>>> {
        auto first = engine.startGateway();
        auto second = engine.startGateway();
        auto a = co_await std::move(first);
        auto b = co_await std::move(second);
        co_return std::make_pair(a, b);
    };
    const auto [a, b] = platform::testing::runTask(both(), 60s);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    ASSERT_EQ(engine.state(EnginePart::gateway), PartState::running);
    const auto child = engine.process(EnginePart::gateway);
    ASSERT_TRUE(child);
    // This start did not go through start(), so the process has to be recorded by hand.
    launched.push_back(child);

    // Once it runs, another start hands out the same client and launches nothing.
    EXPECT_EQ(start(), a);
    EXPECT_EQ(engine.process(EnginePart::gateway), child);
    EXPECT_TRUE(platform::testing::runTask(a->healthy()));

    const QMap<QByteArray, QByteArray> env = processEnvironment();
    EXPECT_EQ(env.value("HL_SIPGW_CONTROL_LISTEN"), QStringLiteral("127.0.0.1:%1").arg(portOf(*a)).toUtf8());
    static const QRegularExpression hex48(QStringLiteral("^[0-9a-f]{48}$"));
    EXPECT_TRUE(hex48.match(QString::fromUtf8(env.value("HL_SIPGW_CONTROL_TOKEN"))).hasMatch());
    EXPECT_EQ(env.value("HL_SIPGW_SIP_TLS"), QByteArray());
    EXPECT_EQ(env.value("HL_SIPGW_STORE_FILE"), engine.gatewayStoreFile().toUtf8());
    // value() returns an empty array for a missing name as well, so the count is what shows that
    // every variable was passed, including one without a value.
    EXPECT_EQ(env.size(), 15);
}

TEST_F(GatewayStartTest, StoppingClosesTheClientAndTheNextStartHasANewOne) {
    auto first = start();
    ASSERT_TRUE(first);
    // The token has to be read before the stop, since processEnvironment finds no process
    // afterwards.
    const QByteArray firstToken = processEnvironment().value("HL_SIPGW_CONTROL_TOKEN");
    // Holding the pointer lets the test ask the old process whether it still runs after the engine
    // has let go of it.
    const auto firstProcess = engine.process(EnginePart::gateway);
    ASSERT_TRUE(firstProcess);
    platform::testing::runTask(engine.stopGateway());
    EXPECT_FALSE(firstProcess->running()) << "the old gateway has let go of its ports";
    EXPECT_TRUE(first->isClosed());
    EXPECT_FALSE(engine.gateway());
    EXPECT_FALSE(engine.process(EnginePart::gateway));
    EXPECT_EQ(engine.state(EnginePart::gateway), PartState::stopped);

    auto second = start();
    ASSERT_TRUE(second);
    // first is still held here, so the new client cannot get the old one's address and pass for
    // it, or the other way round.
    EXPECT_NE(second, first);
    // A failing EXPECT_NE would print both tokens; comparing inside EXPECT_FALSE prints neither.
    EXPECT_FALSE(processEnvironment().value("HL_SIPGW_CONTROL_TOKEN") == firstToken)
        << "a new token each start";
    // Unlike stopGateway, this call is not awaited: the client has to be closed by the time it
    // returns.
    engine.stop();
    EXPECT_TRUE(second->isClosed()) << "stopping the stack closes the client";
}

TEST_F(GatewayStartTest, AControlPortTakenBeforeTheGatewayBindsItCostsATry) {
    // The listening socket keeps its port for the whole test, so the gateway cannot bind it.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    int picks = 0;
    // The first pick is the held port and later ones are free, so a count of 2 means one lost try
    // and one good one.
    engine.setControlPortPicker(
        [&] { return ++picks == 1 ? holder.serverPort() : platform::testing::freePort(); });
    auto client = start();
    ASSERT_TRUE(client);
    EXPECT_EQ(picks, 2);
    EXPECT_NE(portOf(*client), holder.serverPort());
    EXPECT_TRUE(
        logHas(QStringLiteral("[gateway] port %1 is in use by another program.").arg(holder.serverPort())));
}

TEST_F(GatewayStartTest, ThreeTakenPortsEndTheStartWithoutAGateway) {
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    int picks = 0;
    // No pick is ever free, so the start ends by its own limit of three tries and marks the part
    // as failed.
    engine.setControlPortPicker([&] {
        ++picks;
        return holder.serverPort();
    });
    EXPECT_FALSE(start());
    EXPECT_EQ(picks, 3);
    EXPECT_EQ(engine.state(EnginePart::gateway), PartState::failed);
    EXPECT_FALSE(engine.gateway());
}

TEST_F(GatewayStartTest, AnUnbuiltGatewayDoesNotStart) {
    QFile::remove(engine.gatewayProgram());
    EXPECT_FALSE(start());
    EXPECT_FALSE(engine.process(EnginePart::gateway));
}

TEST_F(GatewayStartTest, UnchangedSourcesSkipTheBuildAndChangedOnesStopTheGatewayFirst) {
    ASSERT_TRUE(start());
    const auto running = engine.process(EnginePart::gateway);
    // Later counts are compared with this one, so the build made in SetUp does not disturb them.
    const qsizetype builds = engine.log().filter(QStringLiteral("Building the phone gateway")).size();

    platform::testing::runTask(engine.ensureGatewayBuilt(gatewaySources()), 240s);
    EXPECT_EQ(engine.log().filter(QStringLiteral("Building the phone gateway")).size(), builds);
    EXPECT_EQ(engine.process(EnginePart::gateway), running);
    EXPECT_EQ(engine.state(EnginePart::gateway), PartState::running);

    QMap<QString, QString> changed = gatewaySources();
    // The added file declares nothing but its package, which still changes the fingerprint and so
    // forces a build.
    changed.insert(QStringLiteral("cmd/sipgw/zz_changed.go"), QStringLiteral("package main\n"));
    bool stoppedFirst = false;
    // Looks at each change until it has seen the gateway stopped while the log still lacks the new
    // build line. Had the build been announced first, the count would already be builds + 1 and
    // the flag would stay false.
    const auto watch = QObject::connect(&engine, &platform::Notifier::changed, [&] {
        if (!stoppedFirst && engine.state(EnginePart::gateway) == PartState::stopped)
            stoppedFirst = engine.log().filter(QStringLiteral("Building the phone gateway")).size() == builds;
    });
    platform::testing::runTask(engine.ensureGatewayBuilt(changed), 240s);
    // The lambda refers to locals of this test, while the engine belongs to the fixture and
    // outlives them.
    QObject::disconnect(watch);
    EXPECT_TRUE(stoppedFirst) << "the running gateway is stopped before the build";
    EXPECT_EQ(engine.log().filter(QStringLiteral("Building the phone gateway")).size(), builds + 1);
    // A rebuild leaves the gateway stopped; starting it again is up to the caller.
    EXPECT_FALSE(engine.process(EnginePart::gateway));
    EXPECT_EQ(engine.state(EnginePart::gateway), PartState::stopped);
    EXPECT_FALSE(engine.gatewayNeedsBuild(sourcesFingerprint(changed)));
}

} // namespace
} // namespace harlune::testing
