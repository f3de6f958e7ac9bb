/*
 * Drives SoxSoundRecorder with small shell scripts written into a temporary folder, so no
 * microphone is needed. Each test hands the recorder a script's path, or a path where nothing
 * exists, and runs start and stop to their end through runTask. The recorder() script leaves its
 * arguments and its WAV file in that same folder, where the test reads them back. Other tests
 * compare the message of the UserError that start or stop throws.
 */
#include "platform/media/sound_recorder_sox.h"

#include "platform/core/user_error.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

namespace platform {
namespace {

using platform::testing::runTask;

// Programs in place of SoX's "rec": they take its command line and behave as the test needs.
class SoxSoundRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The file is closed before its path is returned, since Linux refuses to run a file that is
    // still open for writing. The owner's execute bit is what lets it start as a program.
    QString program(const QString& name, const QByteArray& body) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // Records until SIGTERM, then writes half a second of a tone as 16 kHz mono 16-bit WAV, as SoX does. The
    // arguments file appears whole and only once the stop is handled, so a test that sees it may read and
    // stop.
    QString recorder() {
        // The loop leaves the last argument, the output path, in `last`. The trap is set before
        // the arguments file is renamed into place, which gives the order the test relies on. The
        // sleep runs in the background because a shell puts off a trap until a foreground command
        // ends, while `wait` is interrupted at once.
        return program("rec", "for last; do :; done\n"
                              "trap 'sox -n -r 16000 -c 1 -b 16 \"$last\" synth 0.5 sine 440; exit 0' TERM\n"
                              "printf '%s\\n' \"$@\" > \"$0.args.part\"\n"
                              "mv \"$0.args.part\" \"$0.args\"\n"
                              "while :; do sleep 1 & wait $!; done\n");
    }
    QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir folder;
};

TEST_F(SoxSoundRecorderTest, RecordsUntilStoppedAndLeavesAWholeWavFile) {
    SoxSoundRecorder sox(recorder());
    const QString wav = folder.filePath("note one.wav");
    EXPECT_FALSE(sox.recording());
    runTask(sox.start(wav));
    EXPECT_TRUE(sox.recording());
    // A SIGTERM that came before the trap was set would end the shell with no WAV written, so the
    // test waits for the arguments file before it stops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(folder.filePath("rec.args")); }, 10'000));
    // One argument per line: the space in "note one.wav" shows that the path arrives as a single
    // argument.
    EXPECT_EQ(read(folder.filePath("rec.args")), "-q\n-r\n16000\n-c\n1\n-b\n16\n" + wav + "\n");
    runTask(sox.stop());
    EXPECT_FALSE(sox.recording());
    QFile file(wav);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A plain PCM WAV header takes 44 bytes, so a longer file holds samples. It also keeps the
    // reads at fixed offsets below inside the data.
    ASSERT_GT(bytes.size(), 44);
    EXPECT_TRUE(bytes.startsWith("RIFF"));
    EXPECT_EQ(bytes.mid(8, 4), "WAVE");
    // Mono, 16000 samples a second, 16 bits.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 22), 1);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 16000u);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 34), 16);
    // Stopping again does nothing.
    runTask(sox.stop());
}

TEST_F(SoxSoundRecorderTest, OneRecordingAtATime) {
    SoxSoundRecorder sox(recorder());
    runTask(sox.start(folder.filePath("a.wav")));
    try {
        runTask(sox.start(folder.filePath("b.wav")));
        ADD_FAILURE() << "a second recording started";
    } catch (const UserError& error) {
        EXPECT_EQ(error.message(), SoxSoundRecorder::alreadyRecording);
    }
    // Ends the first recording, whose script would otherwise go on looping.
    runTask(sox.stop());
}

TEST_F(SoxSoundRecorderTest, AMissingProgramFailsWithASentence) {
    // A full path and a bare name, which is looked up in PATH, must fail with the same sentence.
    for (const QString& missing :
         {folder.filePath("no-such-rec"), QStringLiteral("no-such-rec-program-here")}) {
        SoxSoundRecorder sox(missing);
        try {
            runTask(sox.start(folder.filePath("a.wav")));
            ADD_FAILURE() << "started " << missing.toStdString();
        } catch (const UserError& error) {
            EXPECT_EQ(
                error.message(),
                "Recording needs the program “rec” of SoX, which is not installed here. Install SoX, then "
                "try again.");
        }
        EXPECT_FALSE(sox.recording());
    }
}

TEST_F(SoxSoundRecorderTest, AProgramThatGivesUpSaysWhyOnStop) {
    SoxSoundRecorder sox(
        program("rec", "echo 'ALSA lib pcm.c: Unknown PCM default' >&2\n"
                       "echo 'rec FAIL sox: Sorry, there is no default audio device configured' >&2\n"
                       "exit 1\n"));
    runTask(sox.start(folder.filePath("a.wav")));
    // The script does launch, so start() succeeds; its exit is noticed only while qWaitFor runs
    // the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sox.recording(); }, 10'000));
    try {
        runTask(sox.stop());
        ADD_FAILURE() << "no failure";
    } catch (const UserError& error) {
        // Only the text after "sox: " in the FAIL line reaches the person, with a full stop added;
        // the ALSA line before it is left out.
        EXPECT_EQ(
            error.message(),
            "The microphone could not be recorded: Sorry, there is no default audio device configured.");
    }
}

} // namespace
} // namespace platform
