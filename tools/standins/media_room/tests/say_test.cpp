/*
 * Plays PCM sound into a room as a scripted caller or agent and checks queueing, speed, stopping
 * and refusals. A test compares up to three views of the same sound: the answer to say with its
 * planned startMs and ms, the bytes a joined listener heard, and the server's record of frames,
 * spans and says. Sound goes on playing after say has returned, so the tests wait for the listener
 * or for recordedMs before they read the record.
 */
#include "tools/standins/media_room/tests/audio_fixture.h"

namespace standin::testing {
namespace {

TEST_F(AudioRoomTest, SaysQueueOneAfterTheOther) {
    auto listener = join("you-1", "talk-1");
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    // The clips differ in their third argument, so the byte comparison below proves their order as
    // well as their content.
    const QByteArray first = countingPcm(400, 16000, 0);
    const QByteArray second = countingPcm(400, 16000, 20000);
    const Json one = say("talk-1", "caller-1", first);
    const Json two = say("talk-1", "caller-1", second);
    ASSERT_TRUE(one.is_object());
    ASSERT_TRUE(two.is_object());
    EXPECT_EQ(one["ms"], 400);
    // The second say is posted while the first still plays, so its start is planned at the first
    // one's end: a first startMs of 1000 gives 1400 here.
    EXPECT_EQ(two["startMs"], one["startMs"].get<qint64>() + 400) << "the second say does not wait";

    // Both clips last 400 ms at the same rate, so twice the first size is the whole sound. The
    // exact comparison then rules out a gap, a lost frame or an overlap.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->heard.audio.size() >= 2 * first.size(); }, 5000));
    EXPECT_TRUE(listener->heard.audio == first + second);
    ASSERT_TRUE(recordedMs("talk-1", "caller-1", 800));
    const Json caller = server.participant("talk-1", "caller-1");
    // Played back to back: one run of frames as long as both.
    const Json spans = caller["audio"]["spans"];
    ASSERT_EQ(spans.size(), 1u) << spans.dump();
    // The two clips make 800 ms; the limits allow 10 % less and 40 % more for timer drift.
    EXPECT_GE(spanMs(spans[0]), 720);
    EXPECT_LE(spanMs(spans[0]), 1120);
    ASSERT_EQ(caller["says"].size(), 2u);
    EXPECT_EQ(caller["says"][1]["startMs"], caller["says"][0]["endMs"]);
}

TEST_F(AudioRoomTest, ASpeedPlaysFasterOrSlower) {
    const struct {
        const char* caller;
        double speed;
        // The playing time is the 800 ms clip divided by the speed: 800 / 4.0 = 200 and 800 / 0.5
        // = 1600.
        qint64 ms;
    } cases[] = {
        {"fast-caller", 4.0, 200},
        {"slow-caller", 0.5, 1600},
    };
    const QByteArray said = countingPcm(800);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        ASSERT_TRUE(addCaller("talk-1", c.caller));
        const Json answer = say("talk-1", c.caller, said, c.speed);
        ASSERT_TRUE(answer.is_object());
        EXPECT_EQ(answer["ms"], c.ms);
        // The wait is for 800 at both speeds, because the record counts the length of the sound
        // and not the time it took to play.
        ASSERT_TRUE(recordedMs("talk-1", c.caller, 800));
        const Json spans = audioOf("talk-1", c.caller)["spans"];
        ASSERT_EQ(spans.size(), 1u) << spans.dump();
        const qint64 took = spanMs(spans[0]);
        // The span's end counts the last frame's own 20 ms of sound.
        EXPECT_GE(took, c.ms * 9 / 10) << spans.dump();
        // With the lower limit this accepts 180 to 300 ms for the fast caller and 1440 to 2260 ms
        // for the slow one.
        EXPECT_LE(took, c.ms * 14 / 10 + 20) << spans.dump();
        EXPECT_GE(spans[0][0].get<qint64>(), answer["startMs"].get<qint64>());
    }
}

TEST_F(AudioRoomTest, AScriptedAgentSpeaksIntoTheRoomToo) {
    auto listener = join("you-1", "talk-1");
    ASSERT_TRUE(server.addAgent("talk-1", "agent-1"));
    const QByteArray said = countingPcm(400);
    const Json answer = say("talk-1", "agent-1", said);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["ms"], 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->heard.audio.size() >= said.size(); }, 5000));
    EXPECT_TRUE(listener->heard.audio == said);
    ASSERT_TRUE(recordedMs("talk-1", "agent-1", 400));
    EXPECT_EQ(server.participant("talk-1", "agent-1")["says"].size(), 1u);
}

