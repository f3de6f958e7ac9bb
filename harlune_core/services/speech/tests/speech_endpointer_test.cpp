#include "harlune_core/services/speech/speech_endpointer.h"
#include "harlune_core/services/speech/tool_run.h"

#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

using harlune::SpeechEndpointer;
using namespace std::chrono_literals;

QByteArray samplesOf(const std::vector<qint16>& values) {
    QByteArray bytes(qsizetype(values.size()) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < values.size(); ++i)
        qToLittleEndian<qint16>(values[i], bytes.data() + 2 * i);
    return bytes;
}

// A chunk of `ms` milliseconds at one constant sample value (its level is value / 32768).
QByteArray steady(int ms, qint16 value) {
    return samplesOf(std::vector<qint16>(size_t(ms) * 16, value));
}

const qint16 loud = 3000; // level 0.09
const qint16 soft = 300;  // level 0.009

// Feeds chunks until add() returns true; the number of the chunk that did (1-based), or 0.
int feedUntilDone(SpeechEndpointer& endpointer, const QByteArray& chunk, int most) {
    for (int i = 1; i <= most; ++i)
        if (endpointer.add(chunk))
            return i;
    return 0;
}

TEST(SpeechEndpointer, OnlySilenceCompletesAfterEightSecondsWithNothingSaid) {
    SpeechEndpointer endpointer;
    EXPECT_EQ(feedUntilDone(endpointer, steady(32, soft), 300), 250);
    EXPECT_FALSE(endpointer.started());
    EXPECT_TRUE(endpointer.collected().isEmpty());
}

TEST(SpeechEndpointer, UninterruptedSpeechCompletesAtThirtySecondsCountedFromTheRecordingsStart) {
    SpeechEndpointer endpointer;
    for (int i = 0; i < 50; ++i)
        ASSERT_FALSE(endpointer.add(steady(20, soft))); // 1 s of quiet first
    EXPECT_EQ(feedUntilDone(endpointer, steady(20, loud), 2000), 1450);
    EXPECT_EQ(endpointer.heardMs(), 30000);
}

TEST(SpeechEndpointer, QuietAfterSpeechCompletesAtSevenHundredMillisecondsAndSpeechResetsTheCount) {
    SpeechEndpointer endpointer;
    ASSERT_FALSE(endpointer.add(steady(100, loud)));
    for (int i = 0; i < 6; ++i)
        ASSERT_FALSE(endpointer.add(steady(100, soft)));
    ASSERT_FALSE(endpointer.add(steady(20, loud))); // 600 ms of quiet, then speech again
    for (int i = 0; i < 6; ++i)
        ASSERT_FALSE(endpointer.add(steady(100, soft)));
    EXPECT_TRUE(endpointer.add(steady(100, soft)));
    EXPECT_EQ(endpointer.collected().size(), (100 + 600 + 20 + 700) * 32);
}

TEST(SpeechEndpointer, LevelAtExactlyTheThresholdIsSpeech) {
    // 625 samples whose squares add up to 2^28: a mean square of 0.0004 of full scale, level 0.02 exactly.
    std::vector<qint16> exact(623, 656);
    exact.push_back(272);
    exact.push_back(512);
    SpeechEndpointer atThreshold;
    atThreshold.add(samplesOf(exact));
    EXPECT_TRUE(atThreshold.started());

    exact.back() = 511;
    SpeechEndpointer justBelow;
    justBelow.add(samplesOf(exact));
    EXPECT_FALSE(justBelow.started());
}

TEST(SpeechEndpointer, ChunksTooShortForASampleChangeNothing) {
    SpeechEndpointer endpointer;
    EXPECT_FALSE(endpointer.add(QByteArray("\x7f", 1)));
    EXPECT_FALSE(endpointer.add(QByteArray()));
    EXPECT_EQ(endpointer.heardMs(), 0);
    EXPECT_FALSE(endpointer.started());
    // An odd last byte is left out of the level and the duration.
    EXPECT_FALSE(endpointer.add(steady(20, loud) + '\x7f'));
    EXPECT_EQ(endpointer.heardMs(), 20);
    EXPECT_EQ(endpointer.collected().size(), 641);
}

TEST(SpeechEndpointer, ChunksAfterCompletionAreIgnored) {
    SpeechEndpointer endpointer;
    ASSERT_EQ(feedUntilDone(endpointer, steady(1000, soft), 10), 8);
    EXPECT_TRUE(endpointer.add(steady(100, loud)));
    EXPECT_FALSE(endpointer.started());
    EXPECT_EQ(endpointer.heardMs(), 8000);
}

TEST(SpeechEndpointer, PreRollKeepsAtMostThreeTenthsOfASecondUnlessOneChunkIsLarger) {
    struct Case {
        const char* name;
        int chunkBytes;
        int quietChunks;
        // Chunks kept before the one in which speech began.
        int keptBefore;
    } cases[] = {
        {"1,024-byte chunks", 1024, 20, 8},
        {"12,800-byte chunks", 12800, 5, 0},
        {"fewer quiet chunks than fit", 1024, 3, 3},
        {"640-byte chunks", 640, 30, 14},
    };
    for (const Case& c : cases) {
        SpeechEndpointer endpointer;
        for (int i = 0; i < c.quietChunks; ++i)
            endpointer.add(samplesOf(std::vector<qint16>(size_t(c.chunkBytes / 2), qint16(i))));
        endpointer.add(samplesOf(std::vector<qint16>(size_t(c.chunkBytes / 2), loud)));
        ASSERT_TRUE(endpointer.started()) << c.name;
        EXPECT_EQ(endpointer.collected().size(), qsizetype(c.keptBefore + 1) * c.chunkBytes) << c.name;
        // The oldest chunk kept is the one fed keptBefore chunks before the speech.
        const qint16 first = qFromLittleEndian<qint16>(endpointer.collected().constData());
        EXPECT_EQ(first, c.keptBefore ? c.quietChunks - c.keptBefore : loud) << c.name;
    }
}

