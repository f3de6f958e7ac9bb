#include "harlune_core/services/speech/speech_error.h"
#include "harlune_core/services/speech/tests/speech_fixture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/refusal.h"

#include <QtEndian>

namespace {

using platform::testing::runTask;
using speech_testing::SpeechFixture;
using namespace std::chrono_literals;

class SpeechTranscribeTest : public SpeechFixture {
protected:
    void SetUp() override {
        SpeechFixture::SetUp();
        QFile model(path("ggml-base.en.bin"));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        // Begins with ggml's magic number in little-endian byte order. The model.gguf used further
        // down begins differently and is refused.
        model.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    }

    QString transcribe(harlune::Speech& speech, const QString& clip) {
        return runTask(speech.transcribe(clip, "en", path("ggml-base.en.bin")), 60s);
    }

    // The message of the SpeechError transcribing `clip` ends with.
    QString refusal(harlune::Speech& speech, const QString& clip, const QString& model = {}) {
        // An empty model name selects the valid model from SetUp, so that only the clip can be at
        // fault.
        return platform::testing::refusalOf<harlune::SpeechError>([&] {
            runTask(speech.transcribe(clip, "en", model.isEmpty() ? path("ggml-base.en.bin") : model), 60s);
        });
    }
};

// A 16-bit mono WAV header announcing `dataBytes` at `rate`.
QByteArray wavHeader(quint32 dataBytes, quint32 rate) {
    QByteArray header(44, '\0');
    char* h = header.data();
    memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);
    qToLittleEndian<quint16>(1, h + 22);
    qToLittleEndian<quint32>(rate, h + 24);
    // Bytes per second for one channel of 2-byte samples: 16000 Hz gives 32000.
    qToLittleEndian<quint32>(rate * 2, h + 28);
    qToLittleEndian<quint16>(2, h + 32);
    qToLittleEndian<quint16>(16, h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    return header;
}

TEST_F(SpeechTranscribeTest, SpokenEnglishComesBackAsItsKeyWords) {
    install(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), "whisper-cli");
    const auto speech = makeSpeech();
    const QString text =
        transcribe(*speech, spoken("can you help me book a table for four at seven tomorrow evening"));
    // Only key words are looked for, so small slips in the recognized sentence do not fail the
    // test.
    for (const char* word : {"table", "seven", "tomorrow", "evening"})
        EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " not in " << text.toStdString();
    EXPECT_EQ(text, text.trimmed());
}

TEST_F(SpeechTranscribeTest, OutputThatIsOnlyAMarkerGivesTheEmptyText) {
    install(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), "whisper-cli");
    const auto speech = makeSpeech();
    QFile silence(path("silence.wav"));
    ASSERT_TRUE(silence.open(QIODevice::WriteOnly));
    // One second of silence: 32000 bytes / 2 bytes a sample / 16000 samples a second.
    silence.write(wavHeader(32000, 16000) + QByteArray(32000, '\0'));
    silence.close();
    // A null QString equals an empty one, so this asks for no text and accepts either kind.
    EXPECT_EQ(transcribe(*speech, silence.fileName()), QString());
}

TEST_F(SpeechTranscribeTest, WhisperCppIsUsedWhenWhisperCliIsMissing) {
    const auto speech = makeSpeech();
    EXPECT_EQ(refusal(*speech, spoken("hello world")), "Hearing engine (whisper.cpp) is not installed.");
    // The same service has just failed to find a program. It must search again on the next call,
    // so that a later install is noticed without a new service.
    install(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), "whisper-cpp");
    EXPECT_EQ(runTask(speech->whisperProgram()), QDir(bin()).filePath("whisper-cpp"));
    EXPECT_TRUE(transcribe(*speech, spoken("hello world")).contains("hello"));
    EXPECT_EQ(runTask(speech->status()).whisper, QDir(bin()).filePath("whisper-cpp"));
}

