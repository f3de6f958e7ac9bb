/*
 * Runs the agent against a fake engine and real room audio, and checks calls from outside: by the
 * requests the engine received, the sound in the room and the lines the agent printed. A test sets
 * the engine's answers, starts the agent, adds a caller, waits for the greeting and then plays
 * speech into the room. From there it waits for a request, a sound or the end report before it
 * looks at the details, as the call goes on in parallel. Times of speech and sound are compared in
 * milliseconds on the room's own spans.
 */
#include "harlune_core/services/speech/speech_level.h"
#include "harlune_voice_agent/tests/agent_rig.h"
#include "harlune_voice_agent/tests/fake_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace harlune::voice::testing {
namespace {

// The part after "_" is the caller's number that the end report must give back, and its "+" is
// what the recording test looks for in the file name.
const QString kRoom = QStringLiteral("pstn-in-0-_+447700900123_a1");

// Where speech begins in a clip, in milliseconds from its start.
qint64 onsetMs(const platform::AudioFrame& clip) {
    // One step is 20 ms of 16-bit mono sound: at 16000 samples a second, 320 samples or 640 bytes.
    // A shorter rest at the clip's end is not looked at, and a clip with no loud step gives 0.
    const qsizetype frame = clip.sampleRate / 50 * 2;
    for (qsizetype at = 0; at + frame <= clip.pcm.size(); at += frame) {
        // Bytes become samples, then milliseconds: a first loud step at byte 1280 is sample 640,
        // which at 16000 a second is 40 ms.
        if (speechLevel(QByteArrayView(clip.pcm).sliced(at, frame)) >= 0.02)
            return at / 2 * 1000 / clip.sampleRate;
    }
    return 0;
}

// Calls answered by the agent program against an engine whose answers each test sets.
class AgentCallTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test's body, so no call is tried without
    // rooms or hearing.
    void SetUp() override {
        ASSERT_TRUE(rig.rooms.ready) << rig.rooms.errors.toStdString();
        ASSERT_TRUE(rig.hearingReady);
    }

    void startAgent(const QMap<QString, QString>& extra = {}) {
        // The chat address is the engine's own with "/v1" added, which is why chat requests are
        // looked up under "/v1/chat/completions" and the others under "/api/".
        rig.start(engine.url(), engine.url() + QStringLiteral("/v1"), extra);
        ASSERT_TRUE(rig.registered) << rig.output.toStdString();
    }

    // The agent joined `room` and has said its greeting.
    bool greeted(const QString& room = kRoom) {
        // Accepts a final text of the assistant whatever its words, so it tells of the greeting
        // only while nothing else has been said in the room. Tests call it before the caller
        // speaks.
        return rig.waitFor([&] {
            return std::any_of(engine.calls.begin(), engine.calls.end(), [&](const FakeEngine::Call& call) {
                return call.path == u"/api/call-text" &&
                       call.body.value("room", std::string()) == room.toStdString() &&
                       call.body.value("who", std::string()) == "ai" && call.body.value("final", false);
            });
        });
    }

    // Counts the requests of all rooms together, so a test with several calls waits for their sum.
    int chatRequests() const { return int(engine.bodiesOf(QStringLiteral("/v1/chat/completions")).size()); }
    bool ended(const QString& room = kRoom) const {
        for (const Json& body : engine.bodiesOf(QStringLiteral("/api/call-ended"))) {
            if (body.value("room", std::string()) == room.toStdString())
                return true;
        }
        return false;
    }
    // Gives the room's first report, or a null value when there is none. Tests wait for ended()
    // before they read fields from it.
    Json endReport(const QString& room = kRoom) const {
        for (const Json& body : engine.bodiesOf(QStringLiteral("/api/call-ended"))) {
            if (body.value("room", std::string()) == room.toStdString())
                return body;
        }
        return Json();
    }
    // The agent's sound in `room` that began at or after `fromMs`.
    std::vector<Span> agentSpansFrom(qint64 fromMs, const QString& room = kRoom) {
        // Spans are chosen by their start, so passing the end of the caller's speech leaves out
        // the greeting, which began earlier.
        std::vector<Span> found;
        for (const Span& span : rig.agentSpans(room)) {
            if (span.startMs >= fromMs)
                found.push_back(span);
        }
        return found;
    }

    AgentRig rig;
    FakeEngine engine;
};

