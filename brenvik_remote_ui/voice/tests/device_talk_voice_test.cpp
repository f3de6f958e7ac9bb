/*
 * Tests the device voice with synthesized speech played by a WAV-file microphone, and checks when
 * the capture stops, which bytes come back and whether a recognizer still hears the words. The
 * fixture makes the audio with espeak-ng and sox, builds a voice around a microphone the test can
 * steer, and counts microphones made and speech stops. An unpaced microphone plays by itself; a
 * paced one moves only when the test feeds it, which lets a test end or cancel at a known byte.
 * Positions are byte offsets into the raw samples.
 */
#include "brenvik_remote_ui/voice/device_talk_voice.h"
#include "brenvik_remote_ui/voice/qt_microphone.h"
#include "brenvik_remote_ui/voice/tests/wav_file_microphone.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace brenvik::testing::device_talk_voice_test {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

// 16000 samples of 2 bytes, so 32 bytes are a millisecond and a chunk of 3200 bytes is 0.1 s.
constexpr qsizetype bytesPerSecond = 32000;
// A sample at or above this level is speech to the endpointer (0.02 of full scale).
constexpr int loudSample = 655;

platform::CapturedRun runTool(const QString& program, const QStringList& arguments) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = arguments;
    // The outer wait is 10 s longer than the tool's own limit, so a tool that hangs meets its own
    // limit first.
    return runTask(platform::runAndCapture(command, 60s), 70s);
}

// Where the speech in `samples` ends: just past the last loud sample.
qsizetype speechEnd(const QByteArray& samples) {
    // Goes backwards from the last whole sample in steps of 2 bytes. A last loud sample at byte
    // 1000 gives 1002; empty or quiet audio gives -1.
    for (qsizetype at = samples.size() - 2; at >= 0; at -= 2)
        if (std::abs(qFromLittleEndian<qint16>(samples.constData() + at)) >= loudSample)
            return at + 2;
    return -1;
}

// The outcome of one recordUtterance started without waiting for it.
class Recording {
public:
    explicit Recording(TalkVoice& voice)
        : _outcome(std::make_shared<Outcome>()) {
        // A QCoro task starts at once, so the recording has run up to its first real wait when the
        // constructor returns.
        _driver = drive(voice.recordUtterance(), _outcome);
    }
    bool finish() {
        // Runs the event loop while it waits, for 20 s at most; false means the recording is still
        // pending.
        return QTest::qWaitFor([this] { return _outcome->done; }, 20000);
    }
    bool done() const { return _outcome->done; }
    const std::optional<QByteArray>& result() const { return _outcome->result; }

private:
    struct Outcome {
        bool done = false;
        std::optional<QByteArray> result;
    };
    // Static, with its arguments by value: the coroutine holds the task and a share of the outcome
    // itself and needs nothing from the Recording object.
    static QCoro::Task<void> drive(QCoro::Task<std::optional<QByteArray>> task,
                                   std::shared_ptr<Outcome> outcome) {
        outcome->result = co_await std::move(task);
        outcome->done = true;
    }
    std::shared_ptr<Outcome> _outcome;
    QCoro::Task<void> _driver;
};

class CountingSpeech final : public SpeechOutput {
public:
    explicit CountingSpeech(int& stops)
        : _stops(stops) {}
    void stop() override { ++_stops; }

private:
    // Refers to the fixture's counter, which outlives the voice, so the stop made by the voice's
    // destructor has somewhere to count.
    int& _stops;
};

