/*
 * Records made-up sound from both sides of a call at chosen moments, saves it and reads the WAV
 * file back byte by byte. tone() makes a constant level instead of a wave, so that sampleAt() can
 * tell from one sample which piece is playing on which channel.
 */
#include "harlune_voice_agent/calls/call_recording.h"
#include "platform/media/pcm_audio.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune::voice {
namespace {

platform::AudioFrame tone(int ms, qint16 value) {
    QByteArray pcm;
    // 16 samples make a millisecond at 16 kHz, each stored low byte first: 100 ms are 1600 samples
    // or 3200 bytes.
    for (int i = 0; i < 16 * ms; ++i) {
        pcm.append(char(value & 0xff));
        pcm.append(char((value >> 8) & 0xff));
    }
    return {pcm, 16000};
}

qint16 sampleAt(const QByteArray& wav, int channel, int ms) {
    // Skips the 44-byte header, then two interleaved channels of two bytes a sample. Channel 1 at
    // 50 ms is 44 + (1600 + 1) * 2 = 3246.
    const qsizetype at = 44 + (qsizetype(ms) * 16 * 2 + channel) * 2;
    return qint16(quint8(wav[at]) | (quint8(wav[at + 1]) << 8));
}

TEST(CallRecordingTest, BothSidesLineUpInTimeOnTheirOwnChannels) {
    const auto start = std::chrono::steady_clock::now();
    CallRecording recording(start);
    recording.addCaller(tone(100, 1000), start);
    recording.addAssistant(tone(100, -2000), start + std::chrono::milliseconds(300));
    recording.addCaller(tone(50, 3000), start + std::chrono::milliseconds(500));
    QTemporaryDir dir;
    const std::optional<QString> path =
        recording.save(dir.filePath(QStringLiteral("recordings")), QStringLiteral("pstn-in-1-_+4477_/../x"));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).dir().dirName(), QStringLiteral("recordings")) << "no way out of the folder";
    // Plus signs, slashes and dots each become an underscore, so "_/../x" turns into "_____x".
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith(QStringLiteral("pstn-in-1-__4477_____x-")));
    EXPECT_EQ(QFile::permissions(*path) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray wav = file.readAll();
    // The last piece starts at 500 ms and lasts 50, so the file runs 550 ms at 4 bytes per sample
    // pair.
    ASSERT_EQ(wav.size(), 44 + 550 * 16 * 4);
    EXPECT_EQ(sampleAt(wav, 0, 50), 1000);
    // A side that is not speaking is filled with silence, which keeps the channels in step.
    EXPECT_EQ(sampleAt(wav, 1, 50), 0);
    EXPECT_EQ(sampleAt(wav, 0, 350), 0);
    EXPECT_EQ(sampleAt(wav, 1, 350), -2000);
    EXPECT_EQ(sampleAt(wav, 0, 520), 3000);
}

TEST(CallRecordingTest, NothingHeardWritesNothing) {
    CallRecording recording(std::chrono::steady_clock::now());
    QTemporaryDir dir;
    EXPECT_FALSE(recording.save(dir.path(), QStringLiteral("pstn-in-1")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace harlune::voice
