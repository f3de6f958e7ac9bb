/*
 * Drives ModifyPageModel through loading, typed, spoken and photo requests, publishing and
 * discarding, at two depths. The first fixture runs a real engine on a temporary data folder with
 * scripted model answers, and checks what ends up in the draft and in the live app. The second
 * puts a recording fake behind the page, so calls can be counted, made to fail or held halfway.
 * Tests await the page's Now steps when they need the finished result, and call the plain methods
 * when they need to look at the page while a step is under way.
 */
#include "harlune_ui/ui/modify/modify_page_model.h"

#include "harlune_apps/testing/quiet_bench_options.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/downloads.h"
#include "harlune_engine/testing/model_peer.h"
#include "harlune_ui/state/testing/engine_test_model.h"
#include "harlune_ui/state/testing/fake_app_model.h"
#include "harlune_ui/ui/modify/modify_words.h"
#include "harlune_ui/ui/modify/tests/fake_modify_apps.h"
#include "harlune_ui/ui/shared/voice_note_file.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"
#include "platform/testing/wav_sound_recorder.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

namespace harlune::ui {
namespace {

using platform::testing::runTask;
using testing::EngineTestModel;
using testing::EngineTestModelOptions;
using testing::FakeAppModel;
using testing::FakeModifyApps;
using testing::kEngineUp;
namespace w = modify_words;

using namespace std::chrono_literals;

// The id must equal the one given to setAppId. The name is what the page's title is built from.
BuiltApp appNamed(qint64 id, const QString& name) {
    BuiltApp app;
    app.row = Json{{"id", id}, {"name", name.toStdString()}, {"port", 1}};
    return app;
}

// ---- Over a real engine ----

platform::ProcessCommand modifySoundTool(const char* program, QStringList arguments) {
    platform::ProcessCommand run;
    run.program = QString::fromLatin1(program);
    run.arguments = std::move(arguments);
    return run;
}

// The menu table starts with two fields, name and price. The live-app checks count them: 2 while a
// change is only in the draft, 3 once the photo field is published.
const char* const bakerySpec = R"({"name": "Rosa", "summary": "A bakery",
    "core": {"template": "own", "pages": [], "tables": {"menu": ["name", "price"]}, "blocks": {}},
    "tables": [{"id": "menu", "title": "Menu", "access": ["read"], "fields": [
        {"id": "name", "label": "Name", "type": "text"}, {"id": "price", "label": "Price", "type": "money"}]}],
    "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "text", "text": "Welcome"}]}]})";

// A bakery app on a real engine, with its own data folder, speech tool folder and model peer. Only
// the model's answers and the microphone's input are scripted; drafts, publishing and hearing run
// through the engine.
class ModifyOnEngine : public ::testing::Test {
protected:
    // The order matters: the data folder is redirected before the database opens, the model's
    // address and the speech files are in place before the engine starts, and the app's row goes
    // in through the running engine's own database.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The folder function is static and so shared by the whole test process; it is kept here
        // for TearDown to put back.
        previousSupportDir = Db::supportDir;
        const QString data = folder.filePath(QStringLiteral("data"));
        // Captures the path by value, since the function is called long after this local has gone.
        Db::supportDir = [data] { return data; };
        {
            // The inner block closes this database before the engine opens the same folder.
            const std::unique_ptr<Db> db = Db::open();
            harlune::testing::useModelAt(*db, peer.url());
        }
        // A change asks twice: which part to change, then the part's new fields.
        peer.reply([this](const Json&) {
            // Counts from 0, so even requests get the choice of the menu table and odd ones its
            // fields. One change takes exactly two; a single extra request would swap the answers
            // for every later one.
            const int n = asked++;
            if (n % 2 == 0)
                return harlune::testing::ModelAnswer::says({R"({"kind": "table", "target": "menu"})"});
            // The answer is the table's complete field list, not just the addition: name and price
            // are repeated and photo is new, which makes the 3 fields expected after publishing.
            return harlune::testing::ModelAnswer::says(
                {R"({"fields": [{"id": "name", "label": "Name", "type": "text"}, )",
                 R"({"id": "price", "label": "Price", "type": "money"}, )",
                 R"({"id": "photo", "label": "Photo", "type": "image"}]})"});
        });
        // Voice notes are heard by whisper.cpp's command-line stand-in (pocketsphinx) under the default
        // hearing model's name.
        ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("bin"))));
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/models/stt")));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(WHISPER_CLI_STANDIN_PATH)),
                                folder.filePath(QStringLiteral("bin/whisper-cli"))));
        QFile hearingModel(data + QStringLiteral("/models/stt/") + Downloads::kDefaultSttModel);
        ASSERT_TRUE(hearingModel.open(QIODevice::WriteOnly));
        hearingModel.write(QByteArray("lmgg") + QByteArray(60, '\0'));
        // Closed before the engine starts, so the bytes are on disk when it looks for the model.
        hearingModel.close();
        BenchEngineOptions bench = harlune::testing::quietBenchOptions();
        // With the search path emptied, a whisper-cli installed on the machine can't be picked up;
        // only the one linked into the bin folder is found.
        bench.engine.speechTools.locations.searchPath.clear();
        bench.engine.speechTools.locations.folders = {folder.filePath(QStringLiteral("bin"))};

        EngineTestModelOptions options;
        options.dataDir = data;
        options.bench = std::move(bench);
        model = std::make_unique<EngineTestModel>(std::move(options));
        // Starting a real engine is slow, so it gets its own time limit. The assertion ends the
        // set-up here when opening throws.
        ASSERT_NO_THROW(runTask(model->open(), kEngineUp));
        auto wav = std::make_unique<platform::testing::WavSoundRecorder>();
        // Taken before the move below: the model owns the recorder from then on, and this plain
        // pointer is good only while the model keeps it.
        microphone = wav.get();
        model->setSoundRecorder(std::move(wav));
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Written straight into the table, so no website has to be built by the engine first. The
        // returned id is what the tests open.
        id = model->appsManager().db().insert(QStringLiteral("apps"),
                                              DbRow{{QStringLiteral("name"), QStringLiteral("Rosa")},
                                                    {QStringLiteral("request"), QStringLiteral("test")},
                                                    {QStringLiteral("spec"), QString::fromUtf8(bakerySpec)},
                                                    {QStringLiteral("port"), 1},
                                                    {QStringLiteral("pin"), QStringLiteral("012345")},
                                                    {QStringLiteral("status"), QStringLiteral("stopped")},
                                                    {QStringLiteral("created_at"), now},
                                                    {QStringLiteral("updated_at"), now}});
    }
    // Takes things down from the user to the used: the page first, then the engine it talks to,
    // and last the folder function that the engine's database relies on.
    void TearDown() override {
        page.reset();
        // TearDown also runs when SetUp stopped at a failed assertion, and there may be no model
        // by then.
        if (model)
            runTask(model->close(), kEngineUp);
        model.reset();
        Db::supportDir = previousSupportDir;
    }

    // Awaits load() itself instead of calling start(), so the app, the draft and any error are
    // settled when this returns.
    void openPage(qint64 appId) {
        page = std::make_unique<ModifyPageModel>();
        page->setModel(model.get());
        page->setAppId(appId);
        runTask(page->load(), kEngineUp);
    }
    // What the microphone records: a sox program's output as 16-bit PCM at 16 kHz, mono.
    QString recorded(const QString& name, QStringList soxInput, const QStringList& effects = {}) {
        const QString note = folder.filePath(name + QStringLiteral(".wav"));
        // Options placed just before the output file describe the output, and sox takes its
        // effects after that file, so the order of this list must stay.
        soxInput << QStringLiteral("-r") << QStringLiteral("16000") << QStringLiteral("-c")
                 << QStringLiteral("1") << QStringLiteral("-b") << QStringLiteral("16") << note << effects;
        // The outer wait is 10 seconds longer than the command's own limit, so a stuck program
        // ends through its own limit first.
        const platform::CapturedRun convert =
            runTask(platform::runAndCapture(modifySoundTool("sox", soxInput), 30s), 40s);
        // An EXPECT, because a fatal assertion can't be used in a function that returns a value.
        // After a failure the path is still returned, though the file may be missing.
        EXPECT_TRUE(convert.exit.succeeded()) << convert.standardError.constData();
        return note;
    }
    // Speech in English by espeak-ng.
    QString spoken(const QString& words) {
        // The speech goes to an intermediate file first, then recorded() converts it to the rate
        // and single channel used for microphone notes. The name is fixed, so a second call
        // overwrites it.
        const QString raw = folder.filePath(QStringLiteral("raw.wav"));
        const platform::CapturedRun speak =
            runTask(platform::runAndCapture(
                        modifySoundTool("espeak-ng", {QStringLiteral("-v"), QStringLiteral("en-us"),
                                                      QStringLiteral("-w"), raw, words}),
                        30s),
                    40s);
        EXPECT_TRUE(speak.exit.succeeded()) << speak.standardError.constData();
        return recorded(QStringLiteral("spoken"), {raw});
    }
    // Reads the published app and not the draft, which is how the tests tell the two apart. A
    // missing menu table counts as 0; the app itself must exist.
    std::size_t liveMenuFields() {
        const std::optional<BuiltApp> app = runTask(model->apps().app(id));
        const AppSpec spec = app->spec();
        return spec.table("menu") ? spec.table("menu")->fields.size() : 0;
    }

    QTemporaryDir folder;
    std::function<QString()> previousSupportDir;
    harlune::testing::ModelPeer peer;
    // Atomic, so the peer's handler can count while the test reads, whichever thread the handler
    // runs on.
    std::atomic<int> asked{0};
    std::unique_ptr<EngineTestModel> model;
    platform::testing::WavSoundRecorder* microphone = nullptr;
    std::unique_ptr<ModifyPageModel> page;
    qint64 id = 0;
};