TEST_F(AgentCallTest, ACallerIsHeardAnsweredAndTheCallReportedWhenTheyHangUp) {
    // The reply comes in three pieces that cut a sentence in two, so the agent has to join them
    // before the transcript can match.
    engine.reply = [](const Json&) {
        return FakeEngine::streamOf({"A table for two ", "at seven. ", "Shall I book it?"});
    };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    const platform::AudioFrame words = spokenBy(QStringLiteral("I'd like to book a table for two at seven"));
    const Span said = rig.say(kRoom, words);
    ASSERT_TRUE(rig.waitFor([&] { return chatRequests() == 1; }))
        << rig.output.toStdString() << engine.paths().join(u' ').toStdString() << " say " << said.startMs
        << "-" << said.endMs << " words " << words.pcm.size() << "\n"
        << rig.rooms.room(kRoom).dump();
    ASSERT_TRUE(rig.waitFor([&] { return !agentSpansFrom(said.endMs).empty(); }));
    // Waiting for the turn's TIMING line as well keeps the checks below from reading the reply's
    // sound after its first span alone.
    ASSERT_TRUE(rig.waitFor([&] { return rig.lines(QStringLiteral("TIMING")).size() == 1; }));

    const Json chat = engine.bodiesOf(QStringLiteral("/v1/chat/completions")).front();
    EXPECT_EQ(chat.value("model", std::string()), "caller:en:" + kRoom.toStdString());
    EXPECT_EQ(chat.value("stream", false), true);
    const Json& messages = chat["messages"];
    // Exactly two messages: the greeting already spoken, then the caller's words.
    ASSERT_EQ(messages.size(), 2u) << chat.dump();
    EXPECT_EQ(messages[0], (Json{{"role", "assistant"}, {"content", "Hello."}}));
    EXPECT_EQ(messages[1].value("role", std::string()), "user");
    // The words went through speech recognition, so one key word is checked and small differences
    // in the rest do not matter.
    const QString heard = platform::stringOf(messages[1]["content"]).toLower();
    EXPECT_TRUE(heard.contains(u"table")) << heard.toStdString();

    // The agent's sound is turned back into text. "table" is in the reply's first sentence and
    // "book" in its second, so both must have been spoken; the greeting has neither.
    const QString spoken = rig.recognised(rig.audioOf(kRoom, rig.agentIn(kRoom)));
    EXPECT_TRUE(spoken.contains(u"table") && spoken.contains(u"book")) << spoken.toStdString();

    ASSERT_TRUE(rig.rooms.leave(kRoom, QStringLiteral("caller-1")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    const Json report = endReport();
    EXPECT_EQ(report.value("number", std::string()), "+447700900123");
    EXPECT_EQ(report.value("answered", false), true);
    ASSERT_TRUE(report["transcript"].is_array());
    // Greeting, caller and reply make three entries, so index 2 is the reply.
    ASSERT_EQ(report["transcript"].size(), 3u) << report.dump();
    EXPECT_EQ(report["transcript"][2].value("text", std::string()),
              "A table for two at seven. Shall I book it?");

    // The engine heard the call in order: the slot, the set-up, the live state and text, the end.
    const QStringList paths = engine.paths(kRoom);
    // Gives the first place of a path, or -1 when it never came. As the slot must be at 0 and each
    // later path above the one before, a missing path fails the chain too.
    const auto at = [&](const char* path) { return paths.indexOf(QLatin1String(path)); };
    EXPECT_EQ(at("/api/call-slot"), 0) << paths.join(u' ').toStdString();
    EXPECT_LT(at("/api/call-slot"), at("/api/voice-config"));
    EXPECT_LT(at("/api/voice-config"), at("/api/call-state"));
    EXPECT_LT(at("/api/call-state"), at("/api/call-text"));
    EXPECT_LT(at("/api/call-text"), at("/v1/chat/completions"));
    EXPECT_EQ(paths.last(), QStringLiteral("/api/call-ended"));

    // Its lines carry timings, never the caller's words, number or the engine's key.
    const QString all = QString::fromUtf8(rig.output);
    // The word is in both the caller's speech and the reply, so a printed line of either would be
    // caught. The number is looked for without its "+", which finds it in both forms.
    EXPECT_FALSE(all.contains(u"table", Qt::CaseInsensitive)) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("447700900123")));
    EXPECT_FALSE(all.contains(rig.engineKey));
    EXPECT_TRUE(rig.lines(QStringLiteral("TIMING")).first().contains(QStringLiteral("agent_ms=")));
}