// Speech made by espeak-ng, turned into the microphone's format by sox, played by a WAV-file microphone.
class DeviceTalkVoiceTest : public ::testing::Test {
protected:
    // The raw samples of `text` spoken after `before` and followed by `after` seconds of silence.
    QByteArray spoken(const QString& text, double before, double after) {
        // Each call writes over the same two files; the samples are read into memory before the
        // next call can replace them.
        const QString wav = folder.filePath(QStringLiteral("spoken.wav"));
        const QString converted = folder.filePath(QStringLiteral("converted.wav"));
        const platform::CapturedRun speak =
            runTool(QStringLiteral("espeak-ng"),
                    {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-w"), wav, text});
        EXPECT_TRUE(speak.exit.succeeded()) << speak.standardError.constData();
        const platform::CapturedRun convert = runTool(
            QStringLiteral("sox"), {wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                                    QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                    QStringLiteral("-e"), QStringLiteral("signed-integer"), converted,
                                    QStringLiteral("pad"), QString::number(before), QString::number(after)});
        EXPECT_TRUE(convert.exit.succeeded()) << convert.standardError.constData();
        QFile file(converted);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return WavFileMicrophone::samplesOfWav(file.readAll());
    }

    static QByteArray silence(double seconds) {
        // Zero bytes are silence in signed 16-bit audio; half a second is 16000 of them.
        return QByteArray(qsizetype(seconds * bytesPerSecond), '\0');
    }

    // A voice on `microphone` (kept by the test) with its speech output counted.
    std::unique_ptr<DeviceTalkVoice> voiceOn(WavFileMicrophone*& microphone, QByteArray samples,
                                             qsizetype chunkBytes = 3200) {
        // A std::function must be copyable and a unique_ptr is not, so the microphone sits in a
        // shared holder until the voice asks for it.
        auto made = std::make_shared<std::unique_ptr<WavFileMicrophone>>(
            std::make_unique<WavFileMicrophone>(std::move(samples), chunkBytes));
        // Valid only while the holder or the voice owns the microphone; after dispose() the test
        // must not use it.
        microphone = made->get();
        DeviceTalkVoice::Parts parts;
        parts.makeMicrophone = [made, this]() -> std::unique_ptr<Microphone> {
            ++microphonesMade;
            // Works once: a second call would hand over null, which the voice treats as having no
            // microphone.
            return std::move(*made);
        };
        parts.speech = std::make_unique<CountingSpeech>(speechStops);
        return std::make_unique<DeviceTalkVoice>(std::move(parts));
    }

    // The words pocketsphinx hears in `wav`, listening for `words` only.
    QString heard(const QByteArray& wav, const QStringList& words) {
        const QString clip = folder.filePath(QStringLiteral("heard.wav"));
        QFile out(clip);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(wav);
        out.close();
        QFile cmudict(QStringLiteral("/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict"));
        EXPECT_TRUE(cmudict.open(QIODevice::ReadOnly)) << "pocketsphinx-en-us is not installed";
        QByteArray dictionary;
        for (const QByteArray& line : cmudict.readAll().split('\n')) {
            // "word PHONES" or "word(2) PHONES" for another way to say it.
            const qsizetype space = line.indexOf(' ');
            // Skips empty lines and lines without a word in front of the first space.
            if (space <= 0)
                continue;
            const QByteArray word = line.left(space);
            // Other ways to say a word are kept too: "a(2)" is cut to "a" before it is looked up
            // in the list.
            const QByteArray base = word.contains('(') ? word.left(word.indexOf('(')) : word;
            if (words.contains(QString::fromLatin1(base)))
                dictionary += line + '\n';
        }
        QFile dict(folder.filePath(QStringLiteral("words.dict")));
        EXPECT_TRUE(dict.open(QIODevice::WriteOnly));
        dict.write(dictionary);
        dict.close();
        QFile grammar(folder.filePath(QStringLiteral("words.jsgf")));
        EXPECT_TRUE(grammar.open(QIODevice::WriteOnly));
        // The star allows the words in any number and order, even none, so the grammar doesn't
        // push the recognizer towards the expected sentence.
        grammar.write("#JSGF V1.0;\ngrammar talk;\npublic <talk> = ( " +
                      words.join(QStringLiteral(" | ")).toLatin1() + " )* ;\n");
        grammar.close();
        const platform::CapturedRun run =
            runTool(QStringLiteral("pocketsphinx_continuous"),
                    {QStringLiteral("-infile"), clip, QStringLiteral("-jsgf"), grammar.fileName(),
                     QStringLiteral("-dict"), dict.fileName(), QStringLiteral("-wip"), QStringLiteral("1e-4"),
                     QStringLiteral("-logfn"), QStringLiteral("/dev/null")});
        EXPECT_TRUE(run.exit.succeeded()) << run.standardError.constData();
        // Joins the output into one line with single spaces, so the tests can compare phrases.
        return QString::fromUtf8(run.standardOutput).simplified();
    }

    QTemporaryDir folder;
    int speechStops = 0;
    int microphonesMade = 0;
};

// The fields of the 44-byte header, read back.
void expectWavHeader(const QByteArray& wav) {
    // Stops only this helper when it fails, before the reads below go past the end; the calling
    // test goes on.
    ASSERT_GE(wav.size(), 44);
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    // Everything after the first 8 bytes, which equals the data size plus 36.
    EXPECT_EQ(u32(4), quint32(wav.size() - 8));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);
    EXPECT_EQ(u16(22), 1u);
    EXPECT_EQ(u32(24), 16000u);
    EXPECT_EQ(u32(28), 32000u);
    EXPECT_EQ(u16(32), 2u);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), quint32(wav.size() - 44));
}

