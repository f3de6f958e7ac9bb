/*
 * Drives the talk page through a whole turn: one press of the microphone records, the next sends
 * the clip, the host turns it into text and has the model answer, and the spoken reply plays on
 * this device. The fixture's recorder takes its sound from a file the test chooses and can refuse
 * to start. Alongside the conversation, the tests follow the files on disk, because neither the
 * recorded voice nor the played reply may stay there.
 */
#include "harlune/ui/desktop/companion/remote_talk.h"

#include "harlune/ui/desktop/companion/tests/remote_fixture.h"
#include "harlune_ui/testing/hearing_engine.h"
#include "platform/process/run_and_capture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace harlune::desk {
namespace {

using namespace std::chrono_literals;
using testing::ModelAnswer;
using testing::ModelPeer;

// The same button starts and ends a recording, so startRecording and sendRecording have to be
// called in that order, in pairs. Calling either twice would do the other's work.
class RemoteTalkTest : public testing::RemoteFixture {
protected:
    void SetUp() override {
        RemoteFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(clips.isValid());
    }

    QString silentWav() { return harlune::ui::testing::silentWav(clips); }
    // Presses the microphone and waits until it records; the clip's folder.
    QString startRecording(RemoteTalkModel& talk) {
        talk._mic();
        // EXPECT is used throughout because ASSERT can't be used in a function that returns a
        // value. After a failure the helper therefore runs on and still returns the folder.
        EXPECT_TRUE(testing::waitUntil([&] { return talk.recording(); }, 10s)) << talk.note().toStdString();
        EXPECT_EQ(talk.statusLine(), QStringLiteral("Listening\u2026 tap to send"));
        const QString folder = talk.clipFolder();
        const QFileInfo info(folder);
        EXPECT_TRUE(info.isDir());
        EXPECT_TRUE(info.fileName().startsWith(QLatin1String("hl"))) << folder.toStdString();
        EXPECT_EQ(info.dir().path(), QDir::tempPath());
        // Only this user may enter it.
        EXPECT_EQ(info.permissions() &
                      (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
                  QFileDevice::Permissions());
        // value() gives a default string for an index out of range, so a recorder that never
        // started fails the comparison instead of crashing.
        EXPECT_EQ(recorder->started().value(recorder->started().size() - 1),
                  QDir(folder).filePath(QStringLiteral("mic.wav")));
        return folder;
    }
    // Ends the recording and waits until the main computer's answer, or the failure, shows.
    void sendRecording(RemoteTalkModel& talk) {
        talk._mic();
        // Both flags are needed: right after the press one of them alone could already be false
        // while the clip is still on its way.
        ASSERT_TRUE(testing::waitUntil([&] { return !talk.busy() && !talk.recording(); }, 60s));
    }

    QTemporaryDir clips;
};

TEST_F(RemoteTalkTest, AClipIsHeardAnsweredAndItsSpokenReplyPlays) {
    hostAi();
    hostHearing();
    ASSERT_FALSE(HasFatalFailure());
    // The answer depends on the request: without the earlier reply in it the model says "We open
    // at nine.", with it "Until ten.". The second answer can thus appear only if the history went
    // along.
    model.reply([](const Json& body) {
        return ModelAnswer::says({ModelPeer::mentions(body, QStringLiteral("We open at nine."))
                                      ? QStringLiteral("Until ten.")
                                      : QStringLiteral("We open at nine.")});
    });
    recorder->setSource(
        harlune::ui::testing::spokenWav(clips, QStringLiteral("hello what time do you open")));
    auto talk = openPage<RemoteTalkModel>();
    EXPECT_EQ(talk->statusLine(), "Tap to talk");

    const QString folder = startRecording(*talk);
    // Presses the button directly instead of through sendRecording, which would wait past the
    // state checked here.
    talk->_mic();
    EXPECT_TRUE(talk->busy());
    EXPECT_EQ(talk->note(), QStringLiteral("Understanding\u2026"));
    // The voice left the disk before the main computer answered.
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(testing::waitUntil([&] { return !talk->busy(); }, 60s));
    EXPECT_EQ(talk->note(), "") << talk->note().toStdString();
    EXPECT_EQ(talk->statusLine(), "Tap to talk");
    const QVariantList lines = talk->lines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toMap()["speaker"].toString(), "You");
    // The text comes out of speech recognition, so one word is checked, without regard to case,
    // rather than the whole sentence.
    EXPECT_TRUE(lines[0].toMap()["text"].toString().toLower().contains("hello"))
        << lines[0].toMap()["text"].toString().toStdString();
    EXPECT_EQ(lines[1].toMap()["speaker"].toString(), "Duz");
    EXPECT_EQ(lines[1].toMap()["text"].toString(), "We open at nine.");
    ASSERT_TRUE(talk->history().is_array());
    EXPECT_EQ(talk->history().back(), (Json{{"role", "assistant"}, {"content", "We open at nine."}}));

