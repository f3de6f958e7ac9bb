/*
 * Checks that a sound which cannot be played fails with a sentence fit for the user and leaves the
 * player not playing. The tests write small WAV files, whole or damaged, into a temporary folder
 * and pass their paths to the system player. The damaged-file cases run with or without a sound
 * output and expect the same sentence, so the player has to judge the file before it reports a
 * missing output. No test requires a sound to be heard, which lets them run on machines without
 * audio.
 */
#include "platform/media/sound_player.h"

#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QAudioDevice>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace platform {
namespace {

using platform::testing::runTask;

// A tenth of a second of silence as 16-bit mono PCM WAV.
QByteArray soundPlayerWav() {
    const quint32 samples = 1600;
    // A 44-byte header and 3200 bytes of samples make 3244 bytes; the zero fill is already the
    // silence, so only the header is written below.
    QByteArray wav(44 + int(samples) * 2, '\0');
    char* bytes = wav.data();
    auto put16 = [&](int at, quint16 value) { qToLittleEndian(value, bytes + at); };
    auto put32 = [&](int at, quint32 value) { qToLittleEndian(value, bytes + at); };
    memcpy(bytes, "RIFF", 4);
    // The RIFF size leaves out the tag and the size field themselves, 8 bytes in all: 3244 - 8 =
    // 3236.
    put32(4, quint32(wav.size() - 8));
    memcpy(bytes + 8, "WAVEfmt ", 8);
    // The format chunk's body is 16 bytes, from offset 20 to 35, which puts the data tag at 36.
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, 16000);
    // Bytes per second: 16000 samples of 2 bytes each. The next field is the 2 bytes of one mono
    // sample frame.
    put32(28, 32000);
    put16(32, 2);
    put16(34, 16);
    memcpy(bytes + 36, "data", 4);
    put32(40, samples * 2);
    return wav;
}

// The same file with no samples in its data chunk.
QByteArray silentSoundPlayerWav() {
    // Keeps the header alone, then corrects both sizes so that the file is well formed though
    // empty: 44 - 8 = 36 for RIFF and 0 for the data.
    QByteArray wav = soundPlayerWav().left(44);
    qToLittleEndian(quint32(36), wav.data() + 4);
    qToLittleEndian(quint32(0), wav.data() + 40);
    return wav;
}

class SystemSoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile out(path);
        // A non-fatal check, since the fatal kind cannot be used in a function that returns a
        // value. The file is closed when out goes out of scope, so its bytes are written before
        // the path is used.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // The sentence play() failed with; empty when it did not fail.
    QString playFailure(SoundPlayer& player, const QString& path, bool loop) {
        // Only UserError is turned into a sentence; another kind of exception passes through and
        // fails the test.
        try {
            runTask(player.play(path, loop));
        } catch (const UserError& error) {
            return error.message();
        }
        return {};
    }

    // The folder and its files are removed with the fixture, so they last as long as the test that
    // plays them.
    QTemporaryDir folder;
};

TEST_F(SystemSoundPlayerTest, WithoutASoundOutputPlayingFailsSayingSo) {
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this computer has a sound output";
    const auto player = makeSystemSoundPlayer();
    const QString wav = file(QStringLiteral("ringback.wav"), soundPlayerWav());
    // Looped and single playback must fail alike.
    for (const bool loop : {true, false}) {
        EXPECT_EQ(playFailure(*player, wav, loop), "This computer has no sound output.") << loop;
        EXPECT_FALSE(player->playing());
    }
}

struct SoundPlayerFailureCase {
    const char* name = "";
    QString file{};
    // Null means that file is a path to use as it is; otherwise file is a name to create with
    // these bytes.
    QByteArray bytes{};
    QString failure{};
};

class SystemSoundPlayerFailureTest : public SystemSoundPlayerTest,
                                     public ::testing::WithParamInterface<SoundPlayerFailureCase> {};

TEST_P(SystemSoundPlayerFailureTest, FailsWithAClearSentence) {
    const SoundPlayerFailureCase& failing = GetParam();
    // Tests for null rather than empty: the "Empty" case passes QByteArray(""), which is empty but
    // not null, so a zero-byte file is really written.
    const QString path = failing.bytes.isNull() ? failing.file : file(failing.file, failing.bytes);
    const auto player = makeSystemSoundPlayer();
    EXPECT_EQ(playFailure(*player, path, true), failing.failure);
    EXPECT_FALSE(player->playing());
}

// The damaged files come from the 3244-byte WAV. Keeping 30 bytes ends inside the format chunk;
// keeping 144 leaves 100 bytes of samples where the header promises 3200; removing 24 bytes at
// offset 12 takes out the whole format chunk, so the data chunk follows "WAVE" directly. The last
// argument names each test after its case, so names must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sounds, SystemSoundPlayerFailureTest,
    ::testing::Values(
        SoundPlayerFailureCase{"MissingFile", QStringLiteral("/nonexistent/ringback.wav"), QByteArray(),
                               QStringLiteral("The sound ringback.wav cannot be found.")},
        SoundPlayerFailureCase{"MissingResource", QStringLiteral(":/sounds/ringback.wav"), QByteArray(),
                               QStringLiteral("The sound ringback.wav cannot be found.")},
        SoundPlayerFailureCase{"NotASound", QStringLiteral("notes.wav"),
                               QByteArray("these are notes, not a sound at all ").repeated(8),
                               QStringLiteral("The sound notes.wav cannot be played.")},
        SoundPlayerFailureCase{"Empty", QStringLiteral("empty.wav"), QByteArray(""),
                               QStringLiteral("The sound empty.wav cannot be played.")},
        // Cut files: Qt's decoder would wait for the missing bytes forever.
        SoundPlayerFailureCase{"HeaderCut", QStringLiteral("cut.wav"), soundPlayerWav().left(30),
                               QStringLiteral("The sound cut.wav cannot be played.")},
        SoundPlayerFailureCase{"DataCut", QStringLiteral("cut.wav"), soundPlayerWav().left(144),
                               QStringLiteral("The sound cut.wav cannot be played.")},
        SoundPlayerFailureCase{"NoFormat", QStringLiteral("odd.wav"), soundPlayerWav().remove(12, 24),
                               QStringLiteral("The sound odd.wav cannot be played.")},
        // Looping nothing would spin without a pause.
        SoundPlayerFailureCase{"NoSound", QStringLiteral("silent.wav"), silentSoundPlayerWav(),
                               QStringLiteral("The sound silent.wav cannot be played.")}),
    [](const auto& named) { return std::string(named.param.name); });

TEST_F(SystemSoundPlayerTest, StoppingTwiceIsHarmless) {
    const auto player = makeSystemSoundPlayer();
    // Stopping before anything was played must work too. The play that follows may succeed or fail
    // depending on the machine, so its result is ignored; stopping has to work after either.
    EXPECT_NO_THROW(runTask(player->stop()));
    (void)playFailure(*player, file(QStringLiteral("ringback.wav"), soundPlayerWav()), true);
    EXPECT_NO_THROW(runTask(player->stop()));
    EXPECT_NO_THROW(runTask(player->stop()));
    EXPECT_FALSE(player->playing());
}

} // namespace
} // namespace platform