TEST_F(DeviceTalkVoiceTest, SpeechEndsSevenTenthsOfASecondAfterItAndComesBackWholeAsWav) {
    // Three seconds of quiet follow the speech, so the 0.7 s rule ends the recording and not the
    // end of the audio.
    const QByteArray samples =
        spoken(QStringLiteral("please book a table for two people tomorrow"), 1.0, 3.0);
    const qsizetype end = speechEnd(samples);
    ASSERT_GT(end, 0);
    WavFileMicrophone* microphone = nullptr;
    auto voice = voiceOn(microphone, samples);
    Recording recording(*voice);
    ASSERT_TRUE(recording.finish());
    ASSERT_TRUE(recording.result());
    const QByteArray& wav = *recording.result();
    expectWavHeader(wav);

    // The capture stopped about 0.7 s after the last loud sample (give or take the 0.1 s chunks), long
    // before the audio ran out, and the recording is the audio up to there.
    EXPECT_EQ(microphone->stops, 1);
    // 700 ms at 32 bytes each are 22400 bytes, so the stop must lie between 19200 and 25600 bytes
    // after the speech.
    EXPECT_GE(microphone->stoppedAt, end + 700 * 32 - 3200);
    EXPECT_LE(microphone->stoppedAt, end + 700 * 32 + 3200);
    // The recording may begin later than the audio but has to run without a gap up to the stop, so
    // it must be the tail of what was played.
    EXPECT_TRUE(samples.left(microphone->stoppedAt).endsWith(wav.mid(44)));
    // The lower bound is the length up to the end of the speech, less the second of silence put in
    // front of it.
    EXPECT_GT(wav.size() - 44, end - bytesPerSecond);

    // Holds words that were not spoken, such as "seven" and "pizza", so the recognizer can go
    // wrong if the audio is damaged.
    const QStringList words = {"please", "book",  "a",   "table", "for", "two", "people", "tomorrow", "seven",
                               "order",  "pizza", "and", "the",   "at",  "i",   "would",  "like",     "to"};
    const QString text = heard(wav, words);
    // Only three parts of the sentence are checked; mishearing the short words between them does
    // not fail the test.
    EXPECT_TRUE(text.startsWith(QStringLiteral("please book"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("table"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("people tomorrow"))) << text.toStdString();
}

TEST_F(DeviceTalkVoiceTest, FortySecondsOfTalkEndAfterThirtySecondsOfAudio) {
    QString talk;
    for (int i = 0; i < 16; ++i)
        talk += QStringLiteral("I would like to order a pizza and book a table for seven people, ");
    const QByteArray samples = spoken(talk, 0.5, 0.5);
    // Makes sure the audio is well past the 30 s limit, or the end of the stream could end the
    // recording instead.
    ASSERT_GT(samples.size(), 38 * bytesPerSecond);
    WavFileMicrophone* microphone = nullptr;
    auto voice = voiceOn(microphone, samples);
    Recording recording(*voice);
    ASSERT_TRUE(recording.finish());
    ASSERT_TRUE(recording.result());
    expectWavHeader(*recording.result());
    // The limit is 960000 bytes of audio; the upper bound allows one more chunk.
    EXPECT_GE(microphone->stoppedAt, 30 * bytesPerSecond);
    EXPECT_LE(microphone->stoppedAt, 30 * bytesPerSecond + 3200);
    // A second less than the limit, as the quiet before the speech need not be in the recording.
    EXPECT_GE(recording.result()->size() - 44, 29 * bytesPerSecond);
}

TEST_F(DeviceTalkVoiceTest, NothingUsableGivesNoRecording) {
    const QByteArray speech = spoken(QStringLiteral("please book a table"), 0.5, 1.5);
    // One way to get no recording. A negative `fed` leaves the microphone unpaced, and then no
    // call is made and `then` is not looked at.
    struct Case {
        const char* what;
        QByteArray samples;
        bool allowed;
        bool failStart;
        // With a paced microphone: the chunks fed before the call, and the call.
        int fed;
        enum class Then { nothing, end, cancel } then;
        qsizetype stoppedBefore; // the capture stopped within this many bytes (0: never started)
    };
    // The ten seconds of silence outlast the 8 s limit. Five chunks are 0.5 s, still inside the
    // leading second of silence, while ten chunks are 1 s and reach past the 0.5 s before the
    // speech, so there the cancel throws heard speech away.
    const std::vector<Case> cases = {
        {"eight seconds of silence", silence(10.0), true, false, -1, Case::Then::nothing,
         8 * bytesPerSecond + 3200},
        {"the microphone may not be used", speech, false, false, -1, Case::Then::nothing, 0},
        {"the microphone cannot start", speech, true, true, -1, Case::Then::nothing, 0},
        {"endUtterance before anyone spoke", silence(1.0) + speech, true, false, 5, Case::Then::end,
         5 * 3200},
        {"cancelUtterance while speaking", speech, true, false, 10, Case::Then::cancel, 10 * 3200},
        {"the stream ended before any speech", silence(2.0), true, false, -1, Case::Then::nothing, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavFileMicrophone* microphone = nullptr;
        auto voice = voiceOn(microphone, c.samples);
        microphone->allowed = c.allowed;
        microphone->failStart = c.failStart;
        microphone->paced = c.fed >= 0;
        Recording recording(*voice);
        if (c.fed >= 0) {
            // The capture starts only after the permission is answered, so the test waits for it
            // before it feeds chunks.
            ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->running(); }, 5000));
            microphone->feed(c.fed);
            if (c.then == Case::Then::end)
                runTask(voice->endUtterance());
            else
                runTask(voice->cancelUtterance());
        }
        ASSERT_TRUE(recording.finish());
        EXPECT_FALSE(recording.result());
        // Zero means the capture must never have started; a negative value, used where the stream
        // ends by itself, skips both checks.
        if (c.stoppedBefore == 0) {
            EXPECT_EQ(microphone->starts, 0);
        } else if (c.stoppedBefore > 0) {
            EXPECT_EQ(microphone->stops, 1);
            EXPECT_LE(microphone->stoppedAt, c.stoppedBefore);
        }
    }
}

