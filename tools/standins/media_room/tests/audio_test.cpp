#include "tools/standins/media_room/tests/audio_fixture.h"

namespace standin::testing {
namespace {

using platform::AudioFrame;
using platform::MediaError;
using platform::MediaFailure;
using platform::testing::runTask;

// 16000 / 50 gives 320 samples, and at two bytes each that makes 640 bytes, the largest frame a
// listener may be handed.
constexpr qsizetype kPieceBytes = 16000 / 50 * 2; // 20 ms at 16 kHz

TEST_F(AudioRoomTest, ClientAudioReachesTheOthersIntactAndInRealTime) {
    auto speaker = join("you-1", "talk-1");
    auto listener = join("listener", "talk-1");
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    const QByteArray sent = countingPcm(1000);
    // Frames of every length: split into 20 ms pieces and merged across frame ends.
    const int frameMs[] = {7, 33, 100, 1, 259, 600};
    // Byte offset into `sent`; it moves on by whole samples only. For 7 ms that is 112 samples or
    // 224 bytes, so the next frame starts in the middle of a 20 ms piece.
    qsizetype at = 0;
    for (int ms : frameMs) {
        const qsizetype bytes = qsizetype(16000) * ms / 1000 * 2;
        runTask(speaker->room->writeAudio(AudioFrame{sent.mid(at, bytes), 16000}));
        at += bytes;
    }
    // Guards the frame list itself: its lengths must add up to 1000 ms, or 32000 bytes, or the
    // comparisons below would fail for the wrong reason.
    ASSERT_EQ(at, sent.size());

    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->heard.audio.size() >= sent.size(); }, 5000));
    EXPECT_TRUE(listener->heard.audio == sent) << "audio lost, doubled or out of order";
    // With at most 20 ms in a frame, 1000 ms needs 50 or more; a shorter piece would only raise
    // the count, so there is no upper bound.
    EXPECT_GE(listener->heard.audioFrames.size(), 50u);
    for (size_t i = 0; i < listener->heard.audioFrames.size(); ++i) {
        // The listener's handler appends to `speakers` and `audioFrames` together, so one index
        // fits both.
        EXPECT_EQ(listener->heard.speakers[i].identity, "you-1");
        EXPECT_EQ(listener->heard.audioFrames[i].sampleRate, 16000);
        EXPECT_LE(listener->heard.audioFrames[i].pcm.size(), kPieceBytes);
    }
    EXPECT_TRUE(speaker->heard.audio.isEmpty()) << "a speaker hears itself";

    ASSERT_TRUE(recordedMs("talk-1", "you-1", 1000));
    const Json audio = audioOf("talk-1", "you-1");
    EXPECT_EQ(audio["ms"], 1000);
    // A single span means that the six writes were recorded as one unbroken stretch of sound.
    ASSERT_EQ(audio["spans"].size(), 1u) << audio.dump();
    EXPECT_GE(spanMs(audio["spans"][0]), 900) << "sent faster than real time";
    EXPECT_LE(spanMs(audio["spans"][0]), 1400) << "sent slower than real time";
    EXPECT_TRUE(downloadedPcm("talk-1", "you-1") == sent);

    // The audio track shows in the room's view of the speaker, not among its video tracks.
    const Json tracks = server.participant("talk-1", "you-1")["tracks"];
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]["kind"], "audio");
    for (const platform::MediaParticipant& other : listener->room->remoteParticipants()) {
        EXPECT_TRUE(other.videoTracks.isEmpty()) << other.identity.toStdString();
    }
}

