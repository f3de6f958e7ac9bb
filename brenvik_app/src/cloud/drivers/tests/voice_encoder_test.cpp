// Voice notes as files: speech made by espeak-ng goes through the encoder the recorder ships with, and
// ffprobe says what came out (AAC-LC, 22,050 Hz, one channel, MPEG-4). The device recorder over a prepared
// capture hands over such a file and leaves no temporary file behind; the device player cleans up too.

#include "brenvik_app/src/cloud/drivers/voice/device_voice_player.h"
#include "brenvik_app/src/cloud/drivers/voice/device_voice_recorder.h"
#include "brenvik_app/src/cloud/drivers/voice/microphone_capture.h"
#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"
#include "platform/async/clock.h"
#include "platform/json/json.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace brenvik::drivers_testing {
namespace {
namespace voice_encoder_cases {

using std::chrono::milliseconds;

// Raw interleaved samples together with the layout needed to read them. The duration is worked out
// from the byte count, so the helpers below must keep bytes and format in step.
struct VoicePcm {
    QByteArray pcm{};
    PcmFormat format{};
    double seconds() const {
        // One frame holds a sample for each channel. Mono 16-bit takes 2 bytes a frame, so 44,100
        // bytes at 22,050 Hz last one second.
        const int frameBytes = format.channels * (format.floatSamples ? 4 : 2);
        return double(pcm.size() / frameBytes) / format.sampleRate;
    }
};

// Runs an outside program to its end and returns what it printed. The outer wait is ten seconds
// longer than the limit passed with the command, which leaves room for that limit to be reached
// first.
platform::CapturedRun voiceToolRun(const QString& program, QStringList arguments) {
    platform::ProcessCommand command;
    command.program = program;
    command.arguments = std::move(arguments);
    return platform::testing::runTask(platform::runAndCapture(command, std::chrono::seconds(60)),
                                      std::chrono::seconds(70));
}

// The samples of a 16-bit PCM WAV file as espeak-ng writes it.
VoicePcm voiceWavSamples(const QByteArray& wav) {
    VoicePcm read;
    // RIFF stands at byte 0 and WAVE at byte 8. Anything else comes back with no samples at all.
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return read;
    // Chunks follow the 12-byte header, each with a 4-byte id and a 4-byte little-endian size
    // before its body. The loop condition keeps those 8 bytes inside the buffer.
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const qsizetype body = at + 8;
        // Inside the body the channel count is at offset 2 and the sample rate at offset 4. The
        // sample type is not read, because the input is expected to be 16-bit.
        if (id == "fmt " && size >= 16) {
            read.format.channels = qFromLittleEndian<quint16>(wav.constData() + body + 2);
            read.format.sampleRate = int(qFromLittleEndian<quint32>(wav.constData() + body + 4));
        } else if (id == "data") {
            // A stream written without seeking back may give a placeholder size.
            read.pcm = wav.mid(body, std::min(size, wav.size() - body));
            // The walk ends here, since a placeholder size could not lead to a next chunk. The
            // format is therefore only known if its chunk came before the data.
            break;
        }
        // RIFF pads odd-sized chunks to an even length: a body of 5 bytes moves the position on by
        // 8 + 5 + 1 = 14.
        at = body + size + (size % 2);
    }
    return read;
}

VoicePcm voiceSpeech(const QString& folder) {
    const QString wav = folder + QStringLiteral("/speech.wav");
    const platform::CapturedRun spoken = voiceToolRun(
        QStringLiteral("espeak-ng"), {QStringLiteral("-v"), QStringLiteral("en"), QStringLiteral("-w"), wav,
                                      QStringLiteral("Your order is on the way")});
    // These checks are EXPECT because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(spoken.exit.succeeded()) << spoken.standardError.toStdString();
    QFile file(wav);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const VoicePcm speech = voiceWavSamples(file.readAll());
    file.close();
    // The tests list this same folder to prove that nothing was left behind, so the WAV must not
    // stay in it.
    QFile::remove(wav);
    return speech;
}

// The same speech at twice the rate in two channels (each sample twice, both sides alike).
VoicePcm voiceDoubledStereo(const VoicePcm& mono) {
    VoicePcm wide;
    // The input must be mono with 16-bit samples. Bytes grow fourfold while rate and channels both
    // double, so the duration stays: one second goes from 44,100 bytes to 176,400, which is 44,100
    // frames of 4 bytes at 44,100 Hz.
    wide.format = PcmFormat{mono.format.sampleRate * 2, 2, false};
    for (qsizetype at = 0; at + 2 <= mono.pcm.size(); at += 2) {
        const QByteArray sample = mono.pcm.mid(at, 2);
        // Four copies make two frames in a row, each with the same left and right sample.
        wide.pcm += sample + sample + sample + sample;
    }
    return wide;
}

// Same sound, rate and channels, with each 2-byte integer sample turned into a 4-byte float.
VoicePcm voiceAsFloat(const VoicePcm& shorts) {
    VoicePcm floats;
    floats.format = PcmFormat{shorts.format.sampleRate, shorts.format.channels, true};
    floats.pcm.resize(shorts.pcm.size() * 2);
    for (qsizetype at = 0; at + 2 <= shorts.pcm.size(); at += 2) {
        // Dividing by 32768 brings the whole 16-bit range into -1.0 up to just under 1.0: -32768
        // gives -1.0 and 16384 gives 0.5.
        const float value = float(qFromLittleEndian<qint16>(shorts.pcm.constData() + at)) / 32768.0f;
        // Output samples are twice as wide, so the sample at input byte 6 lands at output byte 12.
        qToLittleEndian<float>(value, floats.pcm.data() + at * 2);
    }
    return floats;
}

// What ffprobe says of the file: its one stream and its container.
struct VoiceProbe {
    // Stays null unless ffprobe lists exactly one stream, so a file with an extra stream fails the
    // caller's check just as an unreadable one does.
    Json stream{};
    Json format{};
};

VoiceProbe voiceProbe(const QString& path) {
    const platform::CapturedRun probed =
        voiceToolRun(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                      QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    EXPECT_TRUE(probed.exit.succeeded()) << probed.standardError.toStdString();
    // Parsing with exceptions off turns bad output into a value that is not an object, which
    // leaves both fields of the result null.
    const Json answer = Json::parse(probed.standardOutput.toStdString(), nullptr, false);
    VoiceProbe seen;
    if (answer.is_object() && answer.contains("streams") && answer["streams"].size() == 1)
        seen.stream = answer["streams"][0];
    if (answer.is_object() && answer.contains("format"))
        seen.format = answer["format"];
    return seen;
}

void expectVoiceNoteFile(const QString& path, double seconds) {
    const VoiceProbe seen = voiceProbe(path);
    // Fatal on purpose: the lookups below call value(), which throws on a null Json.
    ASSERT_TRUE(seen.stream.is_object()) << "not one stream in " << path.toStdString();
    EXPECT_EQ(seen.stream.value("codec_name", ""), "aac");
    EXPECT_EQ(seen.stream.value("profile", ""), "LC");
    // ffprobe writes the sample rate as a string but the channel count as a number, hence the
    // different kinds of comparison.
    EXPECT_EQ(seen.stream.value("sample_rate", ""), "22050");
    EXPECT_EQ(seen.stream.value("channels", 0), 1);
    // The container name is a comma-separated list of related formats, so it is searched and not
    // compared whole.
    EXPECT_NE(seen.format.value("format_name", "").find("m4a"), std::string::npos);
    const double duration = std::stod(seen.format.value("duration", "0"));
    // AAC-LC works in frames of 1,024 samples, about 46 ms at 22,050 Hz, so the file may differ
    // from the speech by a few frames.
    EXPECT_NEAR(duration, seconds, 0.2);
    // About 32 kbit/s: far below what 22 kHz speech would need uncompressed (352 kbit/s).
    const double bitRate = std::stod(seen.stream.value("bit_rate", "0"));
    EXPECT_GT(bitRate, 12000.0);
    EXPECT_LT(bitRate, 40000.0);
}

// Lists regular files only. Hidden ones are left out, as QDir::Hidden is not asked for.
QStringList voiceFilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

// Gives each test its own folder and freshly spoken samples. The recorder and player fixtures
// build on it, so they are skipped too when a tool is absent.
class VoiceEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty())
            GTEST_SKIP() << "espeak-ng and ffprobe are needed (see scripts/deps)";
        ASSERT_TRUE(temp.isValid());
        speech = voiceSpeech(temp.path());
        // Rules out empty or cut-off speech before any test compares durations with it. A fatal
        // failure here keeps the test body from running.
        ASSERT_GT(speech.seconds(), 1.0);
    }
    // Feeds the sound in pieces, as a capture would. 4096 is a multiple of the 2-byte and 4-byte
    // frames used here, so no piece splits a frame, and the file is complete only once finish() is
    // done.
    void encode(const VoicePcm& sound, const QString& path) {
        VoiceNoteEncoder encoder(path, sound.format);
        encoder.start();
        for (qsizetype at = 0; at < sound.pcm.size(); at += 4096)
            encoder.push(sound.pcm.mid(at, 4096));
        platform::testing::runTask(encoder.finish(), std::chrono::seconds(30));
    }

    QTemporaryDir temp;
    VoicePcm speech;
};