TEST_F(AgentCallTest, CallerSpeechStopsTheReplyWithinTwoHundredMilliseconds) {
    // Answers are told apart by the requests counted so far: up to one gives the long reply, more
    // gives the short one. The first must be long enough to be still playing when the caller talks
    // over it.
    engine.reply = [this](const Json&) {
        if (chatRequests() > 1)
            return FakeEngine::streamOf({"Yes?"});
        return FakeEngine::streamOf({"We open at nine in the morning every day of the week. ",
                                     "On Sunday we open at ten and close at four in the afternoon. ",
                                     "You can book a table for any time you like."});
    };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    const Span asked = rig.say(kRoom, spokenBy(QStringLiteral("When are you open")));
    // Waits for sound rather than for the request, so the second that follows is a second of the
    // reply being heard.
    ASSERT_TRUE(rig.waitFor([&] { return !agentSpansFrom(asked.endMs).empty(); }));
    // A second into the reply the caller talks over it.
    QTest::qWait(1000);
    const platform::AudioFrame over = spokenBy(QStringLiteral("hello hello"));
    const Span interrupted = rig.say(kRoom, over);
    // A clip can begin with silence, so the limit counts from its first loud step. If the clip
    // starts at 5000 ms and gets loud after 120 ms, speech starts at 5120 and the reply has to be
    // over by 5320.
    const qint64 speechStart = interrupted.startMs + onsetMs(over);
    ASSERT_TRUE(rig.waitFor([&] { return chatRequests() == 2; }));
    // The first span after the question belongs to the reply that was cut; the short second answer
    // can only come later.
    std::vector<Span> reply = agentSpansFrom(asked.endMs);
    ASSERT_FALSE(reply.empty());
    EXPECT_LT(reply.front().startMs, speechStart);
    EXPECT_LE(reply.front().endMs - speechStart, 200)
        << "reply went on " << (reply.front().endMs - speechStart) << " ms into the caller's speech";
    // The engine hears what was said of the cut reply, then the caller's new words.
    const Json second = engine.bodiesOf(QStringLiteral("/v1/chat/completions"))[1];
    const Json& messages = second["messages"];
    // Greeting, question, cut reply and new words make at least four, so the last two are checked
    // from the end.
    ASSERT_GE(messages.size(), 4u) << second.dump();
    EXPECT_EQ(messages[messages.size() - 2].value("role", std::string()), "assistant");
    EXPECT_EQ(messages.back().value("role", std::string()), "user");
}

