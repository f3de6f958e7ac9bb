#include "platform/media/tests/rtc_node_fixture.h"

#include <QElapsedTimer>

namespace platform::rtc_testing {

namespace {

using testing::runTask;

// Mono 16-bit samples of one level.
QByteArray steadyPcm(int samples, qint16 level) {
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        // Alternating the sign keeps each sample at the same magnitude, so the loudness is known
        // in advance: level 3000 gives 3000, -3000, 3000 and so on.
        const qint16 value = i % 2 == 0 ? level : qint16(-level);
        // Low byte first, as 16-bit little-endian PCM: 3000 is 0x0BB8 and is stored as B8 0B.
        pcm.append(char(value & 0xff));
        pcm.append(char((value >> 8) & 0xff));
    }
    return pcm;
}

TEST_F(RtcNodeFakeHelperTest, JoiningGivesTheRoomAsTheHelperReportsIt) {
    open();
    ASSERT_TRUE(room->isConnected());
    ASSERT_TRUE(room->localParticipant().has_value());
    ASSERT_EQ(room->remoteParticipants().size(), 1);
    EXPECT_EQ(room->remoteParticipants()[0].identity, "agent-1");
    EXPECT_EQ(room->remoteParticipants()[0].kind, ParticipantKind::agent);
    EXPECT_NE(room->helperPid(), 0);

    runTask(room->disconnect());
    EXPECT_FALSE(room->isConnected());
    EXPECT_TRUE(room->remoteParticipants().isEmpty());
    EXPECT_EQ(room->helperPid(), 0);
    // Counted without waiting, so the disconnect task may finish only after the process has ended.
    EXPECT_EQ(testing::childProcessCount(), 0) << "the helper is ended on disconnect";
    EXPECT_FALSE(heard.lines.contains(QStringLiteral("disconnected"))) << "leaving is not reported back";
}

// Whatever keeps the room from being joined is a connect failure, and no helper is left running.
TEST_F(RtcNodeFakeHelperTest, FailedJoinsAreConnectFailuresAndEndTheHelper) {
    // Each row changes just what it names; an empty node or script keeps the working one from
    // places().
    const struct {
        const char* name;
        QString url;
        QString node;
        QString script;
        QString messagePart;
    } cases[] = {
        {"refused", QStringLiteral("ws://refuse"), {}, {}, QStringLiteral("refused the token")},
        {"helper dies", QStringLiteral("ws://die"), {}, {}, QStringLiteral("exited with code 3")},
        {"no answer", QStringLiteral("ws://hang"), {}, {}, QStringLiteral("did not answer")},
        {"no such node",
         QStringLiteral("ws://fake"),
         QStringLiteral("/nonexistent/node"),
         {},
         QStringLiteral("could not start the media helper")},
        {"no such script",
         QStringLiteral("ws://fake"),
         {},
         QStringLiteral("missing_helper.mjs"),
         QStringLiteral("exited with code")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtcNodePlaces where = places();
        where.connectTimeout = 1500ms;
        if (!c.node.isEmpty())
            where.node = c.node;
        if (!c.script.isEmpty())
            where.script = c.script;
        RtcNodeRoom joining(where, MediaRoomOptions{});
        QElapsedTimer took;
        took.start();
        try {
            runTask(joining.connect(c.url, QStringLiteral("token")));
            ADD_FAILURE() << "joined";
        } catch (const MediaError& error) {
            EXPECT_EQ(error.kind(), MediaFailure::connect);
            EXPECT_TRUE(error.message().contains(c.messagePart)) << error.message().toStdString();
        }
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_FALSE(joining.isConnected());
        EXPECT_EQ(joining.helperPid(), 0);
        // The room is still in scope here, so the failed join itself has to end the helper; its
        // destructor has not run yet.
        EXPECT_EQ(testing::childProcessCount(), 0);
    }
}

TEST_F(RtcNodeFakeHelperTest, RequestsOutsideARoomFailWithoutReachingAHelper) {
    // The empty address makes open() stop before connecting, which leaves a room that has never
    // been joined.
    open(QString());
    // The calls are wrapped in functions so that none starts before its turn in the loop, where
    // its failure is reported under its own name.
    const std::vector<std::pair<const char*, std::function<QCoro::Task<void>()>>> requests = {
        {"attributes",
         [&] {
             return room->setAttributes({{QStringLiteral("a"), QStringLiteral("b")}});
         }},
        {"data", [&] { return room->sendData("x", QStringLiteral("t"), true); }},
        {"microphone", [&] { return room->setMicrophoneEnabled(false); }},
        {"transcription", [&] { return room->publishTranscription(MediaTranscription{}); }},
        {"audio",
         [&] {
             return room->writeAudio(AudioFrame{steadyPcm(160, 100), 16000});
         }},
    };
    for (const auto& [name, call] : requests) {
        SCOPED_TRACE(name);
        EXPECT_THROW(runTask(call()), MediaError);
    }
    // Kept out of the table because this call returns an answer, while the table holds tasks
    // without a result.
    EXPECT_THROW(runTask(room->performRpc(QStringLiteral("agent-1"), QStringLiteral("m"), {}, 1s)),
                 MediaError);
    EXPECT_EQ(testing::childProcessCount(), 0);
    // Refused audio must not count as queued: the 160 samples above would otherwise show up as 10
    // ms.
    EXPECT_EQ(room->queuedAudioMs(), 0);
}

// A writer that awaits each write keeps pace with real time: a second of audio takes most of a second to
// write, and no more than the lead is ever left queued.
TEST_F(RtcNodeFakeHelperTest, WritingAudioKeepsNoMoreThanTheLeadQueued) {
    open();
    QElapsedTimer took;
    took.start();
    int mostQueued = 0;
    // Each piece is 320 samples at 16000 a second, or 20 ms, so 50 pieces make 1000 ms of audio.
    for (int piece = 0; piece < 50; ++piece) {
        runTask(room->writeAudio(AudioFrame{steadyPcm(320, 3000), 16000}));
        mostQueued = std::max(mostQueued, room->queuedAudioMs());
    }
    // The last part of the audio may still be queued when the final write returns, so the lead is
    // taken off, with 50 ms more for timer slack. With a lead of 200 ms, for example, the writes
    // would have to take at least 750 ms.
    EXPECT_GE(took.elapsed(), 1000 - MediaRoom::audioLeadMs() - 50);
    // One 20 ms piece may come on top of the lead, as a write adds a whole piece at a time.
    EXPECT_LE(mostQueued, MediaRoom::audioLeadMs() + 20);
    EXPECT_GT(room->queuedAudioMs(), 0);
    room->clearAudio();
    EXPECT_EQ(room->queuedAudioMs(), 0);
    EXPECT_GT(room->localParticipant()->audioLevel, 0);
}

TEST_F(RtcNodeFakeHelperTest, RemoteAudioReachesTheListenerWithItsSpeaker) {
    open();
    // 320 samples at 16000 a second last 20 ms, and the steady magnitude of 16000 is about 0.488
    // of full scale; the duration and the level below are both checked against these figures.
    const QByteArray loud = steadyPcm(320, 16000);
    emitEvent(Json{
        {"event", "audio"}, {"from", "agent-1"}, {"pcm", loud.toBase64().toStdString()}, {"rate", 16000}});
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(heard.lines, QStringList{QStringLiteral("audio agent-1")});
    ASSERT_EQ(heard.audio.size(), 1u);
    EXPECT_EQ(heard.audio[0], (AudioFrame{loud, 16000}));
    EXPECT_EQ(heard.audio[0].durationMs(), 20);
    EXPECT_EQ(heard.participants[0].kind, ParticipantKind::agent);
    EXPECT_NEAR(room->remoteParticipants()[0].audioLevel, 16000.0 / 32768.0, 0.01);
}

// Lines that are not the protocol's (a library's log, garbage, a cut-off line) are passed over; the
// events around them arrive in order.
TEST_F(RtcNodeFakeHelperTest, EventsArriveInOrderAndOtherLinesAreIgnored) {
    open();
    // One video and one audio track, so that the check for a single video track also shows that
    // the audio one is kept out of that list.
    const Json newcomer{{"identity", "person-2"},
                        {"kind", "sip"},
                        {"attributes", Json::object()},
                        {"tracks", Json::array({Json{{"sid", "TR_v"},
                                                     {"kind", "video"},
                                                     {"subscribed", true},
                                                     {"muted", false},
                                                     {"width", 640},
                                                     {"height", 480}},
                                                Json{{"sid", "TR_a"}, {"kind", "audio"}}})}};
    // Valid JSON, but with no "event" key, so parsing alone is not enough to tell a protocol line
    // from a log line.
    emitLine("{\"level\":30,\"time\":1,\"name\":\"lk-rtc\",\"msg\":\"connected\"}");
    emitLine("not json at all");
    emitEvent(Json{{"event", "participantConnected"}, {"participant", newcomer}});
    // A cut-off object on a line of its own; the next event starts on a new line and must still be
    // understood.
    emitLine("{\"event\":");
    Json changed = newcomer;
    changed["attributes"] = Json{{"lk.agent.state", "speaking"}};
    emitEvent(Json{{"event", "attributesChanged"}, {"participant", changed}});
    emitEvent(Json{{"event", "transcriptionReceived"},
                   {"segmentId", "seg-1"},
                   {"speaker", "agent"},
                   {"participant", "agent-1"},
                   {"text", "Hello there"},
                   {"final", true}});
    // Unlike "emit", the topic "chat" makes the fake send the payload back as data from agent-1,
    // which supplies the fourth of the five expected lines.
    runTask(room->sendData("ping", QStringLiteral("chat"), false));
    emitEvent(Json{{"event", "participantDisconnected"}, {"participant", newcomer}});
    ASSERT_TRUE(heard.waitFor(5));
    EXPECT_EQ(heard.lines,
              (QStringList{QStringLiteral("joined person-2"), QStringLiteral("attributes person-2"),
                           QStringLiteral("transcription seg-1"), QStringLiteral("data chat agent-1"),
                           QStringLiteral("left person-2")}));
    EXPECT_EQ(heard.participants[0].kind, ParticipantKind::sip);
    ASSERT_EQ(heard.participants[0].videoTracks.size(), 1);
    EXPECT_EQ(heard.participants[0].videoTracks[0].dimensions, QSize(640, 480));
    EXPECT_EQ(heard.attributes[0],
              (QMap<QString, QString>{{QStringLiteral("lk.agent.state"), QStringLiteral("speaking")}}));
    EXPECT_EQ(heard.transcriptions[0],
              (MediaTranscription{QStringLiteral("seg-1"), TranscriptSpeaker::agent,
                                  QStringLiteral("agent-1"), QStringLiteral("Hello there"), true}));
    EXPECT_EQ(heard.data[0], "ping");
    // The agent from the join stays, so one participant is left after person-2 has come and gone.
    ASSERT_EQ(room->remoteParticipants().size(), 1) << "the one who left is gone";
    EXPECT_TRUE(room->isConnected());
}

TEST_F(RtcNodeFakeHelperTest, AStoppedListenerHearsNothingMore) {
    open();
    runTask(listener->dispose());
    // Sent while nobody listens, so a disposed listener that still received events would record
    // it.
    runTask(room->sendData("ping", QStringLiteral("chat"), true));
    RtcHeard later;
    auto second = room->listen(later.handlers());
    runTask(room->sendData("pong", QStringLiteral("chat"), true));
    // Waits for "pong" to be the latest payload rather than for a count, because the echo of
    // "ping" may still be on its way when the second listener starts. Once "pong" is in, an active
    // first listener would have had its chance to record something.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !later.data.empty() && later.data.back() == "pong"; }, 5000));
    EXPECT_TRUE(heard.lines.isEmpty());
}

// Calls made to this side reach the handler registered for their method (registered before joining here),
// and its answer or failure goes back under the call's number.
TEST_F(RtcNodeFakeHelperTest, CallsToThisSideAreAnsweredByTheRegisteredMethod) {
    // Built by hand because open() creates and joins in one step, leaving no moment to register
    // methods in between.
    room = std::make_unique<RtcNodeRoom>(places(), MediaRoomOptions{});
    listener = room->listen(heard.handlers());
    room->registerRpcMethod(QStringLiteral("hl.ask"),
                            [](QString caller, QString payload) -> QCoro::Task<QString> {
                                co_return QStringLiteral("%1 asked %2").arg(caller, payload);
                            });
    // The co_return after the throw is never reached, but it makes the lambda a coroutine, so the
    // error is carried by the returned task instead of leaving the call directly.
    room->registerRpcMethod(QStringLiteral("hl.fail"), [](QString, QString) -> QCoro::Task<QString> {
        throw MediaError(QStringLiteral("no such order"));
        co_return QString();
    });
    runTask(room->connect(QStringLiteral("ws://fake"), QStringLiteral("token")));
    // The three requests get the numbers 7, 8 and 9, in the order of the methods listed.
    int call = 7;
    for (const char* method : {"hl.ask", "hl.fail", "hl.unknown"}) {
        emitEvent(Json{{"event", "rpcRequest"},
                       {"call", call++},
                       {"caller", "agent-1"},
                       {"method", method},
                       {"payload", "the time"}});
    }
    ASSERT_TRUE(heard.waitFor(3));
    // Answers are looked up by call number, so the test does not depend on the order in which they
    // come back. The fake returns each one as a data message holding JSON.
    std::map<qint64, Json> answers;
    for (const QByteArray& payload : heard.data) {
        const std::optional<Json> answer = parseJson(payload);
        ASSERT_TRUE(answer.has_value());
        // An answer without a number would land under 0, and the checks for 7, 8 and 9 would then
        // fail.
        answers[answer->value("call", 0)] = *answer;
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[7].value("answer", ""), "agent-1 asked the time");
    EXPECT_FALSE(answers[7].contains("error"));
    EXPECT_EQ(answers[8].value("error", ""), "no such order");
    EXPECT_FALSE(answers[9].value("error", "").empty()) << "a method nobody registered is refused";
}

TEST_F(RtcNodeFakeHelperTest, CallsFromThisSideGiveTheAnswerOrATimeout) {
    open();
    EXPECT_EQ(
        runTask(room->performRpc(QStringLiteral("agent-1"), QStringLiteral("hl.x"), QStringLiteral("p"), 1s)),
        "echo:p");
    QElapsedTimer took;
    took.start();
    try {
        // The fake leaves the method "never" unanswered, so only the 200 ms given here can end the
        // call.
        runTask(room->performRpc(QStringLiteral("agent-1"), QStringLiteral("never"), {}, 200ms));
        ADD_FAILURE() << "answered";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaFailure::timeout);
    }
    EXPECT_LT(took.elapsed(), 5000);
    EXPECT_TRUE(room->isConnected()) << "a slow callee does not end the room";
}

// A helper that dies while a request waits fails it at once, and the room tells it was disconnected.
TEST_F(RtcNodeFakeHelperTest, AHelperThatDiesMidRequestFailsItAndEndsTheRoom) {
    open();
    QElapsedTimer took;
    took.start();
    try {
        // The 30 s allowed for the call is far above the 5000 ms limit below, so passing means
        // that the helper's exit ended the wait, not the time-out.
        runTask(room->performRpc(QStringLiteral("agent-1"), QStringLiteral("die"), {}, 30s));
        ADD_FAILURE() << "answered";
    } catch (const MediaError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("exited with code 4")))
            << error.message().toStdString();
    }
    EXPECT_LT(took.elapsed(), 5000);
    ASSERT_TRUE(heard.waitFor(1));
    // Comparing the whole list shows that the loss is reported once, with no other event beside
    // it.
    EXPECT_EQ(heard.lines, QStringList{QStringLiteral("disconnected")});
    EXPECT_FALSE(room->isConnected());
    EXPECT_THROW(runTask(room->sendData("x", QStringLiteral("t"), true)), MediaError);
    EXPECT_THROW(runTask(room->writeAudio(AudioFrame{steadyPcm(160, 1), 16000})), MediaError);
}

// A room dropped while joined ends its helper without being asked to leave first.
TEST_F(RtcNodeFakeHelperTest, DisposingOrDroppingAJoinedRoomEndsItsHelper) {
    // Both passes share heard, so the check for no lines at the end covers them together: neither
    // way of ending the room may report "disconnected".
    for (const bool disposeFirst : {true, false}) {
        SCOPED_TRACE(disposeFirst ? "disposed" : "dropped");
        open();
        ASSERT_EQ(testing::childProcessCount(), 1);
        if (disposeFirst) {
            room->dispose();
            EXPECT_FALSE(room->isConnected());
        }
        // The listener is released before its room in both passes, the same order as in tear-down.
        listener.reset();
        room.reset();
        // The process may take a moment to end after the room is gone, so this waits up to 5 s
        // instead of counting at once.
        EXPECT_TRUE(testing::waitForChildProcesses(5s));
        EXPECT_TRUE(heard.lines.isEmpty());
    }
}

} // namespace

} // namespace platform::rtc_testing