TEST_F(VoiceEncoderTest, SpeechBecomesAnAacLcNoteWhateverTheCapturesLayout) {
    // The two conversion helpers rely on mono input, and the doubled layout only differs from the
    // note's own rate if the speech starts at 22,050 Hz.
    ASSERT_EQ(speech.format.sampleRate, 22050);
    ASSERT_EQ(speech.format.channels, 1);
    const std::vector<std::pair<const char*, VoicePcm>> layouts{
        {"as spoken", speech},
        {"twice the rate, two channels", voiceDoubledStereo(speech)},
        {"float samples", voiceAsFloat(speech)}};
    for (const auto& [name, sound] : layouts) {
        SCOPED_TRACE(name);
        const QString path = temp.path() + QStringLiteral("/note.m4a");
        encode(sound, path);
        // The expected length is that of the original speech in all three cases, because the
        // conversions keep the duration.
        expectVoiceNoteFile(path, speech.seconds());
        // Each layout writes to the same path, so the file goes before the next round. The check
        // after the loop then shows that the encoder left nothing else.
        QFile::remove(path);
    }
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
}

// Hands a prepared recording over as a microphone would, when the test says.
class VoicePreparedCapture final : public VoiceCapture {
public:
    explicit VoicePreparedCapture(VoicePcm sound, bool allowed = true)
        : _sound(std::move(sound))
        , _allowed(allowed) {}
    // Counts refused attempts as well, and keeps the sink only when access is allowed.
    bool open(std::function<void(QByteArray)> sink) override {
        ++opens;
        if (!_allowed)
            return false;
        _sink = std::move(sink);
        return true;
    }
    PcmFormat format() const override { return _sound.format; }
    void close() override {
        // The last of it is still buffered when the recording stops.
        if (_sink && _given < _sound.pcm.size())
            _sink(_sound.pcm.mid(_given));
        _given = _sound.pcm.size();
        // With the sink gone, closing again or speaking after the close hands nothing over.
        _sink = nullptr;
    }
    void speakHalf() {
        // Dividing by 4 and then doubling gives an even byte count, so no 16-bit sample is cut: 10
        // bytes give 4.
        const qsizetype half = (_sound.pcm.size() / 4) * 2;
        for (; _given < half && _sink; _given += 2048)
            _sink(_sound.pcm.mid(_given, std::min<qsizetype>(2048, half - _given)));
        _given = std::max(_given, half);
    }
    int opens = 0;

private:
    VoicePcm _sound;
    bool _allowed = true;
    std::function<void(QByteArray)> _sink;
    qsizetype _given = 0;
};

