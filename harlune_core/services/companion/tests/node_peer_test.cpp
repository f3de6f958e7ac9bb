/*
 * A Node script using the ws package plays the phone against the fixture's server over a real
 * WebSocket. The paired peer is greeted, then rung and asked for consent, and both its printed
 * lines and the answers the server got back are checked. An unpaired peer must be turned away with
 * 401 and never show up among the live devices.
 */
#include "harlune_core/testing/host_server_fixture.h"

#include "harlune_core/services/companion/live_device.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/node_run.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace harlune::testing {
namespace {

const QString kPeers = platform::testing::sourcePath(QStringLiteral(COMPANION_PEERS));

// The answers are written through the caller's pointers, so rung and consent must outlive the
// task. Start it only once liveDevice() finds the device. Awaiting in this order works whichever
// answer comes first, as each task keeps its own result.
QCoro::Task<void> ringThenAsk(HostServer* server, qint64 deviceId, std::optional<RingAnswer>* rung,
                              std::optional<Json>* consent) {
    // Both go out before either is answered.
    auto ringing = server->ring(QStringLiteral("call-9"), QStringLiteral("Ana"), QStringLiteral("Main line"),
                                QStringLiteral("+15550100"));
    LiveDevice* live = server->liveDevice(deviceId);
    Json question{
        {"type", "approve"}, {"server", "Bookings"}, {"tool", "cancel_booking"}, {"args", Json::object()}};
    auto asking = live->ask(std::move(question));
    *rung = co_await std::move(ringing);
    *consent = co_await std::move(asking);
}

class NodePeerTest : public HostServerFixture {
protected:
    // A missing tool fails the test instead of skipping it, and a fatal failure here keeps the
    // test body from running.
    void SetUp() override {
        HostServerFixture::SetUp();
        if (platform::testing::nodeProgram().isEmpty())
            GTEST_FAIL() << "node is missing: run scripts/deps.sh";
        if (!QFileInfo::exists(kPeers + QStringLiteral("/node_modules/ws/package.json")))
            GTEST_FAIL() << "the ws package is missing: run scripts/deps.sh";
    }

    QString eventsUrl(const QString& token) const {
        return QStringLiteral("ws://127.0.0.1:%1/api/events?token=%2").arg(port).arg(token);
    }
};

TEST_F(NodePeerTest, ARealWebSocketClientIsGreetedRungAndAsked) {
    std::optional<RingAnswer> rung;
    std::optional<Json> consent;
    std::optional<QCoro::Task<void>> exchange;
    bool started = false;
    // Once the peer is live (and, a turn of the event loop later, greeted), ring it and ask it.
    server->addListener([&] {
        if (started || !server->liveDevice(deviceId))
            return;
        // Listeners hear of later changes too. The flag keeps it to one exchange, as a second
        // emplace would destroy the task still running.
        started = true;
        QMetaObject::invokeMethod(
            server.get(), [&] { exchange.emplace(ringThenAsk(server.get(), deviceId, &rung, &consent)); },
            Qt::QueuedConnection);
    });
    const platform::testing::NodeRun run = platform::testing::runNode(
        {QStringLiteral("events_peer.js"), eventsUrl(deviceToken), QStringLiteral("decline")}, kPeers);
    ASSERT_EQ(run.code, 0) << run.output.toStdString() << run.errors.toStdString();
    const QList<QByteArray> lines = run.output.trimmed().split('\n');
    ASSERT_GE(lines.size(), 4) << run.output.toStdString();
    EXPECT_EQ(lines[0], R"({"type":"hello","hostName":"Front desk"})");
    // The frames that were no JSON objects changed nothing: the answers after them counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rung && consent; }, 10'000));
    EXPECT_EQ(rung->action, QStringLiteral("decline"));
    EXPECT_EQ(rung->device, QStringLiteral("Till phone"));
    EXPECT_EQ(consent->value("ok", Json()), true);
    EXPECT_TRUE(run.output.contains(
        R"("type":"ring_end","callId":"call-9","answeredBy":"Till phone","action":"decline")"))
        << run.output.toStdString();
    // The script has ended by now, but the server learns of the closed socket through the event
    // loop, so the empty list has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->live().empty(); }, 10'000));
}

TEST_F(NodePeerTest, AnUnpairedClientIsRefusedBeforeTheUpgrade) {
    struct TokenCase {
        const char* name;
        QString token;
    };
    const TokenCase cases[] = {
        {"made up", QStringLiteral("x")},
        {"the engine's, which is no device's", server->engineToken()},
        {"none", QString()},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::testing::NodeRun run = platform::testing::runNode(
            {QStringLiteral("events_peer.js"), eventsUrl(c.token), QStringLiteral("me")}, kPeers);
        EXPECT_EQ(run.code, 0) << run.errors.toStdString();
        // The script exits with 0 after a refused handshake as well, so the refusal is read from
        // what it prints and not from the exit code.
        EXPECT_EQ(run.output.trimmed(), "refused 401");
        EXPECT_TRUE(server->live().empty());
    }
}

} // namespace
} // namespace harlune::testing