// Follows one change all the way: an untouched draft, a request, a draft at rev 1 with the live
// app unchanged, then publishing.
TEST_F(ModifyOnEngine, AChangeGoesToTheDraftAndPublishingMakesItLive) {
    openPage(id);
    ASSERT_FALSE(page->hasError()) << page->error().toStdString();
    EXPECT_FALSE(page->loading());
    EXPECT_EQ(page->title(), QStringLiteral("Modify Rosa"));
    EXPECT_EQ(page->rev(), 0);
    EXPECT_EQ(page->pillText(), w::noChanges);
    EXPECT_FALSE(page->canConfirm());
    EXPECT_TRUE(page->allowanceText().isEmpty()) << "the local engine has no limit";

    // The blanks around the text are there on purpose: the chat must show it trimmed. sendNow
    // takes its text by value, so emptying the field during the send can't alter the request.
    page->request()->setText(QStringLiteral("  add a photo to the menu "));
    runTask(page->sendNow(page->request()->text()), kEngineUp);
    EXPECT_EQ(page->rev(), 1);
    EXPECT_EQ(page->pillText(), w::draftNotLive);
    EXPECT_TRUE(page->pending().isEmpty());
    EXPECT_TRUE(page->request()->text().isEmpty());
    const QVariantList chat = page->messages();
    ASSERT_EQ(chat.size(), 2);
    EXPECT_EQ(chat[0].toMap().value("text").toString(), QStringLiteral("add a photo to the menu"));
    EXPECT_TRUE(chat[0].toMap().value("mine").toBool());
    // A request can also be answered by a message marked as an error, so a chat of two messages
    // alone doesn't prove success.
    EXPECT_FALSE(chat[1].toMap().value("error").toBool())
        << chat[1].toMap().value("text").toString().toStdString();
    EXPECT_EQ(liveMenuFields(), 2u) << "nothing is live before publishing";
    EXPECT_TRUE(page->canConfirm());

    QSignalSpy asks(page.get(), &ModifyPageModel::askConfirm);
    // confirm() only raises the question; nothing is published until the yes, which the test gives
    // by awaiting publishNow().
    page->confirm();
    EXPECT_EQ(asks.count(), 1);
    // Set up before the call, because a spy counts only signals sent after it exists.
    QSignalSpy done(page.get(), &ModifyPageModel::done);
    runTask(page->publishNow(), kEngineUp);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(liveMenuFields(), 3u);
    EXPECT_TRUE(model->toasts().contains(w::updated));
    // Publishing uses the draft up, so nothing is left to reopen.
    EXPECT_FALSE(runTask(model->apps().draft(id)).has_value());
}

