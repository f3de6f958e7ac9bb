/*
 * Checks that call sounds never overlap and that the sound files are present and well formed. Most
 * tests give LiveKitCallAudio a factory of recording players, which number themselves from 1 and
 * log each make, play and stop, so the order of events can be compared exactly. The last test
 * opens the real files instead.
 */
#include "brenvik_app/src/calls/livekit_call_audio.h"

#include "platform/testing/recording_sound_player.h"
#include "platform/testing/run_task.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using brenvik::LiveKitCallAudio;
using platform::testing::runTask;

// The leading :/ names a Qt resource, so the file must be built into the test program and is not
// looked up on disk.
const QString kRingbackPath = QStringLiteral(":/packages/brenvik_app/assets/sounds/ringback.wav");
const QString kEndedPath = QStringLiteral(":/packages/brenvik_app/assets/sounds/call_ended.wav");

enum class CallSoundStep { ringbackOn, ringbackOff, endTone };

// runTask finishes each step before the next begins, so the log order follows the order of the
// steps.
void runCallSoundStep(LiveKitCallAudio& audio, CallSoundStep step) {
    switch (step) {
    case CallSoundStep::ringbackOn:
        runTask(audio.ringback(true));
        break;
    case CallSoundStep::ringbackOff:
        runTask(audio.ringback(false));
        break;
    case CallSoundStep::endTone:
        runTask(audio.play(LiveKitCallAudio::kCallEnded, false));
        break;
    }
}

TEST(LiveKitCallAudio, PlaysOneSoundAtATime) {
    struct Case {
        const char* name = "";
        std::vector<CallSoundStep> steps{};
        QStringList log{};
        // Which players (from 1) play at the end.
        std::vector<int> playing{};
    };
    // Starting any sound first stops the current player and then makes a new one. Ring-back twice
    // therefore logs make 1, play 1, stop 1, make 2, play 2, and only player 2 is left playing.
    // Turning ring-back off with nothing playing logs nothing, so a repeated off adds no second
    // stop.
    const Case cases[] = {
        {"ring-back on twice leaves one looping player",
         {CallSoundStep::ringbackOn, CallSoundStep::ringbackOn},
         {"made 1", "play 1 " + kRingbackPath + " loop", "stop 1", "made 2",
          "play 2 " + kRingbackPath + " loop"},
         {2}},
        {"off while silent does nothing", {CallSoundStep::ringbackOff}, {}, {}},
        {"the end tone stops the ring-back first",
         {CallSoundStep::ringbackOn, CallSoundStep::endTone},
         {"made 1", "play 1 " + kRingbackPath + " loop", "stop 1", "made 2",
          "play 2 " + kEndedPath + " once"},
         {2}},
        {"off stops the ring-back",
         {CallSoundStep::ringbackOn, CallSoundStep::ringbackOff, CallSoundStep::ringbackOff},
         {"made 1", "play 1 " + kRingbackPath + " loop", "stop 1"},
         {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Fresh players for each case restart the numbering at 1, which the expected logs rely on.
        platform::testing::RecordingSoundPlayers players;
        LiveKitCallAudio audio(players.factory());
        for (const CallSoundStep step : item.steps)
            runCallSoundStep(audio, step);
        EXPECT_EQ(players.log(), item.log);
        // Visits every player made, not just the expected ones, so an earlier player left running
        // also fails the case.
        for (int number = 1; number <= players.made(); ++number) {
            const bool expected =
                std::find(item.playing.begin(), item.playing.end(), number) != item.playing.end();
            EXPECT_EQ(players.playing(number), expected) << "player " << number;
        }
    }
}

TEST(LiveKitCallAudio, AFailureToPlayReachesTheCallerAndStoppingStillWorks) {
    platform::testing::RecordingSoundPlayers players;
    LiveKitCallAudio audio(players.factory());
    players.failPlays();
    EXPECT_THROW(runTask(audio.ringback(true)), platform::UserError);
    players.failPlays(std::nullopt);
    EXPECT_NO_THROW(runTask(audio.ringback(false)));
    // The player made for the failed start is still held, which is why turning ring-back off logs
    // a stop for it. Only after that does hasPlayer turn false.
    EXPECT_EQ(players.log().last(), QStringLiteral("stop 1"));
    EXPECT_FALSE(audio.hasPlayer());
}

TEST(LiveKitCallAudio, TheSoundsAreShippedAsWaveFiles) {
    for (const QString& path : {kRingbackPath, kEndedPath}) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(44);
        EXPECT_TRUE(head.startsWith("RIFF"));
        // Bytes 4 to 7 hold a size that differs between files, so they are skipped; the check
        // resumes at byte 8, where the WAVE and fmt tags stand side by side.
        EXPECT_EQ(head.mid(8, 8), QByteArray("WAVEfmt "));
        // Guards against a file that has a valid header but hardly any sound after it.
        EXPECT_GT(file.size(), 4'000);
    }
}

} // namespace
