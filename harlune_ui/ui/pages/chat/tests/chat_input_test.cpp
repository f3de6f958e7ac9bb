/*
 * Tests the chat's input box without a window: attaching pictures, deciding when something can be
 * sent, and recording a voice message. The fixture connects the box to a fake app model that
 * collects toasts, a file picker that returns prepared paths, and a recorder that works from a
 * prepared file. Tests start the box's tasks and run them to the end, then compare the box's state
 * with the toasts and with what the picker and recorder were asked. voiceTask() works as a switch:
 * the first run starts recording, the next one stops it and writes the words out.
 */
#include "harlune_ui/ui/pages/chat/chat_input.h"

#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/pages/chat/tests/chat_input_fixture.h"
#include "platform/testing/run_task.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::FakeAppModel;
using testing::ListedFilePicker;
using testing::PictureFiles;

// Taken from the class itself, so the boundary cases below follow the limit if it changes; only
// the toast's "6 MB" is spelled out.
constexpr qsizetype kMost = ChatInput::maxPictureBytes;

// `input` is declared last and therefore destroyed first, while the model it points to still
// exists.
class ChatInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The model takes ownership of the recorder, so a bare pointer is kept beforehand to steer
        // and question it later. The file maker for pictures serves here just to put a file of a
        // known size on disk.
        auto wav = std::make_unique<platform::testing::WavSoundRecorder>(sound.make("heard.wav", 44));
        recorder = wav.get();
        model.recorder = std::move(wav);
        input.setModel(&model);
        input.setPicker(picker);
    }
    // Loads the picker with the next answer and runs the attach task to its end, so the pictures
    // are in place when this returns.
    void attach(QStringList paths) {
        picker->next = std::move(paths);
        runTask(input.attachTask());
    }

    FakeAppModel model;
    std::shared_ptr<ListedFilePicker> picker = std::make_shared<ListedFilePicker>();
    PictureFiles files;
    PictureFiles sound;
    platform::testing::WavSoundRecorder* recorder = nullptr;
    ChatInput input;
};

// Exactly the limit is kept and one byte more is not. In the mixed case the middle file is dropped
// and the two around it stay, with a single toast. An empty file counts as a picture and is kept.
TEST_F(ChatInputTest, PicturesUpToTheSizeLimitAreKeptLargerOnesLeftOutWithAToast) {
    struct Case {
        std::vector<qsizetype> sizes;
        int kept;
        bool toast;
    } const cases[] = {
        {{kMost}, 1, false},
        {{kMost + 1}, 0, true},
        {{10, kMost + 1, 20}, 2, true},
        {{0}, 1, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own box, so earlier pictures do not use up the places of later ones.
        // The model is shared between the cases, which is why its toasts are cleared.
        ChatInput box;
        box.setModel(&model);
        box.setPicker(picker);
        model.toasts.clear();
        QStringList paths;
        for (qsizetype size : c.sizes)
            paths << files.make(QStringLiteral("p%1.png").arg(paths.size()), size);
        picker->next = paths;
        runTask(box.attachTask());
        EXPECT_EQ(box.pictures().size(), c.kept) << c.sizes.size();
        EXPECT_EQ(model.toasts,
                  c.toast ? QStringList{QStringLiteral("A picture over 6 MB was left out.")} : QStringList{});
    }
}

TEST_F(ChatInputTest, AtMostThreePicturesAndTheFourthIsRefusedBeforeTheChooserOpens) {
    attach({files.make("a.png", 10), files.make("b.png", 11)});
    ASSERT_EQ(input.pictures().size(), 2);
    EXPECT_TRUE(picker->lastMany);
    // Two attached: the chooser gives three, only the first is read.
    attach({files.make("c.png", 12), files.make("d.png", 13), files.make("e.png", 14)});
    ASSERT_EQ(input.pictures().size(), 3);
    EXPECT_EQ(input.pictures().at(2).name, QStringLiteral("c.png"));
    const int asked = picker->asked;
    attach({files.make("f.png", 15)});
    EXPECT_EQ(picker->asked, asked);
    EXPECT_EQ(input.pictures().size(), 3);
    // One toast in total: the refused fourth picture is announced, while d.png and e.png were
    // dropped earlier without a word.
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral("Up to 3 pictures in one message.")});
}