// The opposite ending: at rev 1 decline() only asks, and discardNow() then removes the draft while
// the live menu keeps its 2 fields.
TEST_F(ModifyOnEngine, DiscardingAskedFirstAndLeavesTheLiveAppAlone) {
    openPage(id);
    runTask(page->sendNow(QStringLiteral("add a photo to the menu")), kEngineUp);
    ASSERT_EQ(page->rev(), 1);
    QSignalSpy asks(page.get(), &ModifyPageModel::askDiscard);
    page->decline();
    EXPECT_EQ(asks.count(), 1) << "a draft with changes asks first";
    QSignalSpy done(page.get(), &ModifyPageModel::done);
    runTask(page->discardNow(), kEngineUp);
    EXPECT_EQ(done.count(), 1);
    EXPECT_FALSE(runTask(model->apps().draft(id)).has_value());
    EXPECT_EQ(liveMenuFields(), 2u);
}

TEST_F(ModifyOnEngine, AGoneAppShowsOnlyThatItWasDeleted) {
    // No app has this id, since the fixture adds a single row. The page must not leave a draft
    // behind for it either.
    openPage(id + 100);
    EXPECT_TRUE(page->hasError());
    EXPECT_EQ(page->error(), w::deleted);
    EXPECT_FALSE(page->loading());
    EXPECT_FALSE(runTask(model->apps().draft(id + 100)).has_value());
}

