#include "tools/standins/media_room/tests/media_room_fixture.h"

#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>

namespace standin::testing {
namespace {

using platform::MediaError;
using platform::MediaFailure;
using platform::ParticipantKind;
using platform::testing::runTask;

// What connect() threw; fails the test when it joined.
MediaError connectFailure(platform::MediaRoom& room, const QString& url, const QString& token) {
    // The 10 s limit is longer than the 2 s connect time-out of the fixture's client, so the
    // client's own error comes first and not that of the runner.
    try {
        runTask(room.connect(url, token), 10s);
    } catch (const MediaError& error) {
        return error;
    }
    // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
    // and an error with an empty message is returned to let the caller go on.
    ADD_FAILURE() << "joined with " << token.toStdString();
    return MediaError(QString());
}

TEST_F(MediaRoomTest, JoinsTheTokensRoomAndSeesWhoIsThere) {
    // The agent is put in before both clients join, so the last one to join finds two participants
    // already there and needs no waiting for the list.
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1", {{"lk.agent.state", "initializing"}}));
    // The token says nothing about a kind, yet this joiner is expected to be seen as sip, while
    // you-1 is reported as standard.
    auto caller = join("sip-caller-1", "talk-1");
    auto member = join("you-1", "talk-1");

    EXPECT_TRUE(member->room->isConnected());
    EXPECT_TRUE(member->room->localParticipant().has_value());
    QList<platform::MediaParticipant> others = member->room->remoteParticipants();
    ASSERT_EQ(others.size(), 2);
    EXPECT_EQ(others[0].identity, "agent-1");
    EXPECT_EQ(others[0].kind, ParticipantKind::agent);
    EXPECT_EQ(others[1].identity, "sip-caller-1");
    EXPECT_EQ(others[1].kind, ParticipantKind::sip);

    const Json you = server.participant("talk-1", "you-1");
    // joinClaims() uses the identity as the name when no name is given.
    EXPECT_EQ(you["name"], "you-1");
    EXPECT_EQ(you["kind"], "standard");
    EXPECT_EQ(you["present"], true);
    // The one joining later shows up in the earlier one's list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return caller->room->remoteParticipants().size() == 2; }, 5000));
}

TEST_F(MediaRoomTest, RefusesTokensThatMayNotJoin) {
    // These three claim sets each spoil one thing: the join grant is false, the room name is
    // empty, or the identity is left out. They are signed with the right key, so the signature
    // cannot be the cause of the refusal.
    const Json noGrant{{"sub", "you-1"}, {"video", Json{{"room", "talk-1"}, {"roomJoin", false}}}};
    const Json noRoom{{"sub", "you-1"}, {"video", Json{{"room", ""}, {"roomJoin", true}}}};
    const Json noIdentity{{"video", Json{{"room", "talk-1"}, {"roomJoin", true}}}};
    const struct {
        const char* what;
        QString token;
    } cases[] = {
        {"signed with another secret", signToken("harlune", "other-secret", joinClaims("you-1", "talk-1"))},
        {"signed under an unknown key", signToken("stranger", kSecret, joinClaims("you-1", "talk-1"))},
        {"expired", signToken("harlune", kSecret, joinClaims("you-1", "talk-1"), -5)},
        {"without the join grant", signToken("harlune", kSecret, noGrant)},
        {"without a room", signToken("harlune", kSecret, noRoom)},
        {"without an identity", signToken("harlune", kSecret, noIdentity)},
        {"not a token", QStringLiteral("not.a.token")},
        {"empty", QString()},
    };
    // A new room object per case keeps one failed connect from affecting the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto room = client->makeRoom();
        const MediaError error = connectFailure(*room, server.url(), c.token);
        EXPECT_EQ(error.kind(), MediaFailure::connect);
        // The HTTP status of the refused upgrade has to reach the caller through the message,
        // since the kind is the same for other connect failures.
        EXPECT_TRUE(error.message().contains("401")) << error.message().toStdString();
        EXPECT_FALSE(room->isConnected());
        EXPECT_FALSE(room->localParticipant().has_value());
    }
    // Checked once after all cases, on the same server: one refused token that created the room
    // would be enough to fail here.
    EXPECT_TRUE(server.room("talk-1").is_null()) << "a refused join made a room";
}

TEST_F(MediaRoomTest, ConnectFailsWithinItsTimeOutWhenNothingAnswers) {
    QTcpServer silent; // takes the connection and never answers the upgrade
    // Port 0 lets the system choose a free port, which serverPort() then tells.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // Both cases fail with the same kind, so the text tells them apart. The 2000 ms in the second
    // text is the connect time-out that the fixture sets.
    const struct {
        const char* what;
        QString url;
        const char* said;
    } cases[] = {
        {"no server", QStringLiteral("ws://127.0.0.1:%1").arg(platform::testing::freePort()), "refused"},
        {"a server that never answers", QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()),
         "did not let this client in within 2000 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto room = client->makeRoom();
        QElapsedTimer clock;
        clock.start();
        const MediaError error = connectFailure(*room, c.url, token("you-1", "talk-1"));
        EXPECT_EQ(error.kind(), MediaFailure::connect);
        EXPECT_TRUE(error.message().contains(c.said)) << error.message().toStdString();
        // Leaves room above the 2000 ms time-out for a slow machine but stays below the 10 s limit
        // in connectFailure().
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_FALSE(room->isConnected());
    }
}

// Connects and keeps what it threw in `outcome` ("joined" when it did not throw).
QCoro::Task<void> connectInto(platform::MediaRoom* room, QString url, QString token,
                              std::shared_ptr<QString> outcome) {
    // The coroutine outlives the call that starts it, so the strings are taken by value and the
    // result is shared. The room is a plain pointer, which the caller must keep alive until
    // `outcome` is filled.
    try {
        co_await room->connect(url, token);
        *outcome = QStringLiteral("joined");
    } catch (const MediaError& error) {
        *outcome = error.kind() == MediaFailure::connect ? error.message() : QStringLiteral("wrong kind");
    }
}

TEST_F(MediaRoomTest, DisconnectingWhileConnectingEndsTheConnectAtOnce) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    auto room = client->makeRoom();
    auto outcome = std::make_shared<QString>();
    // The task has to be kept in a variable and is not awaited: it stays suspended inside
    // connect(), because the silent server does not answer.
    auto connecting = connectInto(room.get(), QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()),
                                  token("you-1", "talk-1"), outcome);
    QElapsedTimer clock;
    clock.start();
    runTask(room->disconnect());
    // An empty string means that connect() is still waiting; both success and failure write some
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcome->isEmpty(); }, 5000));
    EXPECT_EQ(*outcome, "could not join the media room: the client disconnected while connecting");
    // 1900 ms is just under the 2000 ms time-out, so a connect that simply ran out of time would
    // fail here.
    EXPECT_LT(clock.elapsed(), 1900) << "it waited for the connect time-out";
    EXPECT_FALSE(room->isConnected());
}