TEST_F(AgentCallTest, AHangUpMarkerEndsTheCallAfterTheGoodbye) {
    // The marker comes as a piece of its own after the goodbye. It has to end the call, yet stay
    // out of the transcript.
    engine.reply = [](const Json&) {
        return FakeEngine::streamOf({"Thank you for calling, ", "goodbye!", " [hangup]"});
    };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    const Span said = rig.say(kRoom, spokenBy(QStringLiteral("thank you bye")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    const std::vector<Span> goodbye = agentSpansFrom(said.endMs);
    ASSERT_FALSE(goodbye.empty());
    // Measured from the first span's start to the last one's end, since the goodbye may be split
    // by pauses. A goodbye cut off by the hang-up would be too short.
    EXPECT_GT(goodbye.back().endMs - goodbye.front().startMs, 800) << "the goodbye was spoken before leaving";
    EXPECT_EQ(endReport()["transcript"].back().value("text", std::string()),
              "Thank you for calling, goodbye!");
    const Json agent = rig.rooms.participant(kRoom, rig.agentIn(kRoom));
    // The default is true, so a participant record without the field fails instead of passing as
    // gone.
    EXPECT_EQ(agent.value("present", true), false) << "the agent left the room";
}

TEST_F(AgentCallTest, AConnectMarkerPutsTheCallerThroughAfterTheReply) {
    engine.reply = [](const Json&) {
        return FakeEngine::streamOf({"Let me put you through to Sam.", " [connect:7] "});
    };
    // This answer makes the connection succeed; the test after this one leaves it unset to get the
    // other outcome.
    engine.connectAnswer = Json{{"ok", true}, {"say", "Hi Sam, this is Ava with a caller."}, {"via", "app"}};
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    rig.say(kRoom, spokenBy(QStringLiteral("can i talk to sam")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    const QStringList paths = engine.paths(kRoom);
    ASSERT_TRUE(paths.contains(QStringLiteral("/api/connect"))) << paths.join(u' ').toStdString();
    // The check above has shown that the path is there, so this compares real places: the
    // connection is asked for only after the model was.
    EXPECT_GT(paths.indexOf(QStringLiteral("/api/connect")),
              paths.indexOf(QStringLiteral("/v1/chat/completions")));
    EXPECT_EQ(endReport().value("outcome", std::string()), "Passed to a person");
}

TEST_F(AgentCallTest, APersonWhoCannotBeReachedLeavesTheCallerWithTheAssistant) {
    // No connectAnswer is set, so the fake engine's default answer decides that the person is not
    // reached.
    engine.reply = [](const Json&) { return FakeEngine::streamOf({"One moment.", " [connect:7] "}); };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    const Span said = rig.say(kRoom, spokenBy(QStringLiteral("can i talk to sam")));
    ASSERT_TRUE(rig.waitFor([&] { return engine.paths(kRoom).contains(QStringLiteral("/api/connect")); }));
    ASSERT_TRUE(rig.waitFor([&] {
        const std::vector<Json> texts = engine.bodiesOf(QStringLiteral("/api/call-text"));
        return std::any_of(texts.begin(), texts.end(), [](const Json& text) {
            // The model's reply is just "One moment.", so a text with these words must have been
            // added after the failed connection.
            return text.value("text", std::string()).find("reach them") != std::string::npos;
        });
    }));
    // Checked after the caller was told, when a call that gave up on the failed connection could
    // already have been reported.
    EXPECT_FALSE(ended());
    EXPECT_FALSE(agentSpansFrom(said.endMs).empty());
}

TEST_F(AgentCallTest, AVoiceMarkerIsActedOnAndNeverSpoken) {
    // The marker has a space on each side. The transcript expected below has a single space
    // between the sentences, so taking the marker out must not leave both.
    engine.reply = [](const Json&) {
        return FakeEngine::streamOf(
            {"Passing you over.", " [voice:en_GB-alan-low|Leo] ", "Hello, this is Leo."});
    };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    rig.say(kRoom, spokenBy(QStringLiteral("can i have the manager")));
    ASSERT_TRUE(rig.waitFor([&] { return rig.lines(QStringLiteral("TIMING")).size() == 1; }));
    ASSERT_TRUE(rig.waitFor([&] { return !engine.bodiesOf(QStringLiteral("/api/call-text")).empty(); }));
    rig.rooms.leave(kRoom, QStringLiteral("caller-1"));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    EXPECT_EQ(endReport()["transcript"].back().value("text", std::string()),
              "Passing you over. Hello, this is Leo.");
}

// A server that fails the turn: the caller hears the engine's apology well within 8 s of the end of
// their speech, and the call still ends cleanly.
struct FailureCase {
    // Becomes the end of the test's name, so it must be unique in the list and free of spaces and
    // punctuation.
    const char* name;
    // Runs once rooms and hearing are ready but before the agent starts, so the agent meets the
    // fault from its first turn.
    std::function<void(AgentRig&, FakeEngine&)> arrange;
    // Text that the agent's first ERROR line must contain, naming the part of the turn that
    // failed.
    const char* stage;
};

class AgentFailureTest : public AgentCallTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AgentFailureTest, TheCallerHearsTheApologyAndTheCallEndsCleanly) {
    GetParam().arrange(rig, engine);
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    const Span said = rig.say(kRoom, spokenBy(QStringLiteral("do you have a table for two")));
    // The wait is longer than the 8 s allowed, so an apology after 9 s fails below with its
    // measured delay and not as a mere time-out.
    ASSERT_TRUE(rig.waitFor([&] { return !agentSpansFrom(said.endMs).empty(); }, std::chrono::seconds(12)));
    const Span apology = agentSpansFrom(said.endMs).front();
    EXPECT_LE(apology.startMs - said.endMs, 8000);
    ASSERT_TRUE(rig.waitFor([&] { return !rig.lines(QStringLiteral("ERROR")).isEmpty(); }));
    EXPECT_TRUE(rig.lines(QStringLiteral("ERROR")).first().contains(QLatin1String(GetParam().stage)))
        << rig.output.toStdString();
    ASSERT_TRUE(rig.rooms.leave(kRoom, QStringLiteral("caller-1")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    // The same words are expected in each case: the caller is not told which part failed.
    EXPECT_EQ(endReport()["transcript"].back().value("text", std::string()),
              "Sorry, I had a problem answering that.");
    // A failed turn must not change how the program itself ends: it still stops with exit code 0.
    EXPECT_EQ(rig.stop(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, AgentFailureTest,
    ::testing::Values(FailureCase{"ModelDown",
                                  [](AgentRig&, FakeEngine& engine) {
                                      // Refused by status, before a stream begins.
                                      engine.reply = [](const Json&) {
                                          return platform::testing::HttpPeer::raw("down", 503);
                                      };
                                  },
                                  "reply"},
                      FailureCase{"ModelGarbage",
                                  [](AgentRig&, FakeEngine& engine) {
                                      // The status and content type are good here, so the failure
                                      // shows only when the first chunk is parsed.
                                      engine.reply = [](const Json&) {
                                          return platform::testing::HttpPeer::raw("data: {not json\n\n", 200,
                                                                                  "text/event-stream");
                                      };
                                  },
                                  "reply"},
                      FailureCase{"ModelSilent",
                                  [](AgentRig&, FakeEngine& engine) {
                                      // Lines that begin with ":" are comments in server-sent
                                      // events. One each second keeps the connection busy without
                                      // bringing text, so a limit on silence between bytes alone
                                      // would not end this turn.
                                      engine.reply = [](const Json&) {
                                          return platform::testing::HttpPeer::endless(
                                              ": working\n\n", std::chrono::seconds(1));
                                      };
                                  },
                                  "reply"},
                      FailureCase{"HearingSlow",
                                  [](AgentRig& rig, FakeEngine&) {
                                      // The delay of 9 s is beyond the 8 s limit, so the agent has
                                      // to give up before the words arrive. The variable is set
                                      // only around the start of the hearing server and removed at
                                      // once, or it would slow servers started later in this
                                      // process.
                                      qputenv("WHISPER_STANDIN_DELAY_MS", "9000");
                                      rig.startHearing(QStringLiteral("slow"));
                                      qunsetenv("WHISPER_STANDIN_DELAY_MS");
                                  },
                                  "hearing"},
                      FailureCase{"HearingDown",
                                  [](AgentRig& rig, FakeEngine&) {
                                      // Stops the hearing server that SetUp found ready, so the
                                      // agent starts with none to ask.
                                      platform::testing::runTask(rig.hearing->stop(std::chrono::seconds(2)));
                                  },
                                  "hearing"}),
    [](const ::testing::TestParamInfo<FailureCase>& failure) { return std::string(failure.param.name); });

TEST_F(AgentCallTest, FourCallsAtOnceKeepTheirOwnTurnsAndOneHangsUpMidReply) {
    const QStringList rooms = {
        QStringLiteral("pstn-in-1-_+447700900001_r1"), QStringLiteral("pstn-in-1-_+447700900002_r2"),
        QStringLiteral("pstn-in-2-_+447700900003_r3"), QStringLiteral("pstn-in-2-_+447700900004_r4")};
    engine.reply = [](const Json& body) {
        const std::string model = body.value("model", std::string());
        return FakeEngine::streamOf(
            {"Thank you for calling line " + model.substr(model.size() - 1) + ". ",
             "We open at nine in the morning every day of the week and close at ten in the evening."});
    };
    startAgent();
    for (const QString& room : rooms)
        ASSERT_TRUE(rig.addCaller(room));
    for (const QString& room : rooms)
        ASSERT_TRUE(greeted(room)) << room.toStdString();
    const QStringList words = {QStringLiteral("what time do you open"), QStringLiteral("can i book a table"),
                               QStringLiteral("do you do delivery"),
                               QStringLiteral("what is the price of a pizza")};
    std::vector<Span> said;
    // The callers are played one after another without waiting for answers, so their turns
    // overlap. Each span is kept under its room's index for the checks below.
    for (qsizetype i = 0; i < rooms.size(); ++i)
        said.push_back(rig.say(rooms[i], spokenBy(words[i])));
    ASSERT_TRUE(rig.waitFor([&] { return chatRequests() == 4; }));
    // Each request is its room's own: its model names the room and its words are its caller's.
    for (const Json& chat : engine.bodiesOf(QStringLiteral("/v1/chat/completions"))) {
        const QString model = platform::stringOf(chat["model"]);
        // A model that names none of the rooms gives an index equal to the list's size, which the
        // next check refuses.
        const qsizetype index =
            std::find_if(rooms.begin(), rooms.end(),
                         [&](const QString& room) { return model == QStringLiteral("caller:en:") + room; }) -
            rooms.begin();
        ASSERT_LT(index, rooms.size()) << model.toStdString();
        // Greeting and own words make two; a turn mixed in from another call would make more.
        EXPECT_EQ(chat["messages"].size(), 2u);
    }
    // The second caller hangs up while their reply is being spoken.
    ASSERT_TRUE(rig.waitFor([&] { return !agentSpansFrom(said[1].endMs, rooms[1]).empty(); }));
    ASSERT_TRUE(rig.rooms.leave(rooms[1], QStringLiteral("caller-1")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(rooms[1]); }, std::chrono::seconds(5)));
    // One caller leaving must not end the other three calls, which are still in their rooms.
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        if (i != 1) {
            EXPECT_FALSE(ended(rooms[i])) << rooms[i].toStdString();
        }
    }
    // Four turns were asked for but three lines are expected, as the reply cut by the hang-up does
    // not count as a finished turn.
    ASSERT_TRUE(rig.waitFor([&] { return rig.lines(QStringLiteral("TIMING")).size() == 3; }));
    for (qsizetype i = 0; i < rooms.size(); ++i) {
        if (i == 1)
            continue;
        const std::vector<Json> texts = engine.bodiesOf(QStringLiteral("/api/call-text"));
        const bool own = std::any_of(texts.begin(), texts.end(), [&](const Json& text) {
            return text.value("room", std::string()) == rooms[i].toStdString() &&
                   text.value("text", std::string()).find("line " + std::to_string(i + 1)) !=
                       std::string::npos;
        });
        EXPECT_TRUE(own) << rooms[i].toStdString();
    }
}

TEST_F(AgentCallTest, ARecordedCallKeepsBothSidesInAFileOnlyThisUserCanRead) {
    engine.config["record"] = true;
    engine.reply = [](const Json&) { return FakeEngine::streamOf({"We open at nine."}); };
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    rig.say(kRoom, spokenBy(QStringLiteral("what time do you open")));
    ASSERT_TRUE(rig.waitFor([&] { return rig.lines(QStringLiteral("TIMING")).size() == 1; }));
    ASSERT_TRUE(rig.rooms.leave(kRoom, QStringLiteral("caller-1")));
    ASSERT_TRUE(rig.waitFor([&] { return ended(); }));
    // The default is an empty text, so a report without a recording fails at the folder check with
    // a clear message.
    const QString path = platform::stringOf(endReport().value("recording", Json("")));
    // The added "/" makes sure the file is inside the folder, not in one whose name merely begins
    // the same way.
    ASSERT_TRUE(path.startsWith(rig.dir.filePath(QStringLiteral("recordings")) + u'/')) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    // A plain WAV header takes 44 bytes. At 16000 samples a second, two channels of 2 bytes make
    // 64000 bytes a second, so the file must be larger than 64044.
    ASSERT_GT(wav.size(), 44 + 16000 * 4) << "more than a second of the call";
    // Bytes 22 and 23 of the header hold the channel count, low byte first: 02 00 is 2.
    EXPECT_EQ(wav.mid(22, 2), QByteArray("\x02\x00", 2)) << "two channels";
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_FALSE(path.contains(u'+')) << "the room's name is made safe for a file name";
}

TEST_F(AgentCallTest, ACallTurnedAwayForWantOfLinesIsNotJoined) {
    engine.slotOk = false;
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(rig.waitFor([&] { return engine.paths(kRoom).contains(QStringLiteral("/api/call-slot")); }));
    // That something does not happen cannot be waited for, so the test gives the agent time in
    // which a second request or a late join would show.
    QTest::qWait(1500);
    // Comparing the whole list refuses both a repeated slot request and a request of another kind.
    EXPECT_EQ(engine.paths(kRoom), QStringList{QStringLiteral("/api/call-slot")}) << "asked once, no set-up";
    EXPECT_TRUE(rig.agentIn(kRoom).isEmpty());
}

TEST_F(AgentCallTest, StoppingTheAgentEndsItsCallsAndReportsThem) {
    startAgent();
    ASSERT_TRUE(rig.addCaller(kRoom));
    ASSERT_TRUE(greeted());
    // No caller leaves here, so the end can only come from the stop. ended() is then asked without
    // waiting: the report must have reached the engine by the time the program is gone.
    EXPECT_EQ(rig.stop(), std::optional<int>(0));
    EXPECT_TRUE(ended());
}

} // namespace
} // namespace harlune::voice::testing