class DeviceVoiceRecorderTest : public VoiceEncoderTest {
protected:
    DeviceVoiceRecorder& recorderOver(bool allowed = true) {
        auto prepared = std::make_unique<VoicePreparedCapture>(speech, allowed);
        // The recorder owns the capture; this plain pointer lets the test drive it and is valid
        // only while that recorder lives.
        capture = prepared.get();
        recorder = std::make_unique<DeviceVoiceRecorder>(std::move(prepared), clock, temp.path());
        return *recorder;
    }

    // The recorder keeps a reference to this clock, so it is declared first and destroyed last.
    // Its starting value shows up in the expected file names.
    platform::ManualClock clock{1'767'300'000'000};
    VoicePreparedCapture* capture = nullptr;
    std::unique_ptr<DeviceVoiceRecorder> recorder;
};

TEST_F(DeviceVoiceRecorderTest, ARecordingIsHandedOverAsAnM4aAndItsFileDeleted) {
    DeviceVoiceRecorder& voice = recorderOver();
    ASSERT_TRUE(platform::testing::runTask(voice.start()));
    EXPECT_EQ(voice.path(), temp.path() + QStringLiteral("/voice-1767300000000.m4a"));
    capture->speakHalf();
    // Only the manual clock moves. The reported length follows it, while the length of the file
    // follows the sound that was pushed.
    clock.advance(milliseconds(2500));
    const std::optional<RecordedVoice> recorded =
        platform::testing::runTask(voice.stop(), std::chrono::seconds(30));
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(recorded->length, milliseconds(2500));
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
    // Written only after the folder was found empty, or the copy itself would count as a leftover.
    const QString copy = temp.path() + QStringLiteral("/handed-over.m4a");
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(recorded->audio);
    file.close();
    expectVoiceNoteFile(copy, speech.seconds());
}

TEST_F(DeviceVoiceRecorderTest, UnderASecondHandsOverNothing) {
    DeviceVoiceRecorder& voice = recorderOver();
    ASSERT_TRUE(platform::testing::runTask(voice.start()));
    capture->speakHalf();
    // One millisecond under the limit. The recorder compares with >=, so exactly 1000 ms would be
    // handed over.
    clock.advance(milliseconds(999));
    EXPECT_FALSE(platform::testing::runTask(voice.stop(), std::chrono::seconds(30)).has_value());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
}