TEST_F(ModifyOnEngine, ASpokenRequestIsHeardByTheEngineAndBecomesTheChange) {
    openPage(id);
    // The sound must be set before recording starts, as the recorder takes the place of a live
    // microphone.
    microphone->setSource(spoken(QStringLiteral("i need a pizza price on the menu")));
    page->voice();
    // voice() returns without waiting for the recorder, so the listening state may come only on a
    // later turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->listening(); }));
    const QString note = microphone->started().first();
    EXPECT_EQ(QFileInfo(note).absolutePath(), QFileInfo(VoiceNoteFile::folder()).absoluteFilePath());

    // The second tap is awaited in full: it stops the recording, has it written down, sends the
    // words and waits for the change.
    runTask(page->voiceNow(), kEngineUp);
    EXPECT_TRUE(model->toasts().isEmpty()) << model->toasts().join('|').toStdString();
    EXPECT_FALSE(page->listening());
    EXPECT_FALSE(page->transcribing());
    EXPECT_FALSE(QFileInfo::exists(note)) << "the note goes once it is written down";
    EXPECT_TRUE(page->request()->text().isEmpty()) << "what was said was sent, not left in the field";
    const QVariantList chat = page->messages();
    ASSERT_EQ(chat.size(), 2);
    const QString heard = chat[0].toMap().value("text").toString();
    EXPECT_TRUE(chat[0].toMap().value("mine").toBool());
    EXPECT_EQ(heard, heard.trimmed());
    // Compares only the words that matter, because speech recognition may mishear the small ones
    // around them.
    EXPECT_TRUE(heard.contains("pizza") && heard.contains("price") && heard.contains("menu"))
        << heard.toStdString();
    EXPECT_FALSE(chat[1].toMap().value("error").toBool())
        << chat[1].toMap().value("text").toString().toStdString();
    EXPECT_EQ(page->rev(), 1);
    // One change makes two model requests, so 2 means the spoken words were sent exactly once.
    EXPECT_EQ(asked.load(), 2) << "the heard words went to the model";
}

