/*
 * Takes a voice message from recording to question text against an engine opened anew for each
 * test. SetUp prepares the engine in a temporary folder, gives it a recorder that plays a chosen
 * WAV, and connects it to the input. A helper then runs the voice task twice, once to start
 * recording and once to stop and transcribe. The outcome is read from the voiceWords signal, the
 * input's text and the engine's toasts.
 */
#include "harlune_ui/ui/pages/chat/chat_input.h"

#include "harlune_core/data/db.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/hearing_engine.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

namespace harlune::ui {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;
using testing::kEngineUp;

// The input box over a real engine that hears voice messages with the speech-to-text program's stand-in;
// the microphone "hears" WAV files spoken by espeak-ng.
class ChatVoiceEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The hook is static and outlives the test, so its value is kept before the engine is
        // prepared and put back in TearDown.
        previousSupportDir = Db::supportDir;
        std::optional<EngineTestModelOptions> options = testing::hearingEngineOptions(
            folder, platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)));
        ASSERT_TRUE(options);
        engine = std::make_unique<EngineTestModel>(std::move(*options));
        ASSERT_NO_THROW(runTask(engine->open(), kEngineUp));
        auto wav = std::make_unique<platform::testing::WavSoundRecorder>();
        // Ownership moves to the engine on the next line; this plain pointer stays valid only
        // until the engine is reset.
        recorder = wav.get();
        engine->setSoundRecorder(std::move(wav));
        input.setModel(engine.get());
    }
    void TearDown() override {
        // gtest runs TearDown even after a fatal failure in SetUp, when there may be no engine
        // yet. Closing is a task that must finish before the object is destroyed.
        if (engine)
            runTask(engine->close(), kEngineUp);
        engine.reset();
        Db::supportDir = previousSupportDir;
    }
    QString spoken(const QString& words) { return testing::spokenWav(folder, words); }
    // A WAV of the right format that holds no sound at all.
    QString silent() {
        const QString path = folder.filePath("empty.wav");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray header("RIFF");
        // Low byte first, as WAV requires: 16000 is 0x3E80 and becomes 80 3E 00 00.
        auto le32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i)
                header.append(char((v >> (8 * i)) & 0xFF));
        };
        auto le16 = [&](quint16 v) {
            header.append(char(v & 0xFF));
            header.append(char(v >> 8));
        };
        // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk and 8 for
        // the header of an empty data chunk.
        le32(36);
        header.append("WAVEfmt ");
        le32(16);
        // PCM, one channel, 16000 samples a second, 32000 bytes a second (16000 times 2), 2 bytes
        // a frame, 16 bits a sample.
        le16(1);
        le16(1);
        le32(16000);
        le32(32000);
        le16(2);
        le16(16);
        header.append("data");
        le32(0);
        file.write(header);
        // The file is closed, and its buffer written out, when it goes out of scope here, before
        // the caller uses the path.
        return path;
    }
    // The source is set before recording starts. A fatal check in here leaves only this helper, so
    // the calling test goes on to its own checks.
    void speakThroughTheMicrophone(const QString& wav) {
        recorder->setSource(wav);
        runTask(input.voiceTask(), kEngineUp);
        ASSERT_TRUE(input.recording());
        runTask(input.voiceTask(), kEngineUp);
        EXPECT_FALSE(input.recording());
        EXPECT_FALSE(input.transcribing());
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<EngineTestModel> engine;
    platform::testing::WavSoundRecorder* recorder = nullptr;
    ChatInput input;
};

TEST_F(ChatVoiceEngineTest, AHeardVoiceMessageBecomesTheQuestion) {
    QSignalSpy words(&input, &ChatInput::voiceWords);
    speakThroughTheMicrophone(spoken(QStringLiteral("hello world")));
    ASSERT_EQ(words.count(), 1) << engine->toasts().join(" | ").toStdString();
    const QString heard = words.at(0).at(0).toString();
    // One word in any case is enough, so the test does not hang on the exact transcript.
    EXPECT_TRUE(heard.contains(QStringLiteral("hello"), Qt::CaseInsensitive)) << heard.toStdString();
    EXPECT_EQ(input.text(), QStringLiteral("🎤 ") + heard);
    EXPECT_TRUE(engine->toasts().isEmpty()) << engine->toasts().join(" | ").toStdString();
    // Recorded into a voice note of the chat, removed once written out.
    ASSERT_EQ(recorder->started().size(), 1);
    EXPECT_TRUE(QFileInfo(recorder->started().at(0)).fileName().startsWith(QStringLiteral("hl_note_")));
    EXPECT_FALSE(QFileInfo::exists(recorder->started().at(0)));
}

TEST_F(ChatVoiceEngineTest, AnEmptyRecordingSendsNothingAndSaysWhy) {
    QSignalSpy words(&input, &ChatInput::voiceWords);
    speakThroughTheMicrophone(silent());
    EXPECT_EQ(words.count(), 0);
    EXPECT_EQ(input.text(), QString());
    ASSERT_EQ(engine->toasts().size(), 1);
    // The hearing's own sentence, not "nothing heard": the file held no sound at all.
    EXPECT_TRUE(engine->toasts().at(0).contains(QStringLiteral("no samples")))
        << engine->toasts().at(0).toStdString();
}

} // namespace
} // namespace harlune::ui
