/*
 * Checks the voice side of support: the length worked out from a clip's size, the recorder behind
 * a held button, and the player that writes clips to files. The recorder tests replace the
 * app-wide makeTalkVoice, so a recorder gets a scripted voice, or the real device voice on a
 * microphone that plays prepared speech. The calls under test run start, then stop or cancel, with
 * dispose letting the voice go. The player tests look at the files left in a temporary folder, so
 * they also work on a machine without sound output.
 */
#include "brenvik_app/src/support/support_voice.h"

#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"
#include "brenvik_app/src/support/tests/support_voices.h"
#include "brenvik_remote_ui/voice/device_talk_voice.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace brenvik::support_testing {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

TEST(SupportClipLength, CountsThirtyTwoBytesAMillisecondAfterTheHeader) {
    struct Case {
        const char* what;
        qsizetype bytes;
        std::optional<std::chrono::microseconds> length;
    };
    const std::vector<Case> cases = {
        {"one second", 32'044, 1000ms},
        {"the header alone", 44, 0ms},
        {"shorter than a header", 43, std::nullopt},
        {"nothing", 0, std::nullopt},
        {"half a millisecond rounds up", 60, 1ms},
        {"under half a millisecond rounds down", 59, 0ms},
        {"fifty-five seconds", 44 + 55 * 32'000, 55'000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clip is filler with no real header, so the length has to come from the size alone.
        EXPECT_EQ(supportClipLength(QByteArray(c.bytes, 'x')), c.length);
    }
}

class SupportVoiceRecorderTest : public ::testing::Test {
protected:
    // The app's talk voice becomes a scripted one ending with `clip`.
    void script(std::optional<QByteArray> clip, bool allowed = true) {
        // The old swap must end before the new one begins. Otherwise the new one would keep the
        // old script as the maker to restore, and the old one's destructor would then put the
        // original maker back over the new script.
        swap.reset();
        swap = std::make_unique<TalkVoiceSwap>([this, clip, allowed] {
            ++made;
            return std::unique_ptr<TalkVoice>(std::make_unique<ScriptedTalkVoice>(counts, clip, allowed));
        });
    }

    // Shared with the scripted voices, so a test can still read the counts after a voice has been
    // disposed of.
    std::shared_ptr<ScriptedTalkVoice::Counts> counts = std::make_shared<ScriptedTalkVoice::Counts>();
    int made = 0;
    // Declared last and so destroyed first: the maker it installs uses this fixture's other
    // members.
    std::unique_ptr<TalkVoiceSwap> swap;
};

TEST_F(SupportVoiceRecorderTest, StopHandsOverTheClipWithItsLength) {
    struct Case {
        const char* what;
        std::optional<QByteArray> clip;
        std::optional<std::chrono::microseconds> length;
    };
    const std::vector<Case> cases = {
        {"a second of sound", QByteArray(32'044, 'a'), 1000ms},
        // Nothing after the header still goes out: the service decides what it heard.
        {"a bare header", QByteArray(44, 'h'), 0ms},
        {"less than a header", QByteArray(20, 'h'), std::nullopt},
        {"nothing heard", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.clip);
        SupportVoiceRecorder recorder;
        // start answers as soon as permission is known, while the scripted recording goes on
        // waiting. Ending it is what releases the clip.
        EXPECT_TRUE(runTask(recorder.start()));
        const std::optional<RecordedVoice> recorded = runTask(recorder.stop());
        // A clip of 20 bytes is dropped just like no clip, since it has no length to report.
        ASSERT_EQ(recorded.has_value(), c.length.has_value());
        if (recorded) {
            EXPECT_EQ(recorded->audio, *c.clip);
            EXPECT_EQ(recorded->length, *c.length);
        }
    }
}

TEST_F(SupportVoiceRecorderTest, ARefusedMicrophoneIsSaidAtStartAndGivesNothing) {
    script(QByteArray(32'044, 'a'), false);
    SupportVoiceRecorder recorder;
    // False: the chat screen then asks for the microphone in Settings.
    EXPECT_FALSE(runTask(recorder.start()));
    EXPECT_FALSE(runTask(recorder.stop()).has_value());
}

TEST_F(SupportVoiceRecorderTest, CancelSendsNothingAndTheNextStartIsAFreshCaptureOnTheSameVoice) {
    script(QByteArray(32'044, 'a'));
    SupportVoiceRecorder recorder;
    EXPECT_TRUE(runTask(recorder.start()));
    runTask(recorder.cancel());
    // Cancelling ends the scripted capture with no clip, so the stop that follows has nothing to
    // hand over.
    EXPECT_EQ(counts->cancels, 1);
    EXPECT_FALSE(runTask(recorder.stop()).has_value());
    EXPECT_TRUE(runTask(recorder.start()));
    const std::optional<RecordedVoice> recorded = runTask(recorder.stop());
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->length, 1000ms);
    // Two recordings from one voice: cancel ends the capture but keeps the voice for the next
    // start.
    EXPECT_EQ(counts->records, 2);
    EXPECT_EQ(made, 1);
}

TEST_F(SupportVoiceRecorderTest, DisposeLetsTheCaptureGoAndALaterStartMakesANewOne) {
    script(QByteArray(32'044, 'a'));
    SupportVoiceRecorder recorder;
    recorder.dispose();
    // No voice had been made yet, so there was nothing to dispose of. Together with the count of 2
    // at the end, this shows that a voice is made by start, not by the constructor.
    EXPECT_EQ(counts->disposes, 0);
    EXPECT_TRUE(runTask(recorder.start()));
    recorder.dispose();
    EXPECT_EQ(counts->disposes, 1);
    EXPECT_FALSE(runTask(recorder.stop()).has_value());
    EXPECT_TRUE(runTask(recorder.start()));
    EXPECT_EQ(made, 2);
}

// The device's own capture, on a microphone that plays real speech with a pause in it.
TEST_F(SupportVoiceRecorderTest, AHeldButtonRecordsEverythingAcrossASilentGap) {
    // The three silent seconds in the middle are 96,000 zero bytes, long enough to look like the
    // end of speech.
    const QByteArray samples = spokenSamples(QStringLiteral("my order did not arrive")) + silentSamples(3.0) +
                               spokenSamples(QStringLiteral("please call me back"), 0.5);
    // Borrowed from the talk voice that owns the microphone, so it may be read while the recorder
    // still keeps that voice.
    HeldMicrophone* microphone = nullptr;
    swap = std::make_unique<TalkVoiceSwap>([&microphone, samples] {
        DeviceTalkVoice::Parts parts;
        parts.makeMicrophone = [&microphone, samples]() -> std::unique_ptr<Microphone> {
            auto held = std::make_unique<HeldMicrophone>(samples);
            microphone = held.get();
            return held;
        };
        return std::unique_ptr<TalkVoice>(std::make_unique<DeviceTalkVoice>(std::move(parts)));
    });
    SupportVoiceRecorder recorder;
    ASSERT_TRUE(runTask(recorder.start()));
    ASSERT_TRUE(microphone);
    // Delivery happens in the event loop, which this wait keeps turning. Stopping sooner would
    // clear the microphone's chunk handler and cut the recording short.
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->delivered == samples.size(); }, 5000));
    // The pause of three seconds did not end the capture: only letting go does.
    EXPECT_EQ(microphone->stops, 0);
    const std::optional<RecordedVoice> recorded = runTask(recorder.stop());
    EXPECT_EQ(microphone->stops, 1);
    ASSERT_TRUE(recorded);
    const QByteArray& wav = recorded->audio;
    ASSERT_EQ(wav.size(), samples.size() + 44);
    EXPECT_EQ(wav.mid(44), samples);
    EXPECT_EQ(recorded->length, std::chrono::milliseconds(std::llround(double(samples.size()) / 32.0)));
    // The header, byte by byte.
    const auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    // The size after RIFF leaves out its own first 8 bytes, hence samples + 36 from a header of
    // 44. The sizes are little-endian whatever the machine.
    const QByteArray header = QByteArray("RIFF") + le32(quint32(samples.size() + 36)) +
                              QByteArray("WAVEfmt ") +
                              QByteArray::fromHex("10000000"
                                                  "0100"
                                                  "0100"
                                                  "803e0000"
                                                  "007d0000"
                                                  "0200"
                                                  "1000") +
                              QByteArray("data") + le32(quint32(samples.size()));
    ASSERT_EQ(header.size(), 44);
    EXPECT_EQ(wav.left(44).toHex(), header.toHex());
}

class SupportVoicePlayerTest : public ::testing::Test {
protected:
    // Plays and tells whether it played; a machine without sound output still writes the files.
    bool played(SupportVoicePlayer& player, const QByteArray& clip) {
        // A playback error becomes false, while other exceptions still fail the test.
        try {
            runTask(player.play(clip), 30s);
            return true;
        } catch (const VoiceNoteError&) {
            return false;
        }
    }

    QStringList clipFiles() const {
        return QDir(folder.path()).entryList({QStringLiteral("brenvik-talk-*.wav")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir folder;
};

TEST_F(SupportVoicePlayerTest, NinePlaysGoThroughEightFilesInTurnAndDisposeRemovesThem) {
    SupportVoicePlayer player(folder.path());
    std::vector<QString> files;
    for (int i = 0; i < 9; ++i) {
        // Each play its own bytes, so a file's content tells which play wrote it.
        const QByteArray clip = DeviceTalkVoice::wavOf(QByteArray(3200, char(i + 1)));
        // The result is ignored on purpose: the file must hold the clip whether or not sound came
        // out.
        played(player, clip);
        files.push_back(QFileInfo(player.lastFile()).fileName());
        QFile written(player.lastFile());
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), clip) << "play " << i;
    }
    // The counter is the app's: whichever turn it is at, eight plays use the eight names once each and the
    // ninth comes back to the first.
    const std::set<QString> firstEight(files.begin(), files.begin() + 8);
    // Compared as sets because the first play may take any of the eight names.
    std::set<QString> names;
    for (quint64 n = 0; n < 8; ++n)
        names.insert(SupportVoicePlayer::fileName(n));
    EXPECT_EQ(firstEight, names);
    EXPECT_EQ(files[8], files[0]);
    // The number wraps at eight, so 8 gives the same name as 0.
    EXPECT_EQ(SupportVoicePlayer::fileName(8), QStringLiteral("brenvik-talk-0.wav"));
    EXPECT_EQ(clipFiles().size(), 8);
    // Stopping leaves the files in place; dispose is what deletes them.
    player.stop();
    EXPECT_EQ(clipFiles().size(), 8);
    player.dispose();
    EXPECT_TRUE(clipFiles().isEmpty()) << clipFiles().join(u' ').toStdString();
}

TEST_F(SupportVoicePlayerTest, AFolderThatCannotBeWrittenFailsThePlay) {
    // The parent folder does not exist either, so the clip cannot be written. The play must throw
    // instead of ending quietly, and lastFile must not name a file that was never made.
    SupportVoicePlayer player(folder.filePath(QStringLiteral("missing/deeper")));
    EXPECT_THROW(runTask(player.play(DeviceTalkVoice::wavOf(QByteArray(320, '\1')))), VoiceNoteError);
    EXPECT_TRUE(player.lastFile().isEmpty());
}

} // namespace
} // namespace brenvik::support_testing