TEST_F(AudioRoomTest, LeavingStopsACallersSay) {
    auto listener = join("you-1", "talk-1");
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    // The clip is far longer than the five frames waited for below, so the caller leaves in the
    // middle of it.
    const Json answer = say("talk-1", "caller-1", countingPcm(3000));
    ASSERT_TRUE(answer.is_object());
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->heard.audioFrames.size() >= 5; }, 3000));
    ASSERT_TRUE(server.leave("talk-1", "caller-1"));
    // At 20 ms a frame the whole clip would be 150 frames, so a count under 100 shows that it was
    // cut short.
    const qint64 framesThen = audioOf("talk-1", "caller-1")["frames"].get<qint64>();
    EXPECT_LT(framesThen, 100);
    // This wait is meant to run out: 300 ms is time for about 15 more frames, and a single one
    // fails the test.
    EXPECT_FALSE(QTest::qWaitFor(
        [&] { return audioOf("talk-1", "caller-1")["frames"].get<qint64>() > framesThen; }, 300))
        << "it went on talking after it left";
    // The say stays readable after the caller has left, marked as stopped and with the end it
    // really reached instead of the planned one.
    const Json says = server.participant("talk-1", "caller-1")["says"];
    ASSERT_EQ(says.size(), 1u);
    EXPECT_EQ(says[0]["stopped"], true);
    EXPECT_LT(says[0]["endMs"].get<qint64>(), answer["startMs"].get<qint64>() + 3000);
}

TEST_F(AudioRoomTest, RefusesSaysItCannotPlay) {
    auto member = join("you-1", "talk-1");
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    const std::string pcm = countingPcm(100).toBase64().toStdString();
    // Each row breaks one thing, and the loop adds the action and room they share. Three bytes are
    // one and a half 16-bit samples. An unknown identity gives 404, while a known one that cannot
    // speak or a bad field gives 400.
    const struct {
        const char* what;
        Json fields;
        int status;
    } cases[] = {
        {"nobody of that name", {{"identity", "nobody"}, {"pcm", pcm}}, 404},
        {"a joined client", {{"identity", "you-1"}, {"pcm", pcm}}, 400},
        {"no audio", {{"identity", "caller-1"}}, 400},
        {"half a sample",
         {{"identity", "caller-1"}, {"pcm", QByteArray(3, 'x').toBase64().toStdString()}},
         400},
        {"no rate", {{"identity", "caller-1"}, {"pcm", pcm}, {"rate", 0}}, 400},
        {"no speed", {{"identity", "caller-1"}, {"pcm", pcm}, {"speed", 0}}, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json fields = c.fields;
        fields["action"] = "say";
        fields["room"] = "talk-1";
        const platform::http::ClientResponse answer = move(fields);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.json().contains("error"));
    }
    // A refused say must leave no trace: no frames are counted, and the audio request finds
    // nothing to return.
    EXPECT_EQ(audioOf("talk-1", "caller-1")["frames"], 0);
    EXPECT_EQ(http("GET", "/control/audio?room=talk-1&identity=caller-1").status, 404);
}

TEST_F(AudioRoomTest, AddCallerMakesTheRoomAndRefusesATakenIdentity) {
    // No identity is given, so the server picks caller-1, the name read back below.
    ASSERT_TRUE(move(Json{{"action", "addCaller"}, {"room", "talk-9"}, {"kind", "standard"}, {"name", "Ada"}})
                    .status == 200);
    const Json caller = server.participant("talk-9", "caller-1");
    EXPECT_EQ(caller["kind"], "standard");
    EXPECT_EQ(caller["name"], "Ada");
    EXPECT_EQ(caller["present"], true);
    // The same default identity is taken by now, which is why the repeat is refused.
    EXPECT_EQ(move(Json{{"action", "addCaller"}, {"room", "talk-9"}}).status, 400);
    // A fresh identity is given so that the unknown kind is the one reason left for the refusal.
    EXPECT_EQ(
        move(Json{{"action", "addCaller"}, {"room", "talk-9"}, {"identity", "c2"}, {"kind", "robot"}}).status,
        400);
}

} // namespace
} // namespace standin::testing
