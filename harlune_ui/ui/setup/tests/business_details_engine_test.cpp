/*
 * Drives the details page model through loading, saving and dictation against an engine and apps
 * manager that run on a temporary data folder. SetUp opens the engine and swaps in a recorder that
 * plays back a prepared WAV; makeApp creates an app from a template and openPage loads a page for
 * it. The tests run the page's tasks to their end with runTask, then compare the page's state, the
 * toasts and what a second page reads back. TearDown closes the engine before destroying it and
 * puts the shared support folder lookup back.
 */
#include "harlune_ui/ui/setup/business_details_model.h"

#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "harlune_model/apps/setup_answers.h"
#include "harlune_model/apps/templates/app_template.h"
#include "harlune_ui/state/apps_api.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/testing/hearing_engine.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The page over a real engine and apps manager in a data folder of the test's own, hearing voice notes with
// whisper.cpp's command-line stand-in (pocketsphinx) and the default hearing model's name.
class BusinessDetailsEngineTest : public ::testing::Test {
protected:
    // Builds the engine in a fixed order: the options need a valid folder, the database setting
    // needs an open engine, and the recorder is swapped in last.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The lookup is shared by the whole process, so its old value is kept before the options
        // are built and TearDown can restore it for later tests.
        previousSupportDir = Db::supportDir;
        std::optional<EngineTestModelOptions> options = testing::hearingEngineOptions(
            folder, platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)));
        // The options are optional, so a machine on which they cannot be built stops here instead
        // of dereferencing an empty value below.
        ASSERT_TRUE(options);
        engine = std::make_unique<EngineTestModel>(std::move(*options));
        ASSERT_NO_THROW(runTask(engine->open(), kEngineUp));
        Db& db = engine->engine().db();
        // Points the stock photo lookup at the local machine before an app is made, so the tests
        // do not depend on an outside picture host.
        db.setSetting(QStringLiteral("apps.stock_photo_host"), QStringLiteral("http://127.0.0.1:9"));
        auto wav = std::make_unique<platform::testing::WavSoundRecorder>();
        // The plain pointer is taken before the move, because afterwards the engine model owns the
        // recorder and the unique pointer here is empty.
        recorder = wav.get();
        engine->setSoundRecorder(std::move(wav));
    }
    // GoogleTest runs this even when an assertion stopped SetUp early, so the engine may still be
    // null.
    void TearDown() override {
        if (engine)
            runTask(engine->close(), kEngineUp);
        // Destroyed only after its close task has finished, and before the support folder lookup
        // changes back.
        engine.reset();
        Db::supportDir = previousSupportDir;
    }

    // Makes an app from the first template with a known name and phone number and with example
    // content asked for, and returns its id for openPage.
    qint64 makeApp() {
        SetupAnswers answers;
        answers.name = "Bella Pizza";
        answers.phone = "020 7946 0000";
        answers.examples = true;
        return runTask(engine->apps().createFromTemplate(appTemplates().front(), answers), kEngineUp);
    }
    // Gives the page its model and app id before running the load, which needs both. The check is
    // an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value; a failed load is reported and the page still comes back.
    std::unique_ptr<BusinessDetailsModel> openPage(qint64 id) {
        auto page = std::make_unique<BusinessDetailsModel>();
        page->setModel(engine.get());
        page->setAppId(id);
        runTask(page->loadTask(), kEngineUp);
        EXPECT_TRUE(page->loaded()) << page->error().toStdString();
        return page;
    }
    // The WAV is made in the test's own folder, so it goes away with the other data.
    QString spoken(const QString& words) { return testing::spokenWav(folder, words); }

    // Declared before the engine, so it is destroyed after it and the data folder outlives
    // whatever the engine still holds.
    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    std::unique_ptr<EngineTestModel> engine;
    // Not owned: it points into the engine model and is valid until TearDown resets that.
    platform::testing::WavSoundRecorder* recorder = nullptr;
};