// Keys follow the position, not the picture: after the removal at index 1, c.png moves from
// "remove-picture-2" to "remove-picture-1". Index 7 does not exist and is ignored. Taking the
// pictures also empties the box, so nothing is left to send.
TEST_F(ChatInputTest, ThumbnailsAreRemovedByIndexAndTakenWithTheQuestion) {
    attach({files.make("a.png", 10), files.make("b.png", 11), files.make("c.png", 12)});
    QVariantList shown = input.pictureList();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.at(2).toMap().value("key").toString(), QStringLiteral("remove-picture-2"));
    EXPECT_TRUE(
        shown.at(0).toMap().value("source").toString().startsWith(QStringLiteral("data:image;base64,")));
    input.removePicture(1);
    input.removePicture(7);
    ASSERT_EQ(input.pictures().size(), 2);
    EXPECT_EQ(input.pictures().at(1).name, QStringLiteral("c.png"));
    EXPECT_EQ(input.pictureList().at(1).toMap().value("key").toString(), QStringLiteral("remove-picture-1"));
    const QList<PickedPhoto> taken = input.takePictures();
    EXPECT_EQ(taken.size(), 2);
    EXPECT_TRUE(input.pictures().isEmpty());
    EXPECT_FALSE(input.canSend());
}

// The task itself checks for busy, not just the button's state: even when it is run directly, the
// picker is never asked.
TEST_F(ChatInputTest, NoPicturesWhileAnAnswerIsWritten) {
    input.setBusy(true);
    EXPECT_FALSE(input.attachEnabled());
    attach({files.make("a.png", 10)});
    EXPECT_EQ(picker->asked, 0);
    EXPECT_TRUE(input.pictures().isEmpty());
}

// Text made of spaces and line breaks counts as empty, and a picture alone is enough. During a
// recording canSend() stays true and only showSend() turns false, so the two must not be used for
// one another.
TEST_F(ChatInputTest, TheSendButtonShowsForTextOrPicturesButNeverWhileRecording) {
    EXPECT_FALSE(input.showSend());
    input.setText(QStringLiteral("  \n "));
    EXPECT_FALSE(input.showSend());
    input.setText(QStringLiteral(" hi "));
    EXPECT_TRUE(input.showSend());
    input.setText(QString());
    attach({files.make("a.png", 10)});
    EXPECT_TRUE(input.showSend());
    input.setText(QStringLiteral("look"));
    runTask(input.voiceTask());
    ASSERT_TRUE(input.recording());
    EXPECT_TRUE(input.canSend());
    EXPECT_FALSE(input.showSend());
}

// The result tells whether the key was used up. Enter on an empty box returns true without
// sending, so no blank line is typed; Shift+Enter returns false, which leaves the key to the text
// field.
TEST_F(ChatInputTest, EnterSendsShiftEnterTypesALineAndNothingIsSentEmpty) {
    QSignalSpy sends(&input, &ChatInput::sendRequested);
    EXPECT_TRUE(input.enterPressed(false));
    EXPECT_EQ(sends.count(), 0);
    input.setText(QStringLiteral("Hello"));
    EXPECT_FALSE(input.enterPressed(true));
    EXPECT_EQ(sends.count(), 0);
    EXPECT_TRUE(input.enterPressed(false));
    EXPECT_EQ(sends.count(), 1);
    // Sending does not clear the text here, so a direct send() still finds "Hello" and signals a
    // second time.
    input.send();
    EXPECT_EQ(sends.count(), 2);
}

