#include "tools/standins/media_room/tests/media_room_fixture.h"

#include <QUrlQuery>
#include <QWebSocket>

namespace standin::testing {
namespace {

using platform::MediaError;
using platform::ParticipantKind;
using platform::TranscriptSpeaker;
using platform::testing::runTask;

TEST_F(MediaRoomTest, TwoClientsSeeEachOthersAttributesAndData) {
    auto anna = join("anna", "room-1");
    auto ben = join("ben", "room-1");

    // The two updates are merged and do not replace each other: role=host and mood=calm come
    // first, then the empty mood removes that entry and seat=3 is added, while role stays although
    // the second call does not name it.
    runTask(anna->room->setAttributes({{"role", "host"}, {"mood", "calm"}}));
    runTask(anna->room->setAttributes({{"mood", ""}, {"seat", "3"}}));
    ASSERT_TRUE(ben->heard.waitFor(2));
    EXPECT_EQ(ben->heard.lines, (QStringList{"attributes anna", "attributes anna"}));
    // Each change tells all attributes as they now are; an empty value removed one.
    EXPECT_EQ(ben->heard.attributes[0], (QMap<QString, QString>{{"role", "host"}, {"mood", "calm"}}));
    EXPECT_EQ(ben->heard.attributes[1], (QMap<QString, QString>{{"role", "host"}, {"seat", "3"}}));

    // Split, so that "b" is not read as a third hex digit of "\x01".
    const QByteArray bytes("\x00\x01"
                           "binary\xff",
                           9);
    // The payload starts with a zero byte and ends with 0xff, so its length of 9 is given
    // explicitly and a text conversion on the way would damage it.
    runTask(ben->room->sendData(bytes, "chat", true));
    ASSERT_TRUE(anna->heard.waitFor(1));
    EXPECT_EQ(anna->heard.lines, QStringList{"data chat"});
    EXPECT_EQ(anna->heard.data[0], bytes);
    // The sender is optional in the handler, so it is checked before it is used.
    ASSERT_TRUE(anna->heard.dataFrom[0].has_value());
    EXPECT_EQ(anna->heard.dataFrom[0]->identity, "ben");
    // Nobody hears their own changes or data back.
    EXPECT_EQ(ben->heard.lines.size(), 2);
    EXPECT_EQ(anna->heard.lines.size(), 1);
}

TEST_F(MediaRoomTest, TheAgentsStateAndTranscriptionsArrive) {
    auto member = join("you-1", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    // An attribute name the client has no use for must be passed on as it is.
    ASSERT_TRUE(
        server.setAttributes("talk-1", "agent-1", {{"lk.agent.state", "speaking"}, {"x.unknown", "?"}}));
    // Both calls carry the same segment id, and the second has the whole text again, not just the
    // missing end. A reader of these events therefore replaces the text of a segment and does not
    // append to it.
    ASSERT_TRUE(server.transcribe("talk-1", "person", "seg-1", "Hello the"));
    ASSERT_TRUE(server.transcribe("talk-1", "person", "seg-1", "Hello there", true));
    // Two mebibytes of text, twice the size at which a client's own data is refused in
    // AFrameOverOneMegabyteIsRefused; that limit must not apply to what the server sends.
    const QString huge(2 * 1024 * 1024, u'w');
    ASSERT_TRUE(server.transcribe("talk-1", "agent", "seg-2", huge, true));
    // One attribute change and three transcriptions make four lines; adding the agent makes none,
    // as the listener records no joins.
    ASSERT_TRUE(member->heard.waitFor(4));

    EXPECT_EQ(member->heard.lines, (QStringList{"attributes agent-1", "transcription seg-1",
                                                "transcription seg-1", "transcription seg-2"}));
    EXPECT_EQ(member->heard.changed[0].kind, ParticipantKind::agent);
    EXPECT_EQ(member->heard.attributes[0],
              (QMap<QString, QString>{{"lk.agent.state", "speaking"}, {"x.unknown", "?"}}));
    const auto& said = member->heard.transcriptions;
    EXPECT_EQ(said[0], (platform::MediaTranscription{"seg-1", TranscriptSpeaker::person, "you-1", "Hello the",
                                                     false}));
    EXPECT_EQ(said[1], (platform::MediaTranscription{"seg-1", TranscriptSpeaker::person, "you-1",
                                                     "Hello there", true}));
    EXPECT_EQ(said[2].speaker, TranscriptSpeaker::agent);
    EXPECT_EQ(said[2].participantIdentity, "agent-1");
    EXPECT_EQ(said[2].text, huge) << "a huge transcription arrives as sent";
}

TEST_F(MediaRoomTest, TheRoomKeepsEachMicrophoneSwitch) {
    auto member = join("you-1", "talk-1");
    auto track = runTask(client->makeMicrophoneTrack({}));
    runTask(member->room->publishMicrophone(*track));
    runTask(member->room->setMicrophoneEnabled(false));
    runTask(member->room->setMicrophoneEnabled(true));
    runTask(member->room->setMicrophoneEnabled(false));
    // Publishing counts as the first switch to on, followed by the three calls above, so the list
    // has four entries and not just the last state.
    EXPECT_EQ(server.microphone("talk-1", "you-1"), (QList<bool>{true, false, true, false}));
    runTask(track->stop());
}

TEST_F(MediaRoomTest, AParticipantLeavingIsToldAndTheLeaverHearsNoMore) {
    auto member = join("you-1", "call-1");
    auto caller = join("sip-caller", "call-1");
    ASSERT_TRUE(server.addAgent("call-1", "agent-1"));
    // Joins leave no line in `heard`, so the participant list is polled to be sure that both are
    // known before one is taken out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return member->room->remoteParticipants().size() == 2; }, 5000));

    ASSERT_TRUE(server.leave("call-1", "sip-caller"));
    ASSERT_TRUE(member->heard.waitFor(1));
    EXPECT_EQ(member->heard.lines, QStringList{"left sip-caller"});
    EXPECT_EQ(member->heard.left[0].kind, ParticipantKind::sip);
    // The list must already lack the leaver when the event is told.
    ASSERT_EQ(member->room->remoteParticipants().size(), 1);
    EXPECT_EQ(member->room->remoteParticipants()[0].identity, "agent-1");

    // The one taken out is disconnected and told nothing of the room after that.
    ASSERT_TRUE(caller->heard.waitFor(1));
    ASSERT_TRUE(server.setAttributes("call-1", "agent-1", {{"lk.agent.state", "listening"}}));
    // Once the other client has this second line, the server has told the room of the change, and
    // the caller must still have only its first one.
    ASSERT_TRUE(member->heard.waitFor(2));
    EXPECT_EQ(caller->heard.lines, QStringList{"disconnected"});
    EXPECT_FALSE(caller->room->isConnected());
    EXPECT_THROW(runTask(caller->room->setMicrophoneEnabled(true)), MediaError);
    // Taking out somebody who has already left is reported as a failure, not accepted silently.
    EXPECT_FALSE(server.leave("call-1", "sip-caller")) << "it is no longer in the room";
}

TEST_F(MediaRoomTest, ClosingTheRoomDisconnectsEveryone) {
    auto anna = join("anna", "room-1");
    auto ben = join("ben", "room-1");
    ASSERT_TRUE(server.closeRoom("room-1"));
    ASSERT_TRUE(anna->heard.waitFor(1));
    ASSERT_TRUE(ben->heard.waitFor(1));
    EXPECT_EQ(anna->heard.lines, QStringList{"disconnected"});
    EXPECT_EQ(ben->heard.lines, QStringList{"disconnected"});
    EXPECT_FALSE(anna->room->isConnected());
    // Losing the room also empties the client's view of who is in it.
    EXPECT_TRUE(anna->room->remoteParticipants().isEmpty());
    // A closed room stays in the server's report, so it can still be looked up by name.
    EXPECT_EQ(server.room("room-1")["closed"], true);
    // A later join opens a new room of that name.
    auto again = join("anna", "room-1");
    // The count includes the closed room and the new one of the same name; the lookup by name on
    // the next line has to give the newer.
    EXPECT_EQ(server.rooms().size(), 2u);
    EXPECT_EQ(server.room("room-1")["closed"], false);
}

TEST_F(MediaRoomTest, NoHandlerRunsAfterTheListenerOrTheRoomIsDisposed) {
    auto member = join("you-1", "talk-1");
    auto witness = join("witness", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    // Only the listener is disposed here; the room stays connected, so the server goes on sending
    // it events.
    runTask(member->listener->dispose());
    ASSERT_TRUE(server.setAttributes("talk-1", "agent-1", {{"lk.agent.state", "thinking"}}));
    // The acknowledgement comes after the change on the same connection, and events are told later
    // still: once it is in and the loop ran, a live listener would have heard the change.
    runTask(member->room->setMicrophoneEnabled(true));
    // The witness shows that the change really was sent out; without it an empty list below would
    // prove nothing.
    ASSERT_TRUE(witness->heard.waitFor(1));
    // Runs handlers that are queued but not yet called, so that a late one would still show up in
    // the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(member->heard.lines.isEmpty()) << member->heard.lines.join(", ").toStdString();

    auto disposed = join("you-2", "talk-1");
    disposed->room->dispose();
    disposed->room->dispose(); // twice is harmless
    // Disconnecting a disposed room must finish without an error.
    runTask(disposed->room->disconnect());
    // Waits until the server has seen you-2 go, so the transcription below is sent with the room
    // already in its new state.
    ASSERT_TRUE(presentIs("talk-1", "you-2", false));
    ASSERT_TRUE(server.transcribe("talk-1", "agent", "seg-1", "Hi"));
    // The witness has three lines by now: the agent's attributes, you-2 leaving and the
    // transcription.
    ASSERT_TRUE(witness->heard.waitFor(3));
    runTask(witness->room->setMicrophoneEnabled(true));
    QCoreApplication::processEvents();
    EXPECT_TRUE(disposed->heard.lines.isEmpty()) << disposed->heard.lines.join(", ").toStdString();
}

TEST_F(MediaRoomTest, DisconnectingIsQuietAndIdempotent) {
    auto member = join("you-1", "talk-1");
    auto witness = join("witness", "talk-1");
    runTask(member->room->disconnect());
    // The second call must finish normally too, and the witness below may be told of the leaving
    // only once.
    runTask(member->room->disconnect());
    EXPECT_FALSE(member->room->isConnected());
    EXPECT_FALSE(member->room->localParticipant().has_value());
    ASSERT_TRUE(witness->heard.waitFor(1));
    EXPECT_EQ(witness->heard.lines, QStringList{"left you-1"});
    ASSERT_TRUE(server.transcribe("talk-1", "person", "seg-1", "after", false, "witness"));
    ASSERT_TRUE(witness->heard.waitFor(2));
    // A completed request gives the client time to take in what was sent before, and
    // processEvents() then runs what is still queued.
    runTask(witness->room->setMicrophoneEnabled(true));
    QCoreApplication::processEvents();
    // Leaving by itself is no disconnection event, and the room's later events do not reach it.
    EXPECT_TRUE(member->heard.lines.isEmpty()) << member->heard.lines.join(", ").toStdString();
    // Closing down in the other order, first disconnect and then dispose, must be harmless as
    // well.
    member->room->dispose();
    runTask(member->room->disconnect());
}

TEST_F(MediaRoomTest, AFrameOverOneMegabyteIsRefused) {
    auto sender = join("you-1", "talk-1");
    auto other = join("other", "talk-1");
    // The data alone is 1048576 bytes, so the topic and whatever else the frame carries take it
    // over the limit.
    EXPECT_THROW(runTask(sender->room->sendData(QByteArray(1024 * 1024, 'x'), "big", true)), MediaError);
    // An oversized frame costs the sender its connection and not just the one message.
    ASSERT_TRUE(sender->heard.waitFor(1));
    EXPECT_EQ(sender->heard.lines, QStringList{"disconnected"});
    ASSERT_TRUE(other->heard.waitFor(1));
    EXPECT_EQ(other->heard.lines, QStringList{"left you-1"}) << "the big frame reached nobody";
}

TEST_F(MediaRoomTest, TheControlRouteRefusesBadMoves) {
    // With a real room and agent in place, a case below fails for its own mistake and not because
    // the room is missing.
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    // A move that is malformed or not allowed gives 400, while a well-formed one for an unknown
    // room or person gives 404. Adding agent-1 again is a 400, since that identity is taken. Some
    // cases have one value of the wrong type, such as the number 1 as an attribute or 3 as a
    // segment id, and the last one is not an object at all.
    const struct {
        Json move;
        int status;
    } cases[] = {
        {Json{{"action", "close"}}, 400},
        {Json{{"action", "dance"}, {"room", "talk-1"}}, 400},
        {Json{{"action", "close"}, {"room", "no-such-room"}}, 404},
        {Json{{"action", "leave"}, {"room", "talk-1"}, {"identity", "nobody"}}, 404},
        {Json{{"action", "addAgent"}, {"room", "talk-1"}, {"identity", "agent-1"}}, 400},
        {Json{{"action", "setAttributes"},
              {"room", "talk-1"},
              {"identity", "agent-1"},
              {"attributes", {{"a", 1}}}},
         400},
        {Json{{"action", "transcribe"},
              {"room", "talk-1"},
              {"speaker", "robot"},
              {"segmentId", "s"},
              {"text", ""}},
         400},
        {Json{{"action", "transcribe"},
              {"room", "talk-1"},
              {"speaker", "agent"},
              {"segmentId", 3},
              {"text", ""}},
         400},
        {Json{{"action", "rpcAnswer"}, {"room", "talk-1"}, {"mode", "sometimes"}}, 400},
        {Json::array(), 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move.dump());
        EXPECT_EQ(server.control(c.move), c.status);
    }
    // Only the agent from the start may be there, so the repeated addAgent must not have made a
    // second entry.
    EXPECT_EQ(server.room("talk-1")["participants"].size(), 1u) << "no bad move changed the room";
}

TEST_F(MediaRoomTest, UnknownFramesAreIgnored) {
    // Uses a bare socket in place of the room client, because the client offers no way to send
    // broken frames.
    QUrl url(server.url() + "/rtc");
    url.setQuery(QUrlQuery{{"access_token", token("raw", "talk-1")}});
    QWebSocket socket;
    QStringList frames;
    // Connected before the socket is opened, so that the first frame cannot be missed.
    QObject::connect(&socket, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { frames.append(text); });
    socket.open(url);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000));
    EXPECT_TRUE(frames[0].contains("\"type\":\"joined\"")) << frames[0].toStdString();
    // The four texts are not JSON, not an object, of an unknown type, and of a known type with
    // text where a boolean belongs. None may be answered or close the connection, not even the one
    // with an id.
    for (const char* junk :
         {"not json", "[1,2]", "{\"type\":\"dance\",\"id\":7}", "{\"type\":\"mic\",\"on\":\"yes\"}"})
        socket.sendTextMessage(QString::fromLatin1(junk));
    socket.sendTextMessage(R"({"type":"mic","on":true,"id":8})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames.size() >= 2; }, 5000));
    // Frames are handled in order, so if the one with id 7 had been answered, that reply would
    // stand here in front of the one for id 8.
    EXPECT_EQ(frames[1], R"({"type":"reply","id":8})");
    // A single entry shows that the frame with "yes" was not taken as switching on.
    EXPECT_EQ(server.microphone("talk-1", "raw"), QList<bool>{true});
}

} // namespace
} // namespace standin::testing
