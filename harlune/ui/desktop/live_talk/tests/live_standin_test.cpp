/*
 * Runs the live talk panel against a media room server in a separate process, so that joining,
 * tokens, attributes, calls to the agent and transcripts cross a real connection. The fixture
 * starts the server, points the engine at it and registers the engine's secret; join() then brings
 * in the person and a scripted agent. Events from the server arrive some time later, so the tests
 * poll for them, while the microphone delay still runs on the engine's manual clock. A test asks
 * the server what the room saw and the model what the panel shows.
 */
#include "harlune/ui/desktop/live_talk/tests/live_talk_fixture.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/voice_engine/voice_engine.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/media_room_process.h"
#include "platform/testing/standin_media_client.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::desk {
namespace {

// Gives an empty string for anything but a JSON string, so a missing field fails a comparison
// instead of throwing from get().
QString roomText(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The live talk against the loopback media room, its scripted agent and the engine's real tokens.
class LiveStandinTest : public testing::LiveTalkTest {
protected:
    void SetUp() override {
        LiveTalkTest::SetUp();
        server = std::make_unique<platform::testing::MediaRoomProcess>(
            platform::testing::buildPath(QStringLiteral(MEDIA_ROOM_STANDIN_PATH)));
        ASSERT_TRUE(server->ready) << server->errors.toStdString();
        // The address and the client must be set before startLive(), since the engine's options
        // are filled from them when the engine is created.
        localUrl = server->url();
        client = platform::testing::makeStandinMediaClient();
        // The room checks a token's times against the real clock.
        clock.setNowMs(QDateTime::currentMSecsSinceEpoch());
        startLive();
        // Comes after startLive() because the voice engine, which holds the secret, is created
        // there. The room needs the same secret to accept the tokens that the engine signs.
        ASSERT_TRUE(server->addKey(QStringLiteral("harlune"), voice->secrets().apiSecret()));
    }
    // The reverse of SetUp: the panel and the engine go first, while the server is still there to
    // be left, and the server process ends last.
    void TearDown() override {
        LiveTalkTest::TearDown();
        server.reset();
    }

    // Joins and gives the room's name, with the agent in it.
    QString join() {
        const int before = int(server->rooms().size());
        platform::testing::runTask(talk->begin(), std::chrono::seconds(20));
        EXPECT_TRUE(talk->live()) << toasts.join(u'|').toStdString();
        const Json rooms = server->rooms();
        // Exactly one room may be added. A room that was left stays in the list, so a second join
        // in the same test goes from 1 to 2, and the newest room is the last entry.
        EXPECT_EQ(int(rooms.size()), before + 1);
        const QString name = rooms.empty() ? QString() : roomText(rooms.back()["name"]);
        EXPECT_TRUE(server->addAgent(name, agent.identity));
        return name;
    }
    // Finds the person by the "you-" prefix of the identity, as the agent is in the same list.
    // Gives an empty string if no such participant is there.
    QString person(const QString& roomName) {
        for (const Json& entry : server->room(roomName).value("participants", Json::array())) {
            if (roomText(entry["identity"]).startsWith(QStringLiteral("you-")))
                return roomText(entry["identity"]);
        }
        return {};
    }
    // Sets the state on the server, then waits for the panel to report it. If the panel already
    // shows that value the wait passes at once, so it proves nothing new about the microphone.
    bool agentSets(const QString& roomName, const QString& value) {
        return server->setAttributes(roomName, agent.identity, {{QStringLiteral("lk.agent.state"), value}}) &&
               QTest::qWaitFor([&] { return talk->agentState() == value; }, 5000);
    }
    // Compares the whole history of switches since joining, not just the present state, so an
    // extra off and on in between is noticed.
    bool microphoneIs(const QString& roomName, const QList<bool>& switches) {
        const QString you = person(roomName);
        return QTest::qWaitFor([&] { return server->microphone(roomName, you) == switches; }, 5000);
    }

    std::unique_ptr<platform::testing::MediaRoomProcess> server;
};

// Walks one conversation from joining to the stored call. Talking over the agent is switched off
// first, because the microphone has to go off while the agent speaks for the later steps to mean
// anything.
TEST_F(LiveStandinTest, TalksWithTheAgentInANamedRoom) {
    platform::testing::runTask(engine().saveVoiceSetting(QStringLiteral("bargeIn"), QStringLiteral("0")));
    makeTalk(QStringLiteral("owner"));
    const QString name = join();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^talk-owner-auto-([0-9a-z]+)$")).match(name);
    ASSERT_TRUE(match.hasMatch()) << name.toStdString();
    const QString you = person(name);
    // The room's name and the person's identity share the same random ending.
    EXPECT_EQ(you, QStringLiteral("you-") + match.captured(1));
    EXPECT_EQ(roomText(server->participant(name, you)["name"]), QStringLiteral("You"));
    ASSERT_TRUE(microphoneIs(name, {true}));

    // The microphone rule, on the engine's clock.
    ASSERT_TRUE(agentSets(name, QStringLiteral("speaking")));
    ASSERT_TRUE(microphoneIs(name, {true, false}));
    ASSERT_TRUE(agentSets(name, QStringLiteral("listening")));
    // One millisecond short of the 350 ms delay the microphone is still off and its return
    // pending; the next wait(1) brings it back.
    wait(349);
    EXPECT_TRUE(talk->microphonePending());
    wait(1);
    ASSERT_TRUE(microphoneIs(name, {true, false, true}));

    // Unknown attributes leave the agent's state alone.
    ASSERT_TRUE(
        server->setAttributes(name, agent.identity, {{QStringLiteral("colour"), QStringLiteral("blue")}}));
    ASSERT_TRUE(agentSets(name, QStringLiteral("thinking")));
    EXPECT_EQ(talk->statusLine(), QString::fromUtf8("Duz is thinking…"));

    // Interrupting, answered and refused: the microphone comes back either way.
    struct Case {
        const char* name;
        QString mode;
    };
    const Case cases[] = {{"the agent stops", QStringLiteral("answer")},
                          {"the agent refuses", QStringLiteral("fail")}};
    // Grows along with the room's history. Each round adds an off for speaking and an on after the
    // interrupt, so the list has seven entries at the end.
    QList<bool> switches{true, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(server->answerRpc(name, c.mode, QStringLiteral("no")));
        ASSERT_TRUE(agentSets(name, QStringLiteral("speaking")));
        switches.append(false);
        ASSERT_TRUE(microphoneIs(name, switches));
        // The engine's clock is not moved here, so the microphone returning is the work of the
        // interrupt and not of the 350 ms delay.
        platform::testing::runTask(talk->interruptAgent(), std::chrono::seconds(20));
        switches.append(true);
        ASSERT_TRUE(microphoneIs(name, switches));
    }
    const Json calls = server->room(name)["rpcCalls"];
    // Both rounds must have reached the agent, the refused one included.
    ASSERT_EQ(calls.size(), 2u);
    for (const Json& call : calls) {
        EXPECT_EQ(roomText(call["caller"]), you);
        EXPECT_EQ(roomText(call["destination"]), agent.identity);
        EXPECT_EQ(roomText(call["method"]), QStringLiteral("hl.interrupt"));
        EXPECT_EQ(roomText(call["payload"]), QString());
        EXPECT_EQ(call["timeoutMs"], 15000);
    }

    // Both sides' words, the agent's growing in place.
    ASSERT_TRUE(server->transcribe(name, QStringLiteral("person"), QStringLiteral("p1"),
                                   QStringLiteral("Remind me to call the baker"), true, you));
    // The same segment id "a1" is sent twice, first unfinished and then final, and must end up as
    // one line.
    ASSERT_TRUE(
        server->transcribe(name, QStringLiteral("agent"), QStringLiteral("a1"), QStringLiteral("I will")));
    ASSERT_TRUE(server->transcribe(name, QStringLiteral("agent"), QStringLiteral("a1"),
                                   QStringLiteral("I will remind you at five."), true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return talk->lines().count() == 2 && talk->lines().lines()[1].text.endsWith(u'.'); }, 5000));
    EXPECT_EQ(talk->lines().lines()[0],
              (LiveLine{QStringLiteral("you"), QStringLiteral("Remind me to call the baker")}));

    const qsizetype before = engine().db().query(QStringLiteral("calls")).size();
    platform::testing::runTask(talk->end(), std::chrono::seconds(20));
    // A missing "present" field counts as still there, so the wait cannot pass on an incomplete
    // answer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server->participant(name, you).value("present", true); }, 5000))
        << "the person left the room";
    const QList<DbRow> stored = engine().db().query(QStringLiteral("calls"));
    ASSERT_EQ(stored.size(), before + 1);
    EXPECT_EQ(stored.first().text(QStringLiteral("summary")), QStringLiteral("Remind me to call the baker"));
    EXPECT_EQ(stored.first().text(QStringLiteral("name")), QStringLiteral("Live instructions"));
}

// Closing the room that was already left must not touch the conversation in the second one, while
// closing the second must end it without any press.
TEST_F(LiveStandinTest, OnlyTheCurrentRoomsEndEndsTheConversation) {
    makeTalk();
    const QString first = join();
    platform::testing::runTask(talk->end(), std::chrono::seconds(20));
    const QString second = join();
    ASSERT_NE(first, second);
    ASSERT_TRUE(server->closeRoom(first));
    // The answer from the second room shows that the panel is still listening there after the
    // first was closed.
    ASSERT_TRUE(agentSets(second, QStringLiteral("listening")));
    EXPECT_TRUE(talk->live());

    // A runaway transcription is shown cut and does not hold the panel up.
    const QString huge(1 << 20, u'x');
    ASSERT_TRUE(server->transcribe(second, QStringLiteral("agent"), QStringLiteral("big"), huge));
    ASSERT_TRUE(QTest::qWaitFor([&] { return talk->lines().count() == 1; }, 10'000));
    // The shown text is the allowed number of characters plus one more that marks the cut.
    EXPECT_EQ(talk->lines().data(talk->lines().index(0), LiveTranscript::TextRole).toString().size(),
              LiveTranscript::kShownChars + 1);

    ASSERT_TRUE(server->closeRoom(second));
    // Waits for both conditions, since the status and the room are cleared as part of an ending
    // that nobody awaits here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return talk->status().isEmpty() && !talk->hasRoom(); }, 5000));
    EXPECT_EQ(engine().db().query(QStringLiteral("calls")).size(), 0) << "the person said nothing";
}

// Destroys the panel without calling end() first. The person must still leave the room, and what
// the agent does afterwards must reach nothing that belonged to the panel.
TEST_F(LiveStandinTest, LeavingThePageLeavesTheRoomAndLaterEventsAreDropped) {
    makeTalk();
    const QString name = join();
    const QString you = person(name);
    talk.reset();
    // Waiting for the person to be gone makes sure that the events below are really late ones.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !server->participant(name, you).value("present", true); }, 5000));
    EXPECT_TRUE(server->setAttributes(name, agent.identity,
                                      {{QStringLiteral("lk.agent.state"), QStringLiteral("speaking")}}));
    EXPECT_TRUE(
        server->transcribe(name, QStringLiteral("agent"), QStringLiteral("late"), QStringLiteral("Hello?")));
    EXPECT_TRUE(server->closeRoom(name));
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(u'|').toStdString();
}

} // namespace
} // namespace harlune::desk