TEST_F(DeviceTalkVoiceTest, TheEndOfTheStreamOrEndUtteranceGivesWhatWasHeardSoFar) {
    const QByteArray speech = spoken(QStringLiteral("please book a table for two people tomorrow"), 0.5, 0.0);
    // The byte offset of the first loud sample, or -1 when there is none.
    const qsizetype onset = [&] {
        for (qsizetype at = 0; at + 1 < speech.size(); at += 2)
            if (std::abs(qFromLittleEndian<qint16>(speech.constData() + at)) >= loudSample)
                return at;
        return qsizetype(-1);
    }();
    // Rejects both "no speech" and speech at the very first byte, since half a second of silence
    // was asked for.
    ASSERT_GT(onset, 0);
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended ? "endUtterance" : "the stream's end");
        WavFileMicrophone* microphone = nullptr;
        // The stream ends in the middle of the speech.
        auto voice = voiceOn(microphone, ended ? speech : speech.left(onset + bytesPerSecond));
        microphone->paced = true;
        Recording recording(*voice);
        ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->running(); }, 5000));
        // Rounded down to whole chunks: an onset at 17000 gives 49000 / 3200 = 15 chunks, or 48000
        // bytes.
        const int chunks = int((onset + bytesPerSecond) / 3200);
        microphone->feed(chunks);
        // The cut stream holds a second after the onset, so feeding the same number of chunks
        // again runs past its end, while endUtterance() stops with audio left over.
        if (ended)
            runTask(voice->endUtterance());
        else
            microphone->feed(chunks);
        ASSERT_TRUE(recording.finish());
        ASSERT_TRUE(recording.result());
        expectWavHeader(*recording.result());
        const QByteArray data = recording.result()->mid(44);
        // From a little before the speech to where the capture ended.
        EXPECT_TRUE(speech.left(ended ? chunks * 3200 : onset + bytesPerSecond).endsWith(data));
        // With the onset at 17000 and 48000 bytes fed, only 31000 bytes follow the onset, so the
        // recording must also hold a little of what came before the speech.
        EXPECT_GE(data.size(), bytesPerSecond);
    }
}