// Follows the hint through one voice message: the normal text, then listening, then writing out,
// and back to the normal text.
TEST_F(ChatInputTest, TheHintFollowsTheVoiceMessage) {
    EXPECT_EQ(input.hint(), QStringLiteral("Message Duz"));
    runTask(input.voiceTask());
    EXPECT_EQ(input.hint(), QStringLiteral("Listening… tap the red button to send"));
    ASSERT_EQ(recorder->started().size(), 1);
    const QString file = QFileInfo(recorder->started().at(0)).fileName();
    EXPECT_TRUE(file.startsWith(QStringLiteral("hl_note_"))) << file.toStdString();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".wav")));
    bool sawWritingOut = false;
    // The writing-out state has already passed when runTask() returns, so it can only be caught by
    // reading the hint at each change signal.
    QObject::connect(&input, &ChatInput::changed, [&] {
        sawWritingOut = sawWritingOut || input.hint() == QStringLiteral("Writing out your voice message…");
    });
    runTask(input.voiceTask());
    EXPECT_TRUE(sawWritingOut);
    EXPECT_FALSE(input.transcribing());
    EXPECT_EQ(input.hint(), QStringLiteral("Message Duz"));
}

// The first run starts the recording and the second stops it. No words come back, so voiceWords
// stays silent, the text stays empty, and the person gets a toast.
TEST_F(ChatInputTest, NothingHeardSendsNothingAndSaysSo) {
    QSignalSpy words(&input, &ChatInput::voiceWords);
    runTask(input.voiceTask());
    runTask(input.voiceTask());
    EXPECT_EQ(recorder->stops(), 1);
    EXPECT_EQ(words.count(), 0);
    EXPECT_EQ(input.text(), QString());
    EXPECT_EQ(model.toasts, QStringList{QStringLiteral(
                                "I didn’t catch that. Try again a little closer to the microphone.")});
    // The note is gone once written out.
    EXPECT_FALSE(QFileInfo::exists(recorder->started().at(0)));
}

// A refusal leaves the box idle, tells the person where to allow access, and leaves no note file
// in the folder.
TEST_F(ChatInputTest, ARefusedMicrophoneRecordsNothing) {
    recorder->refuseWith(QStringLiteral("no access"));
    runTask(input.voiceTask());
    EXPECT_FALSE(input.recording());
    EXPECT_EQ(model.toasts,
              QStringList{QStringLiteral(
                  "Microphone access was refused. Allow it in System Settings → Privacy → Microphone.")});
    EXPECT_TRUE(
        QDir(VoiceNoteFile::folder()).entryList({QStringLiteral("hl_note_*")}, QDir::Files).isEmpty());
}

// Being busy is not an error: unlike a refused microphone, it gives no toast, and the recorder is
// not even started.
TEST_F(ChatInputTest, TheMicrophoneDoesNothingWhileAnAnswerIsWritten) {
    input.setBusy(true);
    runTask(input.voiceTask());
    EXPECT_FALSE(input.recording());
    EXPECT_TRUE(recorder->started().isEmpty());
    EXPECT_TRUE(model.toasts.isEmpty());
}

TEST_F(ChatInputTest, AFailedRecordingIsToldWithItsOwnSentence) {
    runTask(input.voiceTask());
    // The source is swapped after recording has begun, so the start succeeds and the failure comes
    // at the stop. Both state flags must still fall back to false, or the box would stay locked.
    recorder->setSource(QStringLiteral("/nonexistent/heard.wav"));
    runTask(input.voiceTask());
    EXPECT_FALSE(input.recording());
    EXPECT_FALSE(input.transcribing());
    ASSERT_EQ(model.toasts.size(), 1);
    // Just the difference is fixed: a broken recording must not be reported as silence. The exact
    // sentence is left open.
    EXPECT_NE(model.toasts.at(0),
              QStringLiteral("I didn’t catch that. Try again a little closer to the microphone."));
}

} // namespace
} // namespace harlune::ui