    // The spoken reply plays here from a file of its own, which goes once it has played.
    ASSERT_TRUE(testing::waitUntil([&] { return playerLines().size() >= 2; }, 30s));
    // The first player line holds words separated by spaces: "started" comes first and the played
    // file's path third. The wait above asks for two lines, so something has followed the start.
    const QStringList started = playerLines()[0].split(u' ');
    ASSERT_GE(started.size(), 3);
    EXPECT_EQ(started[0], "started");
    const QString played = started[2];
    EXPECT_TRUE(QFileInfo(played).fileName().startsWith(QLatin1String("hl_reply_"))) << played.toStdString();
    // The file goes some time after playing, so its removal is waited for.
    EXPECT_TRUE(testing::waitUntil([&] { return !QFileInfo::exists(played); }));

    // The next clip goes with the history the main computer returned.
    startRecording(*talk);
    sendRecording(*talk);
    ASSERT_EQ(talk->lines().size(), 4);
    EXPECT_EQ(talk->lines()[3].toMap()["text"].toString(), "Until ten.");

    // A clip with nothing to hear leaves the conversation as it was.
    const Json history = talk->history();
    recorder->setSource(silentWav());
    startRecording(*talk);
    sendRecording(*talk);
    EXPECT_EQ(talk->note(), QStringLiteral("I didn’t catch that."));
    EXPECT_EQ(talk->lines().size(), 4);
    EXPECT_EQ(talk->history(), history);
}

TEST_F(RemoteTalkTest, EveryFailureShowsAsTheNoteAndLeavesNoClip) {
    // One row per failure. The rows build on each other, since what prepare sets up on the host is
    // not undone: the AI comes with the fourth row and hearing with the fifth, so moving a row up
    // or down changes which failure it meets.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // "speech", "silence", "missing" (the recording is never written) or "refused" (the microphone).
        const char* source;
        QString note;
    };
    const Case cases[] = {
        {"the microphone refuses", [] {}, "refused", QStringLiteral("Allow microphone access in Settings.")},
        {"the recording is not written", [] {}, "missing",
         QStringLiteral("The recording could not be written.")},
        {"no AI on the computer", [] {}, "speech",
         QStringLiteral("The AI isn’t set up on the computer yet.")},
        {"no hearing model on the computer", [this] { hostAi(); }, "speech",
         QStringLiteral("The computer has no hearing model yet.")},
        {"nothing heard", [this] { hostHearing(); }, "silence", QStringLiteral("I didn’t catch that.")},
    };
    // Gives the model something to say, so a request sent by mistake would show up as lines on the
    // page.
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("Sorry?")}); });
    const QString speech = harlune::ui::testing::spokenWav(clips, QStringLiteral("good morning"));
    const QString silence = silentWav();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        ASSERT_FALSE(HasFatalFailure());
        // Held as std::string so that == compares the text; on the raw pointers it would compare
        // addresses.
        const std::string source = c.source;
        // nullopt lifts the refusal left by the row before.
        recorder->refuseWith(source == "refused" ? std::optional(QStringLiteral("Permission denied"))
                                                 : std::nullopt);
        // No file called none.wav is ever made in clips, which is how the recording ends up
        // unwritten.
        recorder->setSource(source == "silence"   ? silence
                            : source == "missing" ? clips.filePath(QStringLiteral("none.wav"))
                                                  : speech);
        // A new page per row, so the note and lines of the last failure can't pass for this one's.
        auto talk = openPage<RemoteTalkModel>();
        if (source == "refused") {
            // The recorder is shared by all rows, so the count is compared with its value before
            // the press. startRecording is no use here, as it expects the recording to begin.
            const qsizetype before = recorder->started().size();
            talk->_mic();
            ASSERT_TRUE(testing::waitUntil([&] { return !talk->note().isEmpty(); }));
            EXPECT_FALSE(talk->recording());
            EXPECT_EQ(talk->clipFolder(), "");
            EXPECT_EQ(recorder->started().size(), before);
        } else {
            const QString folder = startRecording(*talk);
            sendRecording(*talk);
            EXPECT_FALSE(QFileInfo::exists(folder)) << "the person's voice stayed on disk";
        }
        EXPECT_EQ(talk->note(), c.note);
        // A failure's note takes the place of "Tap to talk" in the status line.
        EXPECT_EQ(talk->statusLine(), c.note);
        EXPECT_TRUE(talk->lines().isEmpty());
        EXPECT_FALSE(talk->busy());
    }
    EXPECT_TRUE(model.chats().empty()) << "nothing was heard, so nothing was asked";
}

TEST_F(RemoteTalkTest, LeavingThePageWhileRecordingDropsTheClip) {
    recorder->setSource(harlune::ui::testing::spokenWav(clips, QStringLiteral("never sent")));
    auto talk = openPage<RemoteTalkModel>();
    const QString folder = startRecording(*talk);
    ASSERT_TRUE(recorder->recording());
    // Destroys the page model in mid-recording. The folder's path was taken beforehand, as the
    // model can't be asked for it afterwards.
    talk.reset();
    ASSERT_TRUE(testing::waitUntil([&] { return !QFileInfo::exists(folder); }));
    EXPECT_FALSE(recorder->recording());
    // One stop exactly: the recording was ended, and not ended a second time during the teardown.
    EXPECT_EQ(recorder->stops(), 1);
    EXPECT_TRUE(model.chats().empty());
}

} // namespace
} // namespace harlune::desk