TEST_F(SpeechTranscribeTest, BadAudioFailsWithTheToolsLastErrorLine) {
    install(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), "whisper-cli");
    const auto speech = makeSpeech();
    // Opening for writing creates the file, and the temporary closes it at once with nothing in
    // it.
    QFile(path("empty.wav")).open(QIODevice::WriteOnly);
    QFile corrupt(path("corrupt.wav"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray(4000, '\x5a'));
    // Closing flushes the bytes, which the tool, a separate process, could otherwise find missing.
    corrupt.close();
    // Eleven minutes of 8 kHz audio: more than the tool takes.
    QFile huge(path("huge.wav"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // At 8000 Hz and 2 bytes a sample a second takes 16000 bytes, so 660 of them exceed the 600 s
    // limit quoted in the expected message.
    huge.write(wavHeader(660 * 16000, 8000) + QByteArray(660 * 16000, '\0'));
    huge.close();
    QFile model(path("model.gguf"));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.write("GGUF....");
    model.close();
    struct Case {
        QString clip;
        QString model;
        QString message;
    } cases[] = {
        {path("empty.wav"),
         {},
         "Could not transcribe: error: failed to read audio file '" + path("empty.wav") +
             "': the file is empty"},
        {path("corrupt.wav"),
         {},
         "Could not transcribe: error: failed to read audio file '" + path("corrupt.wav") +
             "': it is not a WAV file"},
        {path("huge.wav"),
         {},
         "Could not transcribe: error: failed to read audio file '" + path("huge.wav") +
             "': it is 660 s long, more than 600 s"},
        {path("missing.wav"),
         {},
         "Could not transcribe: error: failed to read audio file '" + path("missing.wav") +
             "': No such file or directory"},
        {spoken("hello"), path("model.gguf"),
         "Could not transcribe: error: failed to initialize whisper context"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(*speech, c.clip, c.model), c.message);
}

TEST_F(SpeechTranscribeTest, AGarbageSpewingOrHangingToolEndsInAnError) {
    install(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)), "whisper-cli");
    // Far below the 60 s that refusal() waits, so the service's own limit is what ends the hanging
    // tool; its value also appears in the message.
    tools.transcribeTimeout = 2s;
    const auto speech = makeSpeech();
    const QString clip = spoken("hello");
    qputenv("WHISPER_STANDIN_FAULT", "garbage");
    EXPECT_EQ(refusal(*speech, clip), "Could not transcribe: error: the stand-in spewed garbage as asked");
    // A child process gets the environment as it is at launch, so the same service meets the new
    // fault on its next call.
    qputenv("WHISPER_STANDIN_FAULT", "hang");
    EXPECT_EQ(refusal(*speech, clip), "Could not transcribe: the hearing engine took longer than 2 s.");
}

TEST_F(SpeechTranscribeTest, ModelsAndVoicesAreFoundWhereTheyLie) {
    // HOME belongs to the whole process and TearDown does not reset it, so the old value is kept
    // for the last line.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", root.path().toUtf8());
    const auto speech = makeSpeech();
    const QString stt = QDir(speech->modelsDir()).filePath("stt");
    const QString tts = QDir(speech->modelsDir()).filePath("tts");
    ASSERT_TRUE(QDir(root.path()).mkpath(".whisper-models"));
    // Opening a file creates no folders, so the stt and tts files exist only if the service made
    // those folders while it was created.
    for (const QString& file :
         {stt + "/both.bin", path(".whisper-models/both.bin"), path(".whisper-models/home.bin"),
          tts + "/full.onnx", tts + "/full.onnx.json", tts + "/half.onnx"})
        QFile(file).open(QIODevice::WriteOnly);
    // Present in both places: the service's own folder wins over the one in the home folder.
    EXPECT_EQ(speech->whisperModelPath("both.bin"), stt + "/both.bin");
    EXPECT_EQ(speech->whisperModelPath("home.bin"), path(".whisper-models/home.bin"));
    EXPECT_EQ(speech->whisperModelPath("none.bin"), std::nullopt);
    // This path leads to a file that exists, so the refusal is due to the "../" in the name and
    // not to a missing model.
    EXPECT_EQ(speech->whisperModelPath("../stt/both.bin"), std::nullopt);
    EXPECT_EQ(speech->voicePath("full"), tts + "/full.onnx");
    // Its ".onnx.json" is missing, and a voice counts only when both files are there.
    EXPECT_EQ(speech->voicePath("half"), std::nullopt);
    EXPECT_EQ(speech->voicePath("../tts/full"), std::nullopt);
    qputenv("HOME", home);
}

} // namespace