TEST_F(AudioRoomTest, ACallersSayReachesClientsInRealTime) {
    auto listener = join("you-1", "talk-1");
    ASSERT_TRUE(addCaller("talk-1", "caller-1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->room->remoteParticipants().size() == 1; }, 5000));
    EXPECT_EQ(listener->room->remoteParticipants()[0].kind, platform::ParticipantKind::sip);
    // Starts at 7 instead of 0, so the expected samples run from 7 to 16006.
    const QByteArray said = countingPcm(1000, 16000, 7);
    const Json answer = say("talk-1", "caller-1", said);
    ASSERT_TRUE(answer.is_object());
    EXPECT_EQ(answer["ms"], 1000);

    ASSERT_TRUE(QTest::qWaitFor([&] { return listener->heard.audio.size() >= said.size(); }, 5000));
    EXPECT_TRUE(listener->heard.audio == said);
    ASSERT_FALSE(listener->heard.speakers.empty());
    EXPECT_EQ(listener->heard.speakers[0].identity, "caller-1");
    EXPECT_EQ(listener->heard.speakers[0].kind, platform::ParticipantKind::sip);
    // An exact count holds here because one 1000 ms piece of speech divides evenly into 20 ms
    // frames.
    EXPECT_EQ(listener->heard.audioFrames.size(), 50u);

    ASSERT_TRUE(recordedMs("talk-1", "caller-1", 1000));
    const Json caller = server.participant("talk-1", "caller-1");
    const Json spans = caller["audio"]["spans"];
    ASSERT_EQ(spans.size(), 1u) << spans.dump();
    EXPECT_GE(spanMs(spans[0]), 900);
    EXPECT_LE(spanMs(spans[0]), 1400);
    // The answer's start and the recorded frames are on the same clock.
    EXPECT_NEAR(double(spans[0][0].get<qint64>()), double(answer["startMs"].get<qint64>()), 30.0);
    ASSERT_EQ(caller["says"].size(), 1u);
    EXPECT_EQ(caller["says"][0]["startMs"], answer["startMs"]);
    // The end is the start plus the length of the PCM, so it is compared exactly, unlike the
    // measured span above.
    EXPECT_EQ(caller["says"][0]["endMs"], answer["startMs"].get<qint64>() + 1000);
    EXPECT_TRUE(downloadedPcm("talk-1", "caller-1") == said);
}

TEST_F(AudioRoomTest, AWriteWaitsUntilTheQueueIsNearlyPlayed) {
    auto speaker = join("you-1", "talk-1");
    // The task runs up to its first suspension when called, so the audio is already queued when
    // the next line reads the queue. Awaiting it here would hide the waiting that is being tested.
    const auto writing = inBackground(speaker->room->writeAudio(AudioFrame{countingPcm(2000), 16000}));
    const int queuedAtFirst = speaker->room->queuedAudioMs();
    EXPECT_GE(queuedAtFirst, 1900);
    EXPECT_LE(queuedAtFirst, 2000);
    // Catches the write halfway: less than 1000 of the 2000 ms is left, yet it must still be
    // pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker->room->queuedAudioMs() < 1000; }, 3000));
    EXPECT_FALSE(writing->state->done) << "completed with a second still queued";
    ASSERT_TRUE(writing->waitDone());
    EXPECT_FALSE(writing->state->error);
    // The write may end a little before the 2000 ms are played, because it returns once the queue
    // is down to the lead that audioLeadMs() allows.
    EXPECT_GE(writing->state->endedAfterMs, 1800);
    EXPECT_LE(writing->state->endedAfterMs, 2300);
    EXPECT_LE(speaker->room->queuedAudioMs(), platform::MediaRoom::audioLeadMs());
    ASSERT_TRUE(recordedMs("talk-1", "you-1", 2000));
}

TEST_F(AudioRoomTest, ClearingStopsTheSendingAndEndsTheWaitingWrite) {
    auto speaker = join("you-1", "talk-1");
    QElapsedTimer clock;
    clock.start();
    const auto writing = inBackground(speaker->room->writeAudio(AudioFrame{countingPcm(2000), 16000}));
    // Lets about 400 of the 2000 ms go out first, so that there is both sent audio to measure and
    // queued audio to drop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker->room->queuedAudioMs() < 1600; }, 3000));
    speaker->room->clearAudio();
    const qint64 clearedAfterMs = clock.elapsed();
    // Read without running the event loop in between: the queue must be empty as soon as
    // clearAudio() returns.
    EXPECT_EQ(speaker->room->queuedAudioMs(), 0);
    ASSERT_TRUE(writing->waitDone(1000)) << "the waiting write did not end";
    EXPECT_FALSE(writing->state->error);

    // 300 ms is less than the roughly 400 ms already sent, so this wait can succeed although the
    // rest was dropped.
    ASSERT_TRUE(recordedMs("talk-1", "you-1", 300));
    const Json spans = audioOf("talk-1", "you-1")["spans"];
    ASSERT_EQ(spans.size(), 1u);
    // The recorded span should be as long as the time from the write to the clearing, give or take
    // three 20 ms pieces.
    EXPECT_NEAR(double(spanMs(spans[0])), double(clearedAfterMs), 60.0);
    const qint64 framesThen = audioOf("talk-1", "you-1")["frames"].get<qint64>();
    // Here the wait is meant to time out: 300 ms would be room for 15 more pieces, and not one may
    // arrive.
    EXPECT_FALSE(
        QTest::qWaitFor([&] { return audioOf("talk-1", "you-1")["frames"].get<qint64>() > framesThen; }, 300))
        << "cleared audio was still sent";

    // The track stays: audio written later plays on.
    runTask(speaker->room->writeAudio(AudioFrame{countingPcm(60), 16000}));
    // The silence since the clearing splits the recording, so the new sound shows as a second
    // span.
    ASSERT_TRUE(QTest::qWaitFor([&] { return audioOf("talk-1", "you-1")["spans"].size() == 2; }, 3000));
}

TEST_F(AudioRoomTest, RefusesAudioItCannotPlay) {
    auto speaker = join("you-1", "talk-1");
    const struct {
        const char* what;
        AudioFrame frame;
    } cases[] = {
        {"no rate", AudioFrame{countingPcm(20), 0}},
        {"a negative rate", AudioFrame{countingPcm(20), -16000}},
        {"half a sample", AudioFrame{countingPcm(20) + QByteArray(1, 'x'), 16000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(runTask(speaker->room->writeAudio(c.frame)), MediaError);
    }
    // A refused frame must leave nothing behind in the queue, or it would play with the next good
    // write.
    EXPECT_EQ(speaker->room->queuedAudioMs(), 0);

    // This room object was made but not connected, so a well-formed frame has nowhere to go.
    auto outside = client->makeRoom();
    try {
        runTask(outside->writeAudio(AudioFrame{countingPcm(20), 16000}));
        ADD_FAILURE() << "wrote audio without a room";
    } catch (const MediaError& error) {
        EXPECT_EQ(error.kind(), MediaFailure::publish);
    }
    runTask(speaker->room->disconnect());
    EXPECT_THROW(runTask(speaker->room->writeAudio(AudioFrame{countingPcm(20), 16000})), MediaError);
    // The report still has the participant after it disconnected, which lets the test check that
    // none of the refused frames reached the server.
    EXPECT_EQ(server.participant("talk-1", "you-1")["audio"]["frames"], 0);
}

} // namespace
} // namespace standin::testing