TEST_F(ModifyOnEngine, SilenceAsksAgainAndChangesNothing) {
    openPage(id);
    // The -n input makes sox produce sound from nothing, and trim keeps 1.5 seconds of it: a valid
    // recording with no speech.
    microphone->setSource(recorded(QStringLiteral("quiet"), {QStringLiteral("-n")},
                                   {QStringLiteral("trim"), QStringLiteral("0.0"), QStringLiteral("1.5")}));
    runTask(page->voiceNow(), kEngineUp);
    ASSERT_TRUE(page->listening());
    runTask(page->voiceNow(), kEngineUp);
    EXPECT_EQ(model->toasts(), QStringList{w::notCaught});
    EXPECT_TRUE(page->messages().isEmpty());
    EXPECT_EQ(page->rev(), 0);
    // The model was never asked, so an unheard note costs no AI change.
    EXPECT_EQ(asked.load(), 0);
    EXPECT_FALSE(QFileInfo::exists(microphone->started().first()));
}

// ---- Over a scripted service ----

class ModifyPage : public ::testing::Test {
public:
    // Wires the page to the fakes but does not load it, so each test can set failures or holds
    // first. The id 7 must match on the app and the page.
    ModifyPage() {
        model.appsService = &apps;
        apps.theApp = appNamed(7, QStringLiteral("Rosa"));
        apps.theDraft.token = QStringLiteral("tok");
        page.setModel(&model);
        page.setAppId(7);
    }
    void load() { runTask(page.load()); }

    FakeAppModel model;
    FakeModifyApps apps;
    // Declared last and therefore destroyed first, while the model and the service it uses still
    // exist.
    ModifyPageModel page;
};

TEST_F(ModifyPage, AGoneAppStartsNoDraft) {
    apps.theApp.reset();
    load();
    EXPECT_EQ(page.error(), w::deleted);
    // The app is looked up before the draft is opened. Starting the draft first would create one
    // for an app that no longer exists.
    EXPECT_FALSE(apps.calls.contains(QStringLiteral("startDraft=7")));
}

// Closes the page while startDraft is held, then lets the answer through. It uses a page of its
// own, because the fixture's page can't be destroyed halfway.
TEST_F(ModifyPage, AnAnswerAfterTheCloseChangesNothing) {
    apps.holdDraft = true;
    auto owner = std::make_unique<ModifyPageModel>();
    owner->setModel(&model);
    owner->setAppId(7);
    owner->start();
    // The load runs without the event loop up to the held call, so the call is already recorded
    // here; otherwise the page would close before there was anything to wait for.
    ASSERT_TRUE(apps.calls.contains(QStringLiteral("startDraft=7")));
    owner.reset();
    apps.draftGate.wake();
    // The held call resumes on a later turn of the event loop; give it a few.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Asking for the allowance is a later step of the load, so its absence shows the load went no
    // further after the draft's answer.
    EXPECT_FALSE(apps.calls.contains(QStringLiteral("aiChanges"))) << "the load stops with the page";
    EXPECT_TRUE(model.toasts.isEmpty());
}