TEST_F(MediaRoomTest, TakesKeysFromALiveKitConfigFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString config = folder.filePath("livekit.yaml");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("port: 7880\nkeys:\n  engine: config-secret\n");
    // Closing writes the buffered text to disk before the process below reads the file.
    file.close();
    // A second server beside the fixture's own; it gets the usual key as an argument and the key
    // "engine" from the file.
    platform::testing::MediaRoomProcess configured(
        platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)), "harlune", kSecret,
        {"--config", config});
    ASSERT_TRUE(configured.ready) << configured.errors.constData();

    auto room = client->makeRoom();
    runTask(
        room->connect(configured.url(), signToken("engine", "config-secret", joinClaims("you-1", "talk-1"))));
    EXPECT_TRUE(room->isConnected());
    // The key name is known but the secret is that of the other key, which shows that the secret
    // in the file is really compared.
    auto other = client->makeRoom();
    EXPECT_EQ(
        connectFailure(*other, configured.url(), signToken("engine", kSecret, joinClaims("you-2", "talk-1")))
            .kind(),
        MediaFailure::connect);
}

TEST_F(MediaRoomTest, AKeyAddedLaterLetsItsTokensJoin) {
    // One token is used before and after the key is added, so the server's keys are the only thing
    // that changes.
    const QString later = signToken("engine", "made-later", joinClaims("you-1", "talk-1"));
    auto before = client->makeRoom();
    EXPECT_EQ(connectFailure(*before, server.url(), later).kind(), MediaFailure::connect);
    ASSERT_TRUE(server.addKey("engine", "made-later"));
    auto after = client->makeRoom();
    runTask(after->connect(server.url(), later));
    EXPECT_TRUE(after->isConnected());
    EXPECT_FALSE(server.addKey("", "x")) << "a key needs a name";
}

TEST_F(MediaRoomTest, ASecondConnectionWithTheSameIdentityReplacesTheFirst) {
    auto first = join("you-1", "talk-1");
    auto second = join("you-1", "talk-1");
    // The first client learns of its replacement through an event, so the loop must run before its
    // state is checked.
    ASSERT_TRUE(first->heard.waitFor(1));
    EXPECT_EQ(first->heard.lines, QStringList{"disconnected"});
    EXPECT_FALSE(first->room->isConnected());
    EXPECT_TRUE(second->room->isConnected());
}

TEST_F(MediaRoomTest, ConnectingTwiceOrAfterDisposeFails) {
    auto member = join("you-1", "talk-1");
    // A second connect on a joined room throws but must leave the existing connection up.
    EXPECT_THROW(runTask(member->room->connect(server.url(), token("you-1", "talk-1"))), MediaError);
    EXPECT_TRUE(member->room->isConnected());
    // Disposing is final: the same token and server that worked before are now refused by the room
    // object itself.
    member->room->dispose();
    EXPECT_FALSE(member->room->isConnected());
    EXPECT_THROW(runTask(member->room->connect(server.url(), token("you-1", "talk-1"))), MediaError);
}

} // namespace
} // namespace standin::testing