// Saves a changed form through one page and reads it with another, so the second half checks what
// the engine stored and not the first page's own fields.
TEST_F(BusinessDetailsEngineTest, DetailsPutOnTheWebsiteAreWhatThePageReadsNextTime) {
    const qint64 id = makeApp();
    auto page = openPage(id);
    EXPECT_EQ(page->name()->text(), "Bella Pizza");
    EXPECT_EQ(page->phone()->text(), "020 7946 0000");
    // Remembered before the save, because the done lines are compared with it afterwards.
    const bool hadExamples = page->hasExamples();
    EXPECT_TRUE(hadExamples) << "the template starts with example data";
    EXPECT_EQ(page->replaceExamples(), hadExamples);

    // The trailing space is deliberate: the done line and the reloaded phone number are both
    // expected without it.
    page->phone()->setText("020 7946 1111 ");
    page->email()->setText("hello@bella.example");
    page->address()->setText("1 High Street, London");
    qobject_cast<TextController*>(page->socials().value("instagram").value<QObject*>())
        ->setText(" bellapizza ");
    // Stands in for the map dialog. It answers with a pin but no address, so the address typed
    // above must survive and be found again by the second page.
    page->setMapChooser([](QString, std::optional<MapPoint>) -> QCoro::Task<std::optional<PickedPlace>> {
        co_return PickedPlace{QString(), 51.5072, -0.1276};
    });
    runTask(page->mapTask());
    runTask(page->saveTask(), kEngineUp);
    // A failed save stops the test here with the page's own error sentence, since the done lines
    // below would mean nothing.
    ASSERT_FALSE(page->hasError()) << page->error().toStdString();
    ASSERT_TRUE(page->showingDone());
    const QStringList lines = page->doneLines();
    EXPECT_TRUE(lines.contains("• Your phone number: 020 7946 1111.")) << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("• Your email address: hello@bella.example."))
        << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains("• Your place on the map is set.")) << lines.join('|').toStdString();
    // Matches on the network's name alone, because the exact form in which the engine reports the
    // account is not fixed here.
    EXPECT_EQ(lines.filter("Instagram: ").size(), 1) << lines.join('|').toStdString();
    // Compares two truths: a line about removed examples must be there when the page had examples,
    // and must be absent when it had none.
    EXPECT_EQ(hadExamples, !lines.filter("• Took the example").isEmpty()) << lines.join('|').toStdString();

    auto again = openPage(id);
    EXPECT_EQ(again->phone()->text(), "020 7946 1111");
    EXPECT_EQ(again->email()->text(), "hello@bella.example");
    EXPECT_EQ(again->address()->text(), "1 High Street, London");
    ASSERT_TRUE(again->hasPin());
    // The coordinates are compared within a millionth of a degree, so a tiny rounding on the way
    // through storage does not fail the test.
    EXPECT_NEAR(*again->lat(), 51.5072, 1e-6);
    EXPECT_NEAR(*again->lng(), -0.1276, 1e-6);
    // Asks for the name to be contained, not equal, so the engine may store the account in a
    // longer form.
    EXPECT_TRUE(qobject_cast<TextController*>(again->socials().value("instagram").value<QObject*>())
                    ->text()
                    .contains("bellapizza"));
    EXPECT_EQ(again->mapLabel(), "Move the pin on the map");
}

// No app is made in this test's fresh data folder, so the id belongs to nothing and the load must
// end in an error, not in an empty form that looks loaded.
TEST_F(BusinessDetailsEngineTest, ALoadOfAnAppThatIsGoneShowsTheEnginesSentence) {
    auto page = std::make_unique<BusinessDetailsModel>();
    page->setModel(engine.get());
    page->setAppId(987654);
    runTask(page->loadTask(), kEngineUp);
    EXPECT_FALSE(page->loaded());
    EXPECT_TRUE(page->hasError());
    EXPECT_FALSE(page->error().isEmpty());
}

// Covers the whole way from recording to field: the first dictationTask call starts the recording,
// the second stops it, has the note heard and adds the words to the text already there.
TEST_F(BusinessDetailsEngineTest, ADictatedListIsHeardByTheEngineAndLandsInTheField) {
    const qint64 id = makeApp();
    auto page = openPage(id);
    // Set before the recording starts, so the recorder has the spoken sentence to put in the note.
    recorder->setSource(spoken(QStringLiteral("can you book a table for four")));
    page->listText()->setText("Pizza – £9");
    runTask(page->dictationTask("list"));
    ASSERT_TRUE(page->recording());
    // The path is read while recording, so the test can check at the end that this very file is
    // gone.
    const QString note = recorder->started().first();
    EXPECT_EQ(QFileInfo(note).absolutePath(), VoiceNoteFile::folder());
    runTask(page->dictationTask("list"), kEngineUp);
    EXPECT_TRUE(engine->toasts().isEmpty()) << engine->toasts().join('|').toStdString();
    const QString text = page->listText()->text();
    // The typed line must stay first and the heard words must start on a new line; the assertion
    // also makes the cut below valid.
    ASSERT_TRUE(text.startsWith("Pizza – £9\n")) << text.toStdString();
    const QString heard = text.mid(QStringLiteral("Pizza – £9\n").size()).toLower();
    // Looks for two words and not the whole sentence, because speech recognition may get the rest
    // slightly wrong.
    EXPECT_TRUE(heard.contains("book") && heard.contains("table")) << heard.toStdString();
    EXPECT_EQ(heard, heard.trimmed());
    EXPECT_FALSE(QFileInfo::exists(note));
    EXPECT_FALSE(page->recording());
}

// A recording without speech must leave the field as loaded and tell the user so, instead of
// adding an empty line or invented words.
TEST_F(BusinessDetailsEngineTest, SilenceIsNotWrittenDown) {
    const qint64 id = makeApp();
    auto page = openPage(id);
    const QString quiet = folder.filePath("quiet.wav");
    // Makes one and a half seconds of silence as 16 kHz, mono, 16-bit sound. The outer limit of 40
    // seconds is longer than the process's own 30, so a hanging command is reported by its result
    // first.
    const platform::CapturedRun made =
        runTask(platform::runAndCapture(testing::speechCommand("sox", {"-n", "-r", "16000", "-c", "1", "-b",
                                                                       "16", quiet, "trim", "0.0", "1.5"}),
                                        30s),
                40s);
    ASSERT_TRUE(made.exit.succeeded()) << made.standardError.constData();
    recorder->setSource(quiet);
    runTask(page->dictationTask("about"));
    runTask(page->dictationTask("about"), kEngineUp);
    EXPECT_EQ(page->about()->text(), page->details()->about);
    EXPECT_EQ(engine->toasts(),
              QStringList{"I didn’t catch that. Try again a little closer to the microphone."});
}

} // namespace
} // namespace harlune::ui