// Real speech: an espeak-ng sentence at 16 kHz, padded with sox silence, fed as a recorder would.
class SpokenEndpointTest : public ::testing::Test {
protected:
    // The raw samples of `text` spoken after `before` and followed by `after` seconds of silence.
    QByteArray padded(const QString& text, double before, double after) {
        const QString wav = folder.filePath(QStringLiteral("spoken.wav"));
        const QString raw = folder.filePath(QStringLiteral("padded.raw"));
        run("espeak-ng", {"-v", "en-us", "-w", wav, text});
        run("sox", {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw,
                    "pad", QString::number(before), QString::number(after)});
        QFile file(raw);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    static void run(const QString& program, const QStringList& arguments) {
        platform::ProcessCommand command;
        command.program = program;
        command.arguments = arguments;
        const platform::CapturedRun done =
            platform::testing::runTask(platform::runAndCapture(command, 30s), 40s);
        ASSERT_TRUE(done.exit.succeeded()) << program << ": " << done.standardError.constData();
    }

    // Feeds `audio` in chunks of `size`; the offset just past the chunk that completed it (-1: none did).
    static qsizetype feed(SpeechEndpointer& endpointer, const QByteArray& audio, qsizetype size) {
        for (qsizetype at = 0; at < audio.size(); at += size)
            if (endpointer.add(audio.mid(at, size)))
                return std::min(at + size, audio.size());
        return -1;
    }

    // Where the first sample at or above the threshold lies, in bytes.
    static qsizetype speechOnset(const QByteArray& audio) {
        for (qsizetype at = 0; at + 1 < audio.size(); at += 2)
            if (std::abs(qFromLittleEndian<qint16>(audio.constData() + at)) >= 655)
                return at;
        return -1;
    }

    // Just past the last sample at or above the threshold (espeak ends its clips with some quiet of its own).
    static qsizetype speechEnd(const QByteArray& audio) {
        for (qsizetype at = audio.size() - 2; at >= 0; at -= 2)
            if (std::abs(qFromLittleEndian<qint16>(audio.constData() + at)) >= 655)
                return at + 2;
        return -1;
    }

    QTemporaryDir folder;
};

TEST_F(SpokenEndpointTest, SpeechBetweenSilencesEndsSevenTenthsOfASecondAfterItWithItsPreRoll) {
    const QByteArray audio = padded(QStringLiteral("please book a table for two people tomorrow"), 2.0, 2.0);
    const qsizetype end = speechEnd(audio);
    ASSERT_LT(end, audio.size() - 2 * 32000);
    for (const qsizetype size : {qsizetype(1024), qsizetype(12800)}) {
        SpeechEndpointer endpointer;
        const qsizetype doneAt = feed(endpointer, audio, size);
        ASSERT_GT(doneAt, 0) << size;
        EXPECT_TRUE(endpointer.started());
        // Complete 0.7 s after the last speech (give or take the chunks around it), before the audio runs
        // out.
        EXPECT_GE(doneAt, end + 700 * 32 - 2 * size) << size;
        EXPECT_LE(doneAt, end + 700 * 32 + 2 * size) << size;
        // The utterance starts 8 chunks (1,024 bytes) or no chunk (12,800 bytes) before the speech's chunk.
        const qsizetype onsetChunk = speechOnset(audio) / size;
        const qsizetype kept = size == 1024 ? 8 : 0;
        EXPECT_EQ(endpointer.collected(),
                  audio.mid((onsetChunk - kept) * size, doneAt - (onsetChunk - kept) * size))
            << size;
    }
}

TEST_F(SpokenEndpointTest, SilenceAloneEndsAtEightSeconds) {
    QByteArray silence = padded(QStringLiteral(" "), 0.0, 10.0);
    for (const qsizetype size : {qsizetype(1024), qsizetype(12800)}) {
        SpeechEndpointer endpointer;
        const qsizetype doneAt = feed(endpointer, silence, size);
        EXPECT_FALSE(endpointer.started()) << size;
        EXPECT_GE(endpointer.heardMs(), 8000) << size;
        EXPECT_LT(doneAt, 8000 * 32 + size) << size;
    }
}

TEST_F(SpokenEndpointTest, TalkWithoutLongPausesEndsAtThirtySeconds) {
    // Sentences follow each other with espeak's short pauses, never 0.7 s of quiet.
    QString talk;
    for (int i = 0; i < 12; ++i)
        talk += QStringLiteral("I would like to order a pizza and book a table for seven people, ");
    const QByteArray audio = padded(talk, 1.0, 1.0);
    ASSERT_GT(audio.size(), 31 * 32000);
    for (const qsizetype size : {qsizetype(1024), qsizetype(12800)}) {
        SpeechEndpointer endpointer;
        const qsizetype doneAt = feed(endpointer, audio, size);
        EXPECT_GE(endpointer.heardMs(), 30000) << size;
        EXPECT_LT(doneAt, 30000 * 32 + size) << size;
    }
}

} // namespace