// After each failure the page shows one toast, stays open, is no longer busy and has no pending
// text. Only publishing puts words of its own before the failure's sentence.
TEST_F(ModifyPage, EngineFailuresShowTheirSentenceAndKeepThePageUsable) {
    const struct {
        const char* name;
        QString call;
        std::function<void(ModifyPage&)> act;
        QString toast;
    } cases[] = {
        {"change", QStringLiteral("changeDraft"),
         [](ModifyPage& t) { runTask(t.page.sendNow(QStringLiteral("make it blue"))); },
         QStringLiteral("No model.")},
        {"publish", QStringLiteral("confirmDraft"), [](ModifyPage& t) { runTask(t.page.publishNow()); },
         w::couldNotPublish + QStringLiteral("No model.")},
        {"discard", QStringLiteral("discardDraft"), [](ModifyPage& t) { runTask(t.page.discardNow()); },
         QStringLiteral("No model.")},
    };
    load();
    for (const auto& c : cases) {
        // Replaces the whole map, so in each case just the one call fails.
        apps.failures = {{c.call, QStringLiteral("No model.")}};
        model.toasts.clear();
        QSignalSpy done(&page, &ModifyPageModel::done);
        c.act(*this);
        EXPECT_EQ(model.toasts, QStringList{c.toast}) << c.name;
        EXPECT_EQ(done.count(), 0) << c.name;
        EXPECT_FALSE(page.busy()) << c.name;
        EXPECT_TRUE(page.pending().isEmpty()) << c.name;
    }
    // Checked after all three cases: the text returned by the failed change also survives the
    // failed publish and discard. It was passed to sendNow directly, so the page itself put it in
    // the field.
    EXPECT_EQ(page.request()->text(), QStringLiteral("make it blue"))
        << "a failed request goes back to the field";
}

// A draft that can't be opened takes over the page as its error, since there is nothing to edit. A
// missing allowance only leaves its line empty.
TEST_F(ModifyPage, LoadFailuresAndTheAllowance) {
    apps.failures = {{QStringLiteral("startDraft"), QStringLiteral("The draft could not be opened.")}};
    load();
    EXPECT_EQ(page.error(), QStringLiteral("The draft could not be opened."));

    // A fresh page, so the error of the first load can't colour the second.
    ModifyPageModel second;
    second.setModel(&model);
    second.setAppId(7);
    apps.failures = {{QStringLiteral("aiChanges"), QStringLiteral("offline")}};
    runTask(second.load());
    EXPECT_FALSE(second.hasError()) << "a failing allowance is silent";
    EXPECT_TRUE(second.allowanceText().isEmpty());
    EXPECT_TRUE(model.toasts.isEmpty());

    apps.failures.clear();
    apps.allowance = AiChangeCount{20, 20};
    // Refreshes just the allowance. At 20 used of 20 the line switches from what is left to the
    // used-up sentence, here without the hint about a bigger plan.
    runTask(second.reloadAllowance());
    EXPECT_EQ(second.allowanceText(),
              QStringLiteral(
                  "You’ve used this month’s 20 AI changes. Texts and photos can still be changed by hand."));
}

// Holds a change inside the service to look at the page while it works.
TEST_F(ModifyPage, OneRequestAtATimeAndThePendingTextShowsOnce) {
    load();
    apps.holdChange = true;
    page.send(QStringLiteral("make it blue"));
    // Holds at once, without the event loop: the pending text is set before the service answers,
    // so the owner sees the request straight away.
    EXPECT_EQ(page.pending(), QStringLiteral("make it blue"));
    EXPECT_TRUE(page.pendingBubble());
    EXPECT_TRUE(page.working());
    EXPECT_FALSE(page.canSend());
    EXPECT_FALSE(page.canConfirm());
    // Neither this text nor the photo after it is queued. Both are dropped while a request runs,
    // and the awaited photo step returns although the first change is still held.
    page.send(QStringLiteral("make it red"));
    runTask(page.usePhotoNow(QByteArray("x"), QStringLiteral("logo")));
    EXPECT_EQ(apps.calls.filter(QStringLiteral("changeDraft")).size(), 1);
    EXPECT_TRUE(apps.pictures.isEmpty());
    // The engine shows the request in the draft's chat while it works: no second bubble then.
    apps.theDraft.chat.push_back(DraftMessage{QStringLiteral("make it blue"), true, false, 1});
    runTask(page.reloadAllowance());
    apps.changeGate.wake();
    // The resumed change finishes on a later turn of the event loop. The pending text is cleared
    // only then, once the draft stands at rev 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.pending().isEmpty(); }));
    EXPECT_FALSE(page.pendingBubble());
    EXPECT_EQ(page.rev(), 1);
}

