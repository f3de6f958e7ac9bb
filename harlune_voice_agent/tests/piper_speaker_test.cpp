#include "harlune_core/services/speech/speech_level.h"
#include "harlune_voice_agent/speech/piper_speaker.h"
#include "platform/media/pcm_audio.h"
#include "platform/testing/checkout_paths.h"

#include "platform/testing/refusal.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace harlune::voice {
namespace {

using namespace std::chrono_literals;
using platform::testing::runTask;

const QString kVoices = platform::testing::sourcePath(QStringLiteral(VOICE_AGENT_FIXTURES "/voices"));

// The speaker's temporary folders go to a folder of the test's own, so that it can tell they are gone.
class PiperSpeakerTest : public ::testing::Test {
protected:
    // `temp` was created with the fixture, before TMPDIR changes, so it lies in the usual place
    // and only later temporary folders land inside it.
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
    }
    void TearDown() override {
        // qgetenv gives an empty value for an unset variable, so empty is restored as unset. The
        // environment belongs to the whole process, and later tests would otherwise use a deleted
        // folder.
        if (previousTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }

    QStringList leftInTemp() const {
        return QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Only builds the path; whether the voice file exists is not checked.
    static QString voice(const char* name) { return kVoices + u'/' + QString::fromUtf8(name) + ".onnx"; }

    QTemporaryDir temp;
    QByteArray previousTemp;
};

TEST_F(PiperSpeakerTest, TextIsSpokenInTheVoiceIntoAFrameAndTheTemporaryFolderIsGone) {
    PiperSpeaker speaker(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)));
    for (const char* name : {"en_US-amy-medium", "fa_IR-amir-medium"}) {
        SCOPED_TRACE(name);
        const platform::AudioFrame frame = runTask(
            speaker.render(QStringLiteral("Hello, your table for four is booked."), voice(name), 30s), 40s);
        // espeak-ng, which the stand-in runs, speaks at 22050 Hz.
        EXPECT_EQ(frame.sampleRate, 22050);
        EXPECT_GT(frame.durationMs(), 500);
        // A frame of the right length could still be silent, so the level is checked as well.
        EXPECT_GT(speechLevel(frame.pcm), 0.01);
    }
    EXPECT_EQ(leftInTemp(), QStringList());
}

TEST_F(PiperSpeakerTest, AnEmptyTextIsAnEmptyFrameWithoutPiper) {
    // A program that does not exist: it is never started.
    PiperSpeaker speaker(QStringLiteral("/nonexistent/piper"));
    for (const char* text : {"", "   \n "}) {
        const platform::AudioFrame frame =
            runTask(speaker.render(QString::fromUtf8(text), voice("en_US-amy-medium"), 5s));
        EXPECT_TRUE(frame.pcm.isEmpty());
    }
}

TEST_F(PiperSpeakerTest, FailuresOfPiperAreRenderErrors) {
    // A Piper that writes something that is not a WAV file.
    const QString garbling = temp.filePath("garbling-piper");
    {
        QFile script(garbling);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script reads all its input first, so the speaker can finish writing the text. It
        // then writes to its fourth argument, which ties this test to the order of the arguments
        // the speaker passes: the output path must stay fourth.
        script.write("#!/bin/sh\ncat > /dev/null\nprintf 'RIFF garbage' > \"$4\"\n");
        // Closed before it is run, because Linux can refuse to execute a file that is still open
        // for writing.
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    struct Case {
        const char* name;
        QString program;
        // Given to the speaker and not set in the test's own environment, so a fault cannot carry
        // over to the next row.
        QMap<QString, QString> environment;
        QString voice;
        std::chrono::milliseconds timeout;
        QString message;
    };
    // A missing voice gives the same message as a failing program, while a program that cannot be
    // started has one of its own. The slow row sets a 20 s delay against a limit of 500 ms.
    const std::vector<Case> cases = {
        {"fails",
         platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
         {{"PIPER_STANDIN_FAULT", "fail"}},
         voice("en_US-amy-medium"),
         30s,
         "Piper failed to speak the reply."},
        {"writes no file",
         platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
         {{"PIPER_STANDIN_FAULT", "no-file"}},
         voice("en_US-amy-medium"),
         30s,
         "Piper wrote no sound for the reply."},
        {"too slow",
         platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
         {{"PIPER_STANDIN_FAULT", "slow"}, {"PIPER_STANDIN_DELAY_MS", "20000"}},
         voice("en_US-amy-medium"),
         500ms,
         "Piper took too long to speak the reply."},
        {"voice missing",
         platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
         {},
         kVoices + "/nobody.onnx",
         30s,
         "Piper failed to speak the reply."},
        {"not a WAV",
         garbling,
         {},
         voice("en_US-amy-medium"),
         30s,
         "Piper wrote sound that could not be read."},
        {"not installed",
         "/nonexistent/piper",
         {},
         voice("en_US-amy-medium"),
         30s,
         "Piper could not be started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PiperSpeaker speaker(c.program, c.environment);
        const QString refusal = platform::testing::refusalOf<SpeechRenderError>(
            [&] { runTask(speaker.render(QStringLiteral("Hello there."), c.voice, c.timeout), 40s); });
        EXPECT_EQ(refusal, c.message);
        // The script written above lives in the same folder and is the one entry expected. Any
        // other name is something a failed render left behind.
        EXPECT_EQ(leftInTemp(), QStringList{"garbling-piper"});
    }
}

TEST_F(PiperSpeakerTest, PiperIsFoundInTheFoldersSearched) {
    ASSERT_TRUE(QDir(temp.path()).mkpath("bin"));
    ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(PIPER_STANDIN_PATH)),
                            temp.filePath("bin/piper")));
    platform::ToolSearch search;
    // The first folder is never created, so the search has to pass over it and go on to the
    // second.
    search.folders = {temp.filePath("empty"), temp.filePath("bin")};
    // A path that does not exist keeps a Piper installed on the machine from being found and
    // changing the result.
    search.which = QStringLiteral("/nonexistent/which");
    EXPECT_EQ(runTask(PiperSpeaker::find(search)), temp.filePath("bin/piper"));
    search.folders = {temp.filePath("empty")};
    // Finding nothing is an empty result, not an error.
    EXPECT_EQ(runTask(PiperSpeaker::find(search)), std::nullopt);
}

} // namespace
} // namespace harlune::voice