TEST_F(DeviceTalkVoiceTest, ANewRecordingEndsTheOneInProgressWithNothing) {
    const QByteArray samples =
        spoken(QStringLiteral("please book a table for two people tomorrow"), 0.5, 2.0);
    WavFileMicrophone* microphone = nullptr;
    auto voice = voiceOn(microphone, samples);
    microphone->paced = true;
    Recording first(*voice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->running(); }, 5000));
    // Two seconds of audio, well into the speech: the first recording has something to give and
    // must still return nothing.
    microphone->feed(20);
    // Switched before the second recording begins, so that one plays through without being fed.
    microphone->paced = false;
    Recording second(*voice);
    ASSERT_TRUE(first.finish());
    EXPECT_FALSE(first.result());
    ASSERT_TRUE(second.finish());
    ASSERT_TRUE(second.result());
    expectWavHeader(*second.result());
    // The second recording starts the same microphone again; the counter below shows that no other
    // was made.
    EXPECT_EQ(microphone->starts, 2);
    // One microphone for the voice's whole life.
    EXPECT_EQ(microphonesMade, 1);
}

TEST_F(DeviceTalkVoiceTest, AHeldRecordingRunsThroughPausesUntilItIsEnded) {
    const QByteArray first = spoken(QStringLiteral("please book a table"), 0.3, 0.0);
    const QByteArray second = spoken(QStringLiteral("for two people tomorrow"), 0.0, 0.3);
    // One hold of the button; `clip` tells whether a recording must come back.
    struct Case {
        const char* what;
        QByteArray samples;
        bool allowed;
        bool clip;
    };
    // Each pause would end a recording of one utterance (0.7 s after speech, 8 s without any).
    const std::vector<Case> cases = {
        {"a pause of two seconds between two phrases", first + silence(2.0) + second, true, true},
        {"ten seconds of quiet before the first word", silence(10.0) + first, true, true},
        {"quiet only", silence(9.0), true, false},
        {"the microphone may not be used", first, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavFileMicrophone* microphone = nullptr;
        auto voice = voiceOn(microphone, c.samples);
        microphone->allowed = c.allowed;
        microphone->paced = true;
        // Collects each answer, so being told twice would show as well as not being told.
        std::vector<bool> told;
        // The outer optional is filled when the recording returns, the inner one is its result;
        // "finished with nothing" and "still running" stay apart.
        auto outcome = std::make_shared<std::optional<std::optional<QByteArray>>>();
        // The lambda captures nothing and takes both values as parameters, because a coroutine
        // keeps its parameters but not the captures of a lambda that is gone after this statement.
        auto driving =
            [](QCoro::Task<std::optional<QByteArray>> task,
               std::shared_ptr<std::optional<std::optional<QByteArray>>> into) -> QCoro::Task<void> {
            *into = co_await std::move(task);
        }(voice->recordHeld([&told](bool allowed) { told.push_back(allowed); }), outcome);
        // Checked without running the event loop, so the answer must come during the recordHeld()
        // call itself.
        ASSERT_EQ(told, std::vector<bool>{c.allowed});
        if (c.allowed) {
            ASSERT_TRUE(microphone->running());
            // Every whole chunk, the stream still open: only the end of the hold ends it.
            const int chunks = int(c.samples.size() / 3200);
            microphone->feed(chunks);
            // The pauses have all been played by now, and neither the 0.7 s nor the 8 s rule may
            // have stopped the capture.
            EXPECT_TRUE(microphone->running());
            EXPECT_EQ(microphone->stops, 0);
            runTask(voice->endUtterance());
            EXPECT_EQ(microphone->stops, 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 5000));
            ASSERT_EQ(outcome->value().has_value(), c.clip);
            if (c.clip) {
                expectWavHeader(*outcome->value());
                // Compared as a whole and not as a tail: a held recording keeps the quiet before
                // the first word too.
                EXPECT_EQ(outcome->value()->mid(44), c.samples.left(chunks * 3200));
            }
        } else {
            // Without permission the recording returns by itself; no endUtterance() is needed.
            ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->has_value(); }, 5000));
            EXPECT_FALSE(outcome->value().has_value());
            EXPECT_EQ(microphone->starts, 0);
        }
    }
}