// At rev 0 there is nothing to lose, so decline() discards straight away. It doesn't wait for the
// service, hence the wait for done.
TEST_F(ModifyPage, ADraftWithoutChangesIsDroppedWithoutAsking) {
    load();
    EXPECT_FALSE(page.canConfirm());
    QSignalSpy asks(&page, &ModifyPageModel::askDiscard);
    QSignalSpy done(&page, &ModifyPageModel::done);
    page.decline();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }));
    EXPECT_EQ(asks.count(), 0);
    EXPECT_TRUE(apps.calls.contains(QStringLiteral("discardDraft")));
}

TEST_F(ModifyPage, ConfirmListsTheRepliesOrTheFallback) {
    load();
    EXPECT_EQ(page.summary(), QStringList{w::confirmFallback});
    // Changing the fake's draft doesn't reach the page by itself; the page sees it after the next
    // change. That change adds the owner's "x" and the reply "Done: x", and the summary drops the
    // photo acknowledgement, the second line "More" and the owner's "x".
    apps.theDraft.chat = {DraftMessage{QStringLiteral("Got your photo"), false, false, 1},
                          DraftMessage{QStringLiteral("Made the header gold.\nMore"), false, false, 2}};
    runTask(page.sendNow(QStringLiteral("x")));
    EXPECT_EQ(page.summary(),
              (QStringList{QStringLiteral("Made the header gold."), QStringLiteral("Done: x")}));
}

