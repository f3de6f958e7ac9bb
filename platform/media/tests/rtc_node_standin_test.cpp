#include "platform/media/tests/rtc_node_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/media_room_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <iostream>

namespace platform::rtc_testing {

namespace {

using testing::runTask;

const QString kRtcKey = QStringLiteral("harlune");
const QString kRtcSecret = QStringLiteral("rtc-node-test-secret");

// The real helper (LiveKit's Node client, installed by scripts/deps.sh) against the loopback media room.
// That room speaks JSON frames rather than LiveKit's signalling, so the client gets as far as the
// upgrade with its token and then fails to join.
class RtcNodeStandinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(nodeProgram().isEmpty()) << "Node.js is not installed";
        ASSERT_TRUE(QFileInfo::exists(platform::testing::sourcePath(
            QStringLiteral(RTC_HELPER_DIR "/node_modules/@livekit/rtc-node/package.json"))))
            << "the media helper is not installed: run scripts/deps.sh";
        ASSERT_TRUE(server.ready) << server.errors.constData();
        alongside = testing::childProcessCount();
    }

    RtcNodePlaces places() const {
        RtcNodePlaces out;
        out.node = nodeProgram();
        out.helperFolder = platform::testing::sourcePath(QStringLiteral(RTC_HELPER_DIR));
        out.connectTimeout = 20s;
        out.requestTimeout = 5s;
        return out;
    }

    // Joins and expects a connect failure within the time-out; gives its message.
    QString failedJoin(const QString& url, const QString& token) {
        auto client = makeRtcNodeMediaClient(places());
        auto room = client->makeRoom();
        QElapsedTimer took;
        took.start();
        QString message;
        try {
            runTask(room->connect(url, token), 30s);
            ADD_FAILURE() << "joined";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.kind(), MediaFailure::connect);
            message = error.message();
        }
        EXPECT_LT(took.elapsed(), 25'000);
        EXPECT_FALSE(room->isConnected());
        EXPECT_EQ(testing::childProcessCount(), alongside) << "the helper is gone once the join failed";
        room->dispose();
        return message;
    }

    testing::MediaRoomProcess server{platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)),
                                     kRtcKey, kRtcSecret};
    int alongside = 0;
};

// The stand-in takes its token from the query's "access_token" while this client presents it as a
// bearer header (and asks "/rtc/v1" and "/rtc/validate" too), so the stand-in turns it away before the
// upgrade; a stand-in that admits the header records the join, and the client fails on its JSON frames.
TEST_F(RtcNodeStandinTest, TheClientReachesTheRoomWithItsTokenThenFailsToJoin) {
    const QString message = failedJoin(server.url(), joinToken(kRtcKey, kRtcSecret, "person-1", "talk-1"));
    std::cout << "the real client's join ended with: " << message.toStdString() << '\n';
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(u"Connection refused")) << "the client reached the room's server";
    const Json room = server.room(QStringLiteral("talk-1"));
    if (room.is_object()) {
        const Json seen = server.participant(QStringLiteral("talk-1"), QStringLiteral("person-1"));
        ASSERT_TRUE(seen.is_object()) << dumpJson(room);
        EXPECT_EQ(seen.value("present", true), false) << "the failed client is not left in the room";
    }
}

// What the client sends the media server: a WebSocket upgrade of the signalling address carrying the join
// token; a server that refuses it leaves a connect failure with the server's answer.
TEST_F(RtcNodeStandinTest, TheClientPresentsItsTokenToTheSignallingAddress) {
    testing::HttpPeer peer;
    peer.otherwise(testing::HttpPeer::raw("invalid token", 401));
    const QString token = joinToken(kRtcKey, kRtcSecret, "person-1", "talk-1");
    const QString message = failedJoin(peer.url(), token);
    ASSERT_FALSE(peer.seen().empty());
    bool upgraded = false;
    for (const auto& request : peer.seen()) {
        EXPECT_TRUE(request.target.startsWith("/rtc")) << request.target.toStdString();
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toLatin1());
        upgraded = upgraded || request.header("Upgrade").toLower() == "websocket";
    }
    EXPECT_TRUE(upgraded);
    EXPECT_TRUE(message.contains(u"401") || message.contains(u"Unauthorized")) << message.toStdString();
}

TEST_F(RtcNodeStandinTest, ATokenTheRoomRefusesFailsToConnect) {
    const QString message =
        failedJoin(server.url(), joinToken(kRtcKey, QStringLiteral("wrong"), "person-1", "talk-1"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(server.room(QStringLiteral("talk-1")).is_null()) << "nobody joined";
}

TEST_F(RtcNodeStandinTest, AnAddressWhereNothingListensFailsToConnect) {
    const QString url = QStringLiteral("ws://127.0.0.1:%1").arg(testing::freePort());
    EXPECT_FALSE(failedJoin(url, joinToken(kRtcKey, kRtcSecret, "person-1", "talk-1")).isEmpty());
}

TEST_F(RtcNodeStandinTest, WithoutNodeTheJoinFailsToConnect) {
    RtcNodePlaces where = places();
    where.node = QDir::temp().filePath(QStringLiteral("no-such-node-program"));
    auto client = makeRtcNodeMediaClient(where);
    auto room = client->makeRoom();
    try {
        runTask(room->connect(server.url(), joinToken(kRtcKey, kRtcSecret, "person-1", "talk-1")));
        ADD_FAILURE() << "joined";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaFailure::connect);
        EXPECT_TRUE(error.message().startsWith(u"could not start the media helper"))
            << error.message().toStdString();
    }
    EXPECT_EQ(testing::childProcessCount(), alongside);
}

} // namespace

} // namespace platform::rtc_testing