TEST_F(DeviceTalkVoiceTest, ARecordingEndedWhileTheMicrophoneIsAskedNeverStarts) {
    WavFileMicrophone* microphone = nullptr;
    auto voice = voiceOn(microphone, silence(1.0));
    microphone->paced = true;
    // Holds back the answer to mayUse(), so the recording stays suspended at the permission
    // question.
    microphone->answerLater = true;
    Recording recording(*voice);
    // There is no waiter to finish yet; what counts is the raised number, which the recording
    // finds changed when the answer comes.
    runTask(voice->endUtterance());
    microphone->answer();
    ASSERT_TRUE(recording.finish());
    EXPECT_FALSE(recording.result());
    EXPECT_EQ(microphone->starts, 0);
}

TEST_F(DeviceTalkVoiceTest, DisposeSilencesTheSpeechEndsTheCaptureAndLetsTheMicrophoneGo) {
    WavFileMicrophone* microphone = nullptr;
    auto voice = voiceOn(microphone, silence(5.0));
    // Nothing is fed, so the recording is sure to be pending when dispose() is called.
    microphone->paced = true;
    Recording recording(*voice);
    ASSERT_TRUE(QTest::qWaitFor([&] { return microphone->running(); }, 5000));
    voice->dispose();
    // The recording has to be woken although its microphone is gone, and it returns without a
    // result.
    ASSERT_TRUE(recording.finish());
    EXPECT_FALSE(recording.result());
    EXPECT_EQ(speechStops, 1);
    // Disposing again (as the destructor does) fails nothing.
    voice->dispose();
    // The speech output is kept after dispose(), so each further call stops it once more.
    EXPECT_EQ(speechStops, 2);
}

TEST_F(DeviceTalkVoiceTest, WithoutAnAudioInputTheDevicesOwnVoiceGivesNothing) {
    // With an audio input present the voice would really record, so the test runs only on machines
    // without one.
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    // Uses the default maker and so the Qt microphone; with no default input mayUse() answers
    // false and the recording ends before a capture is tried.
    std::unique_ptr<TalkVoice> voice = makeTalkVoice();
    ASSERT_TRUE(voice);
    EXPECT_FALSE(runTask(voice->recordUtterance()));
}

} // namespace
} // namespace brenvik::testing::device_talk_voice_test