// Gives a real, decodable picture of a known width, since the page has to read the image to decide
// on shrinking. The height stays at 20 to keep it small.
QByteArray pngOfWidth(int width) {
    QImage image(width, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Logos shrink to 600 pixels and other uses to 2000. The 2001 case sits one pixel over the limit
// and must still be shrunk, while the 800 gallery photo is under it and must not be enlarged.
TEST_F(ModifyPage, PhotosAreShrunkByTheirUse) {
    load();
    const struct {
        const char* use;
        int given;
        int sent;
    } cases[] = {{"logo", 900, 600}, {"hero", 2500, 2000}, {"gallery", 800, 800}, {"ai", 2001, 2000}};
    for (const auto& c : cases) {
        apps.pictures.clear();
        const QByteArray given = pngOfWidth(c.given);
        runTask(page.usePhotoNow(given, QString::fromLatin1(c.use)));
        ASSERT_EQ(apps.pictures.size(), 1) << c.use;
        // The service receives pictures as base64 text, so they are decoded before measuring.
        const QByteArray sent = QByteArray::fromBase64(apps.pictures.first().toLatin1());
        EXPECT_EQ(QImage::fromData(sent).width(), c.sent) << c.use;
        if (c.given <= c.sent) {
            // Compares the bytes and not just the width: a photo that already fits must not be
            // encoded again.
            EXPECT_EQ(sent, given) << c.use << ": not wider, sent as it is";
        }
        EXPECT_TRUE(apps.calls.contains(QStringLiteral("draftPicture=") + QString::fromLatin1(c.use)));
    }
    EXPECT_TRUE(model.toasts.isEmpty()) << "a reply that is no error shows no snack";
    apps.pictures.clear();
    // usePhotoNow was given its bytes directly, so no picked photo is waiting. An answer to the
    // photo question then sends nothing.
    page.usePhoto(QStringLiteral("logo"));
    EXPECT_TRUE(apps.pictures.isEmpty()) << "no photo was picked";
}

// Hears a recording: it must be a private file holding what the microphone wrote.
class HearingModel : public FakeAppModel {
public:
    QString heard{};
    QStringList paths{};
    QByteArray expected{};
    bool privateFile = false;
    // Checks the file while it is being heard, because the page deletes the note afterwards and a
    // later look would find nothing.
    QCoro::Task<QString> transcribeVoiceNote(QString filePath) override {
        paths << filePath;
        QFile file(filePath);
        // Each condition guards the next: the note lies in the voice note folder, it opens, and it
        // holds exactly the recorded bytes.
        privateFile =
            QFileInfo(filePath).absolutePath() == QFileInfo(VoiceNoteFile::folder()).absoluteFilePath() &&
            file.open(QIODevice::ReadOnly) && file.readAll() == expected;
        co_return heard;
    }
};

// Runs the two taps of a spoken request against a scripted hearing result: once with words, which
// are sent, and once with blanks, which only bring the toast.
TEST(ModifyVoice, WhatWasSaidIsSentAndTheNoteGoes) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("said.wav"));
    QFile wav(source);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    const QByteArray sound = QByteArray("RIFF....WAVEfmt ") + QByteArray(64, '\1');
    wav.write(sound);
    // Closed so the whole sound is on disk before the recorder uses it as its source.
    wav.close();

    const struct {
        const char* name;
        QString heard;
        bool sent;
        QString toast;
    } cases[] = {{"words", QStringLiteral("make the title bigger"), true, QString()},
                 {"nothing heard", QStringLiteral("  "), false, w::notCaught}};
    for (const auto& c : cases) {
        // Everything is built anew for each case, so toasts, calls and notes of one can't count
        // for the other.
        HearingModel model;
        FakeModifyApps apps;
        apps.theApp = appNamed(7, QStringLiteral("Rosa"));
        model.appsService = &apps;
        auto recorder = std::make_unique<platform::testing::WavSoundRecorder>(source);
        // Taken before the recorder moves into the model, to ask later which note file it wrote.
        auto* mic = recorder.get();
        model.recorder = std::move(recorder);
        model.heard = c.heard;
        model.expected = sound;
        ModifyPageModel page;
        page.setModel(&model);
        page.setAppId(7);
        runTask(page.load());

        // The first tap finishes as soon as recording has begun, so the hint, the tip and the
        // locked field can be checked between the taps.
        runTask(page.voiceNow());
        EXPECT_TRUE(page.listening()) << c.name;
        EXPECT_EQ(page.fieldHint(), w::hintListening) << c.name;
        EXPECT_EQ(page.micTip(), w::micSendTip) << c.name;
        EXPECT_FALSE(page.canType()) << c.name;
        ASSERT_EQ(mic->started().size(), 1) << c.name;
        EXPECT_TRUE(QFileInfo(mic->started().first()).fileName().startsWith(QStringLiteral("hl_change_")));

        runTask(page.voiceNow());
        EXPECT_FALSE(page.listening()) << c.name;
        EXPECT_FALSE(page.transcribing()) << c.name;
        EXPECT_TRUE(model.privateFile) << c.name;
        // The words must reach the service exactly as heard; for the blank result the same search
        // must find no such call.
        EXPECT_EQ(apps.calls.contains(QStringLiteral("changeDraft=") + c.heard), c.sent) << c.name;
        EXPECT_EQ(model.toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast}) << c.name;
        // The note is deleted in both cases, so a recording that gave no words isn't left on disk
        // either.
        EXPECT_FALSE(QFile::exists(mic->started().first())) << c.name << ": the note is deleted after use";
    }
}

TEST(ModifyVoice, ARefusedMicrophoneSaysWhy) {
    FakeAppModel model;
    FakeModifyApps apps;
    apps.theApp = appNamed(7, QStringLiteral("Rosa"));
    model.appsService = &apps;
    auto recorder = std::make_unique<platform::testing::WavSoundRecorder>();
    // The refusal carries its own sentence, and the page must pass it on unchanged as the only
    // toast.
    recorder->refuseWith(w::micRefused);
    model.recorder = std::move(recorder);
    ModifyPageModel page;
    page.setModel(&model);
    page.setAppId(7);
    runTask(page.load());
    runTask(page.voiceNow());
    // Had the page gone on listening, the next tap would try to stop a recording that never began.
    EXPECT_FALSE(page.listening());
    EXPECT_EQ(model.toasts, QStringList{w::micRefused});
}

} // namespace
} // namespace harlune::ui