TEST_F(DeviceVoiceRecorderTest, CancelThrowsTheFileAway) {
    DeviceVoiceRecorder& voice = recorderOver();
    ASSERT_TRUE(platform::testing::runTask(voice.start()));
    capture->speakHalf();
    clock.advance(milliseconds(3000));
    platform::testing::runTask(voice.cancel());
    EXPECT_TRUE(voice.path().isEmpty());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
    // Cancelling dropped the encoder, so a later stop has nothing to finish and answers with no
    // recording.
    EXPECT_FALSE(platform::testing::runTask(voice.stop()).has_value());
}

TEST_F(DeviceVoiceRecorderTest, ARefusedMicrophoneAnswersFalse) {
    DeviceVoiceRecorder& voice = recorderOver(false);
    EXPECT_FALSE(platform::testing::runTask(voice.start()));
    // Shows that the refusal came from the capture itself and that the recorder did not try again.
    EXPECT_EQ(capture->opens, 1);
    EXPECT_TRUE(voice.path().isEmpty());
    EXPECT_FALSE(platform::testing::runTask(voice.stop()).has_value());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty());
}

// Uses the real capture and stands outside the fixture, so it needs neither espeak-ng nor ffprobe.
TEST(DeviceVoiceRecorderWithoutMicrophone, ReportsTheMicrophoneUnavailable) {
    if (!QMediaDevices::audioInputs().isEmpty())
        GTEST_SKIP() << "this machine has a microphone";
    QTemporaryDir temp;
    DeviceVoiceRecorder voice(std::make_unique<MicrophoneCapture>(), platform::systemClock(), temp.path());
    EXPECT_FALSE(platform::testing::runTask(voice.start()));
    EXPECT_TRUE(voice.path().isEmpty());
    EXPECT_FALSE(platform::testing::runTask(voice.stop()).has_value());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty());
}

class DeviceVoicePlayerTest : public VoiceEncoderTest {
protected:
    QByteArray noteBytes() {
        const QString path = temp.path() + QStringLiteral("/made.m4a");
        // Long enough to be still playing while the test looks.
        VoicePcm longer = speech;
        // SetUp guarantees more than one second of speech, so eight repeats last over eight
        // seconds.
        longer.pcm = speech.pcm.repeated(8);
        encode(longer, path);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // The player tests check the folder for the player's own files, so this one must be gone
        // first.
        QFile::remove(path);
        return bytes;
    }

    platform::ManualClock clock{1'767'300'000'000};
};

TEST_F(DeviceVoicePlayerTest, BytesThatAreNoSoundFailAndLeaveNoFile) {
    DeviceVoicePlayer player(clock, temp.path());
    try {
        // The wait of 30 seconds is longer than the 15 the player allows a note to begin, so the
        // player's own verdict arrives first.
        platform::testing::runTask(player.play(QByteArrayLiteral("this is not a voice note")),
                                   std::chrono::seconds(30));
        ADD_FAILURE() << "an unplayable note played";
    } catch (const VoiceNoteError& failure) {
        EXPECT_EQ(failure.message(), u"The voice message could not be played.");
    }
    EXPECT_TRUE(player.path().isEmpty());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
}

TEST_F(DeviceVoicePlayerTest, ASecondNoteStopsTheFirstAndStopLeavesNoFile) {
    const QByteArray note = noteBytes();
    DeviceVoicePlayer player(clock, temp.path());
    try {
        platform::testing::runTask(player.play(note), std::chrono::seconds(30));
    } catch (const VoiceNoteError&) {
        // A play that fails must clean up as well, so this is checked before the test is skipped.
        EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty());
        GTEST_SKIP() << "this machine has no sound output to play on";
    }
    const QString first = temp.path() + QStringLiteral("/play-1767300000000.m4a");
    EXPECT_EQ(player.path(), first);
    EXPECT_TRUE(QFile::exists(first));
    // File names come from the clock in milliseconds. Without this step both notes would share one
    // path and the check that the first is gone could not hold.
    clock.advance(milliseconds(700));
    platform::testing::runTask(player.play(note), std::chrono::seconds(30));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_EQ(player.path(), temp.path() + QStringLiteral("/play-1767300000700.m4a"));
    EXPECT_EQ(voiceFilesIn(temp.path()), QStringList{QStringLiteral("play-1767300000700.m4a")});
    // Stopped while the second note is still playing, so the file is removed by the stop and not
    // by the note's end.
    player.stop();
    EXPECT_TRUE(player.path().isEmpty());
    EXPECT_TRUE(voiceFilesIn(temp.path()).isEmpty()) << voiceFilesIn(temp.path()).join(u' ').toStdString();
}

} // namespace voice_encoder_cases
} // namespace
} // namespace brenvik::drivers_testing
