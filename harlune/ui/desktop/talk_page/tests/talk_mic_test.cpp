#include "harlune/ui/desktop/talk_page/talk_page_model.h"

#include "harlune/ui/desktop/talk_page/tests/talk_fixture.h"
#include "harlune_core/services/speech/speech.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_ui/testing/hearing_engine.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/testing/checkout_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using testing::ModelAnswer;
using testing::ModelPeer;

// The result is "en" when either the agent's language or the model calls for it, and "auto"
// otherwise. A Persian agent with ggml-base.en.bin still gives "en", since that model hears
// nothing else, while the same agent with ggml-small.bin gives "auto". The agent's language is
// matched by exact case: "english" with ggml-small.bin falls through to "auto".
TEST(TalkHearingLanguage, EnglishAgentsAndEnglishOnlyModelsHearEnglish) {
    struct Case {
        // Empty means that there is no agent, which leaves the choice to the model's name alone.
        std::optional<QString> agent;
        QString model;
        QString language;
    };
    const Case cases[] = {
        {QStringLiteral("English"), QStringLiteral("ggml-small.bin"), QStringLiteral("en")},
        {QStringLiteral("Persian"), QStringLiteral("ggml-base.en.bin"), QStringLiteral("en")},
        {std::nullopt, QStringLiteral("ggml-base.en.bin"), QStringLiteral("en")},
        {std::nullopt, QStringLiteral("base.en"), QStringLiteral("en")},
        {QStringLiteral("Persian"), QStringLiteral("ggml-small.bin"), QStringLiteral("auto")},
        {std::nullopt, QStringLiteral("ggml-large-v3.bin"), QStringLiteral("auto")},
        {QStringLiteral("english"), QStringLiteral("ggml-small.bin"), QStringLiteral("auto")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(talkHearingLanguage(c.agent, c.model), c.language)
            << c.agent.value_or(QStringLiteral("none")).toStdString() << " / " << c.model.toStdString();
}

// A recorded turn: the test microphone gives a prepared clip, the whisper.cpp stand-in hears it.
class TalkMicTest : public testing::TalkFixture {
protected:
    void SetUp() override {
        TalkFixture::SetUp();
        ASSERT_TRUE(clips.isValid());
    }
    // The variables belong to the whole process, so a fault or delay left set would reach the
    // tests that run after this one. They are cleared only once the page is gone.
    void TearDown() override {
        TalkFixture::TearDown();
        qunsetenv("WHISPER_STANDIN_FAULT");
        qunsetenv("WHISPER_STANDIN_DELAY_MS");
    }

    // The link's name is the one the failure test looks for in binDir() and removes again to play
    // a computer without the tool.
    void withWhisper() {
        linkTool(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                 QStringLiteral("whisper-cli"));
    }
    // The default hearing model, as a file with whisper.cpp's magic number.
    void placeHearingModel() {
        // The folder comes from the running engine, so this can be called only after startTalk().
        const QString folder = QDir(engine().speech().modelsDir()).filePath(QStringLiteral("stt"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + u'/' + Downloads::kDefaultSttModel);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("lmgg") + QByteArray(60, '\0'));
    }
    QString silentWav() { return harlune::ui::testing::silentWav(clips); }

    // Presses the microphone and waits until it listens.
    QString startListening() {
        // Expectations rather than assertions are used in this helper because GoogleTest's fatal
        // assertions need a function that returns void. A failure here therefore doesn't stop the
        // calling test.
        page->toggleMic();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->listening(); }, 10'000))
            << toasts.join(u'|').toStdString();
        EXPECT_EQ(page->statusLine(), QStringLiteral("Listening\u2026 tap to send"));
        EXPECT_EQ(page->micLabel(), QStringLiteral("Stop talking"));
        const QString clip = page->clip();
        // A folder of the temporary one that only this user may enter.
        const QFileInfo folder(QFileInfo(clip).dir().path());
        EXPECT_EQ(folder.dir().path(), QDir::tempPath());
        // Masking with the group and other bits leaves zero only if none of the six is set; the
        // owner's own bits are not checked.
        EXPECT_EQ(folder.permissions() &
                      (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                       QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup),
                  QFileDevice::Permissions());
        // The test clock moves only when told to, so the time read here is still the one the page
        // used for the name.
        EXPECT_EQ(QFileInfo(clip).fileName(),
                  QStringLiteral("hl_mic_") + QString::number(clock.nowMs()) + QStringLiteral(".wav"));
        // Callers must keep this path: the page's clip() is empty again once the turn is over, and
        // the later checks that the file is gone need the name.
        return clip;
    }
    // The status line is part of the test because a page that has stopped listening may still be
    // transcribing, and then shows "Understanding…" instead.
    bool heardAndIdle() {
        return !page->listening() && page->clip().isEmpty() && page->statusLine() == "Tap to talk";
    }

    // Holds the prepared source clips. The page's own recording goes to a different folder, the
    // one startListening() checks.
    QTemporaryDir clips;
};

TEST_F(TalkMicTest, ARecordedEnglishTurnIsHeardSentAndItsClipRemoved) {
    withWhisper();
    startTalk();
    placeHearingModel();
    addAgent(QStringLiteral("Mira"));
    recorder->setSource(harlune::ui::testing::spokenWav(clips, QStringLiteral("hello how are you")));
    model.reply([](const Json&) { return ModelAnswer::says({QStringLiteral("Very well, thanks.")}); });
    // With spoken replies off, the turn ends without a clip being played, so nothing but the
    // recording is at work.
    openPage().setSpeakReplies(false);

    const QString clip = startListening();
    page->toggleMic();
    // Three turns are the opening one, the heard question and the reply. The count alone isn't
    // enough, as the reply's turn can exist while its text is still arriving.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->turnList().count() == 3 && !page->busy(); }, 60'000))
        << toasts.join(u'|').toStdString();
    const QString heard = page->turnList().at(1).text.toLower();
    EXPECT_EQ(page->turnList().at(1).who, QStringLiteral("you"));
    // Recognition of synthetic speech varies in its small words; the greeting always comes through.
    EXPECT_TRUE(heard.contains(QStringLiteral("hello"))) << heard.toStdString();
    // What the model received must be what the page shows as the owner's words. Both sides are
    // lower-cased because `heard` already was.
    EXPECT_EQ(ModelPeer::lastUser(model.chats().front()).toLower(), heard);
    EXPECT_EQ(lastTurn().text, QStringLiteral("Very well, thanks."));
    EXPECT_FALSE(QFileInfo::exists(clip)) << "the owner's voice stayed on disk";
    EXPECT_TRUE(heardAndIdle());
}

TEST_F(TalkMicTest, EveryWayARecordingFailsSaysWhyAndLeavesNoClip) {
    struct Case {
        const char* name;
        bool whisper;
        bool hearingModel;
        // Where the microphone's clip comes from: "speech", "silence", "missing" (the stop fails) or
        // "refused" (the start fails).
        const char* source;
        const char* fault;
        QString toast;
    };
    // The toast column is matched as a beginning, so "Could not transcribe: " accepts whatever
    // reason follows it.
    const Case cases[] = {
        {"no whisper.cpp", false, true, "speech", "",
         QStringLiteral("Hearing needs whisper.cpp. You can still type below.")},
        {"the microphone refuses", true, true, "refused", "", QStringLiteral("The microphone is busy.")},
        {"no hearing model", true, false, "speech", "",
         QStringLiteral("Download a hearing model first (Voice & hearing).")},
        {"nothing understood", true, true, "silence", "",
         QStringLiteral("I didn\u2019t catch that. Try again a little closer to the microphone.")},
        {"the transcription fails", true, true, "speech", "exit-at-start",
         QStringLiteral("Could not transcribe: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        // The tool folder outlasts each case, so the link is made only when it isn't there yet.
        if (c.whisper && !QFileInfo::exists(binDir() + QStringLiteral("/whisper-cli")))
            withWhisper();
        if (!c.whisper)
            QFile::remove(binDir() + QStringLiteral("/whisper-cli"));
        startTalk();
        // The data folder stays across the cases: the model file is put there or taken away.
        if (c.hearingModel)
            placeHearingModel();
        else
            QFile::remove(QDir(engine().speech().modelsDir()).filePath(QStringLiteral("stt/")) +
                          Downloads::kDefaultSttModel);
        // Only "silence" changes the sound. A "refused" case gets spoken audio too, but the start
        // fails before it matters.
        const QString source = std::string(c.source) == "silence"
                                   ? silentWav()
                                   : harlune::ui::testing::spokenWav(clips, "good morning");
        recorder->setSource(source);
        if (std::string(c.source) == "refused")
            recorder->refuseWith(QStringLiteral("The microphone is busy."));
        // Set for each case, so the empty value also clears a fault left by the case before.
        qputenv("WHISPER_STANDIN_FAULT", c.fault);
        openPage().setSpeakReplies(false);

        // These two failures come at the first press, before the page listens, so startListening()
        // would fail its own checks. A missing hearing model goes through the other branch: it is
        // reported only after a recording was made.
        if (!c.whisper || std::string(c.source) == "refused") {
            page->toggleMic();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty(); }, 10'000));
            EXPECT_FALSE(page->listening());
        } else {
            const QString clip = startListening();
            page->toggleMic();
            // Waiting for the toast and the idle state together keeps the check of the file from
            // running while the page is still finishing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts.isEmpty() && heardAndIdle(); }, 30'000));
            EXPECT_FALSE(QFileInfo::exists(clip)) << "the owner's voice stayed on disk";
        }
        // Each start of the state in this test hears the toasts once more.
        toasts.removeDuplicates();
        ASSERT_EQ(toasts.size(), 1) << toasts.join(u'|').toStdString();
        EXPECT_TRUE(toasts.front().startsWith(c.toast)) << toasts.front().toStdString();
        // The one turn left is the page's opening one.
        EXPECT_EQ(page->turnList().count(), 1) << "nothing was sent";
        // Searches by name because the cases that fail at the first press never gave the test a
        // clip path.
        EXPECT_TRUE(QDir(harlune::ui::VoiceNoteFile::folder())
                        .entryList({QStringLiteral("hl_mic_%1.wav").arg(clock.nowMs())})
                        .isEmpty());
        // The page works on the state object, so it has to go first.
        page.reset();
        state.reset();
        // Gives the next case's clip a different name, so a file from this case couldn't be taken
        // for it.
        clock.advance(std::chrono::seconds(1));
    }
}

TEST_F(TalkMicTest, ARecordingThatCannotBeWrittenSaysSoAndSendsNothing) {
    withWhisper();
    startTalk();
    placeHearingModel();
    // The source doesn't exist, so the recording starts normally and fails only when it is
    // stopped.
    recorder->setSource(clips.filePath(QStringLiteral("no-such.wav")));
    openPage();
    const QString clip = startListening();
    page->toggleMic();
    ASSERT_TRUE(QTest::qWaitFor([&] { return heardAndIdle(); }, 10'000));
    EXPECT_TRUE(toasted(QStringLiteral("The recording could not be written.")));
    EXPECT_EQ(recorder->stops(), 1);
    EXPECT_FALSE(QFileInfo::exists(clip));
    EXPECT_EQ(page->turnList().count(), 1);
}

TEST_F(TalkMicTest, LeavingThePageRemovesTheClipWhileRecordingOrBeingHeard) {
    withWhisper();
    startTalk();
    placeHearingModel();
    recorder->setSource(harlune::ui::testing::spokenWav(clips, QStringLiteral("good morning")));

    // While recording: the recording ends and its file goes.
    openPage();
    const QString recording = startListening();
    // Destroying the page is the only signal given here; the microphone isn't pressed a second
    // time. The recorder belongs to the state and can still be asked afterwards.
    page.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->stops() == 1 && !recorder->recording(); }, 10'000))
        << "the microphone was left on";
    EXPECT_FALSE(QFileInfo::exists(recording));

    // While being heard: the slow transcription ends with the page, and leaves nothing behind.
    clock.advance(std::chrono::seconds(1));
    qputenv("WHISPER_STANDIN_FAULT", "slow");
    // The delay of 1.5 s keeps the transcription running long enough for the page to be destroyed
    // in the middle of it.
    qputenv("WHISPER_STANDIN_DELAY_MS", "1500");
    openPage();
    const QString heard = startListening();
    page->toggleMic();
    // The stop count runs on from the first half, so 2 means this recording has ended. The clip
    // must still exist here, or the check after the page is gone would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->stops() == 2 && QFileInfo::exists(heard); }, 10'000));
    EXPECT_EQ(page->statusLine(), QStringLiteral("Understanding\u2026"));
    page.reset();
    // Checked with no wait in between: the file must be gone by the time the page's destructor
    // returns.
    EXPECT_FALSE(QFileInfo::exists(heard));
}

} // namespace
} // namespace harlune::desk
