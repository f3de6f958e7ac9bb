/*
 * Drives LocalAi against a scripted runtime, a hand-fired unload timer and a settable free-space
 * reading, so downloads, loads, prompts and idle unloading run without a real model. What start-up
 * reads has to be set before the LocalAi is made; failures, answers and progress can be scripted
 * later. Tasks begin when they are called, so a hold flag on the runtime keeps one half done while
 * the test looks at the states. The matching wake() lets it finish, and runTask() then waits for
 * it and passes on its error. The runtime's recorded calls show what was done, how often and in
 * which order.
 */
#include "brenvik_app/src/key_value_store.h"
#include "brenvik_app/src/local_ai/download_failure.h"
#include "brenvik_app/src/local_ai/tests/local_ai_fixture.h"

#include <QStandardPaths>

using namespace brenvik;
using namespace brenvik::testing;
using platform::testing::runTask;

namespace {

using Status = LocalModelStatus;
// Load failures are expected to surface as this fixed sentence, both as the error and in the
// model's state, whatever text the runtime gave.
const QString loadFailed = "This model couldn't be loaded. Try a smaller model or restart the app.";

// Every state a model passes through, as listeners see them, until the log goes (the LocalAi may still
// notify afterwards, when a free-space reading comes in).
struct StateLog {
    // Seeded with the state at construction, so the first entry is what came before the first
    // change.
    QList<LocalModelState> states;
    LocalAi& ai;
    platform::Notifier::ListenerId listener = 0;
    StateLog(LocalAi& local, const QString& id)
        : states{local.stateOf(id)}
        , ai(local) {
        listener = ai.addListener([this, id] {
            // Listeners are told of any change in the LocalAi, not just of this model's, so a
            // state equal to the last one is dropped.
            if (states.isEmpty() || !(states.back() == ai.stateOf(id)))
                states.append(ai.stateOf(id));
        });
    }
    // The listener holds this log's address and must be gone before the log is.
    ~StateLog() { ai.removeListener(listener); }
    // A copy would share the listener id and remove the same listener a second time, while the
    // callback still wrote to the first log.
    StateLog(const StateLog&) = delete;
    StateLog& operator=(const StateLog&) = delete;
};

} // namespace

TEST_F(LocalAiFixture, ReadyReadsThePreferenceTheDeviceAndTheFiles) {
    runTask(prefs->setBool(LocalAi::preferOnDeviceKey, true));
    // The name has to equal the catalogue's fileName() for the file to count as that model's; the
    // last argument is the size the runtime is to report.
    runtime->writeFile("gemma-4-E2B-it.litertlm", "LITERTLM", 2588147712);
    LocalAi& local = make();
    // Before ready() has run, the device counts as unsupported, whatever it turns out to be.
    EXPECT_FALSE(local.isReady());
    EXPECT_FALSE(local.device().supported);
    runTask(local.ready());
    // The second call shares the first start-up: initialiseModels is counted once below.
    runTask(local.ready());
    EXPECT_TRUE(local.isReady());
    EXPECT_TRUE(local.preferOnDevice());
    EXPECT_EQ(local.device(), (LocalAiDevice{true, std::nullopt, 8192}));
    EXPECT_EQ(status(gemma), Status::downloaded);
    EXPECT_EQ(status(qwen), Status::notDownloaded);
    // The reading comes in KiB and is kept in bytes: 100,000,000 KiB become 102,400,000,000 bytes.
    EXPECT_EQ(local.freeBytes(), 100'000'000LL * 1024);
    EXPECT_EQ(runtime->calls.count("initialiseModels"), 1);
}

TEST_F(LocalAiFixture, UnsupportedDeviceIsReadyWithoutTouchingTheRuntime) {
    // Set before readyAi(), because the device is judged during start-up.
    os = "freebsd";
    LocalAi& local = readyAi();
    EXPECT_TRUE(local.isReady());
    EXPECT_FALSE(local.device().supported);
    // Start-up succeeds here without even initialising the runtime.
    EXPECT_TRUE(runtime->calls.isEmpty());
    // The reason must be present when the device is unsupported; download, load and generate all
    // fail with this same text.
    const QString reason = *local.device().reason;
    EXPECT_EQ(failureOf([&] { runTask(local.download(gemma)); }), reason);
    EXPECT_EQ(failureOf([&] { runTask(local.load(gemma)); }), reason);
    EXPECT_EQ(failureOf([&] { runTask(local.generate("hi", {}, 10)); }), reason);
    EXPECT_FALSE(local.canReadPictures());
}

TEST_F(LocalAiFixture, FailedStartUpIsKeptForLaterCallers) {
    runtime->initFailure = std::make_exception_ptr(platform::UserError("runtime broke"));
    LocalAi& local = make();
    EXPECT_EQ(failureOf([&] { runTask(local.ready()); }), "runtime broke");
    // A later caller gets the error too, not a silent success, and isReady() stays false.
    EXPECT_EQ(failureOf([&] { runTask(local.ready()); }), "runtime broke");
    EXPECT_FALSE(local.isReady());
}

// A download needs the model's size plus 524,288,000 bytes of headroom. For the first model that
// is 2,588,147,712 + 524,288,000 = 3,112,435,712, so exactly that much is enough and one byte less
// isn't. The need is rounded up in the text (3.11 becomes 3.2), which keeps it above the 3.1 shown
// as free.
TEST(LocalAiSpace, FreeSpaceRule) {
    const std::vector<LocalModel> models = LocalAi::catalogue("https://h");
    struct Case {
        // The model's size alone; the headroom is added by the rule under test.
        qint64 size;
        // Empty means the reading failed, which blocks the download just as too little space does.
        std::optional<qint64> freeBytes;
        std::optional<QString> problem;
    };
    const QString unable = "Unable to check free space. Reopen this screen to try again before downloading.";
    const std::vector<Case> cases = {
        {models[0].sizeBytes, 3'112'435'711,
         "Not enough space: this model needs 3.2 GB, your phone has 3.1 GB free. Free up space to download "
         "it."},
        {models[0].sizeBytes, 3'112'435'712, std::nullopt},
        {models[1].sizeBytes, 0,
         "Not enough space: this model needs 1.2 GB, your phone has 0.0 GB free. Free up space to download "
         "it."},
        {models[1].sizeBytes, std::nullopt, unable},
        {0, 524'288'000, std::nullopt},
    };
    // A missing reading is printed as -1 when a case fails.
    for (const Case& c : cases)
        EXPECT_EQ(LocalAi::freeSpaceProblem(c.size, c.freeBytes), c.problem) << c.freeBytes.value_or(-1);
    EXPECT_EQ(models[0].fileName(), "gemma-4-E2B-it.litertlm");
    // The URL is built from the host handed to catalogue().
    EXPECT_EQ(models[1].url, "https://h/litert-community/Qwen3-0.6B/resolve/main/Qwen3-0.6B.litertlm");
}

TEST_F(LocalAiFixture, DownloadReportsProgressAndEndsDownloaded) {
    LocalAi& local = readyAi();
    installsWriteGoodFiles();
    runtime->percents = {0, 45, 100};
    // Started before the download, so the first entry is the default, not-downloaded state.
    StateLog log(local, gemma);
    runTask(local.download(gemma));
    // Percentages become fractions (45 gives 0.45), and progress goes back to 0 once the file is
    // there.
    EXPECT_EQ(log.states, (QList<LocalModelState>{{},
                                                  {Status::downloading, 0, {}},
                                                  {Status::downloading, 0.45, {}},
                                                  {Status::downloading, 1, {}},
                                                  {Status::downloaded, 0, {}}}));
    EXPECT_TRUE(local.hasModel());
    EXPECT_TRUE(local.canReadPictures());
    runTask(local.download(gemma)); // present: nothing to do
    EXPECT_EQ(runtime->calls.filter("install").size(), 1);
    EXPECT_EQ(local.spaceProblem(model(gemma)), std::nullopt);
}

// Space is checked before the state changes, so a refusal reaches the caller as an error but
// leaves no error state behind, unlike an install that fails.
TEST_F(LocalAiFixture, DownloadBlockedBySpaceLeavesTheStateAlone) {
    LocalAi& local = readyAi();
    installsWriteGoodFiles();
    // 1000 KiB are 1,024,000 bytes, which the message shows as 0.0 GB.
    setFreeKib(1000);
    EXPECT_EQ(failureOf([&] { runTask(local.download(qwen)); }),
              "Not enough space: this model needs 1.2 GB, your phone has 0.0 GB free. Free up space to "
              "download it.");
    setFreeKib(std::nullopt);
    EXPECT_EQ(failureOf([&] { runTask(local.download(qwen)); }),
              "Unable to check free space. Reopen this screen to try again before downloading.");
    // A failed reading replaces the earlier one; the old figure isn't kept.
    EXPECT_EQ(local.freeBytes(), std::nullopt);
    EXPECT_EQ(status(qwen), Status::notDownloaded);
    EXPECT_TRUE(runtime->calls.filter("install").isEmpty());
    // Free space is still unreadable here, so this message shows that the id is checked before the
    // space.
    EXPECT_EQ(failureOf([&] { runTask(local.download("nope")); }), "Unknown model nope");
}

TEST(DownloadFailure, TextClassification) {
    // Text that matches no rule counts as interrupted, as the last case shows.
    const std::vector<std::pair<QString, ModelDownloadFailure>> cases = {
        {"ENOSPC: No space left on device", ModelDownloadFailure::storage},
        {"Insufficient storage space", ModelDownloadFailure::storage},
        {"Invalid model file", ModelDownloadFailure::invalidFile},
        {"checksum mismatch", ModelDownloadFailure::invalidFile},
        {"HTTP 403", ModelDownloadFailure::unavailable},
        {"Not Found (connection closed)", ModelDownloadFailure::unavailable}, // first match wins
        {"SocketException: Connection refused", ModelDownloadFailure::network},
        {"Operation timed out", ModelDownloadFailure::network},
        {"something odd", ModelDownloadFailure::interrupted},
    };
    for (const auto& [text, failure] : cases)
        EXPECT_EQ(classifyDownloadText(text), failure) << text;
}

// A kind given by the runtime outranks the text: notFound with the text "timeout" is unavailable,
// not network. Unclassified and foreign exceptions are judged by their text.
TEST_F(LocalAiFixture, FailedDownloadsAreClassifiedAndCanBeRetried) {
    using Kind = RuntimeDownloadError::Kind;
    struct Case {
        const char* name;
        std::exception_ptr error;
        // What the install writes when it doesn't throw; a file that doesn't start as expected is
        // refused even though the install succeeded.
        QByteArray bytes;
        ModelDownloadFailure failure;
    };
    const QByteArray good = "LITERTLM";
    const std::vector<Case> cases = {
        {"network", std::make_exception_ptr(RuntimeDownloadError(Kind::network, "Connection refused")), good,
         ModelDownloadFailure::network},
        {"disk full",
         std::make_exception_ptr(RuntimeDownloadError(Kind::unclassified, "No space left on device")), good,
         ModelDownloadFailure::storage},
        {"broken off", std::make_exception_ptr(RuntimeDownloadError(Kind::interrupted, "connection reset")),
         good, ModelDownloadFailure::interrupted},
        {"not found", std::make_exception_ptr(RuntimeDownloadError(Kind::notFound, "timeout")), good,
         ModelDownloadFailure::unavailable},
        {"not allowed", std::make_exception_ptr(RuntimeDownloadError(Kind::notAllowed, "")), good,
         ModelDownloadFailure::unavailable},
        {"other error by its text", std::make_exception_ptr(std::runtime_error("HTTP 404")), good,
         ModelDownloadFailure::unavailable},
        {"wrong file", nullptr, "GGUF", ModelDownloadFailure::invalidFile},
    };
    LocalAi& local = readyAi();
    installsWriteGoodFiles();
    // One LocalAi serves all cases, so from the second on each download also starts from the error
    // state of the one before.
    for (const Case& c : cases) {
        runtime->installFailure = c.error;
        runtime->installBytes = c.bytes;
        EXPECT_EQ(failureOf([&] { runTask(local.download(qwen)); }), messageOf(c.failure)) << c.name;
        EXPECT_EQ(local.stateOf(qwen), (LocalModelState{Status::error, 0, messageOf(c.failure)})) << c.name;
        // The space verdict rests on the free-space reading, so even the "disk full" failure
        // doesn't change it.
        EXPECT_EQ(local.spaceProblem(model(qwen)), std::nullopt) << c.name;
    }
    runtime->installFailure = nullptr;
    runtime->installBytes = good;
    runTask(local.download(qwen)); // an error state downloads again
    EXPECT_EQ(status(qwen), Status::downloaded);
}

TEST_F(LocalAiFixture, CancelEndsQuietlyAndLateProgressIsIgnored) {
    LocalAi& local = readyAi();
    installsWriteGoodFiles();
    // Keeps the install open after its 30 % report, so that the cancel meets a running download.
    runtime->holdInstall = true;
    runtime->percents = {0, 30};
    auto first = local.download(gemma);
    // Waits for the reported progress; cancelling earlier would not test a download under way.
    ASSERT_TRUE(eventually([&] { return local.stateOf(gemma).progress == 0.3; }));
    auto second = local.download(gemma); // already downloading: returns at once
    runTask(std::move(second));
    EXPECT_EQ(local.stateOf(gemma).progress, 0.3);
    local.cancelDownload(gemma);
    StateLog log(local, gemma);
    runtime->releaseInstall.wake(); // the runtime still reports 100 % before it stops
    // A cancelled download ends without an error; otherwise runTask() would throw here.
    runTask(std::move(first));
    EXPECT_EQ(status(gemma), Status::notDownloaded);
    // Back to the default state, with no progress and no error text.
    EXPECT_EQ(log.states.back(), LocalModelState{});
    local.cancelDownload(gemma); // nothing running: nothing happens
}

TEST_F(LocalAiFixture, RefreshLeavesARunningDownloadAlone) {
    LocalAi& local = readyAi();
    installsWriteGoodFiles();
    // Gives the second model an error state first, so one refresh meets both an old error and a
    // running download.
    runtime->installFailure = std::make_exception_ptr(std::runtime_error("x"));
    EXPECT_FALSE(failureOf([&] { runTask(local.download(qwen)); }).isEmpty());
    runtime->installFailure = nullptr;
    runtime->holdInstall = true;
    runtime->percents = {60};
    auto running = local.download(gemma);
    ASSERT_TRUE(eventually([&] { return local.stateOf(gemma).progress == 0.6; }));
    // Refreshing reads the files again, and the half-done download has no finished file yet; its
    // state must survive that.
    runTask(local.refresh());
    EXPECT_EQ(local.stateOf(gemma), (LocalModelState{Status::downloading, 0.6, {}}));
    EXPECT_EQ(local.stateOf(qwen), LocalModelState{}); // the error is cleared
    runtime->releaseInstall.wake();
    runTask(std::move(running));
    EXPECT_EQ(status(gemma), Status::downloaded);
}

TEST_F(LocalAiFixture, QueueRunsLoadPromptAndDeleteInOrder) {
    present(gemma);
    present(qwen);
    LocalAi& local = readyAi();
    // Holds the first load open, so that the three calls after it have to queue.
    runtime->holdCreate = true;
    runtime->answers = {{{textItem("answer")}, nullptr}};
    auto load = local.load(gemma);
    auto prompt = local.generate("hi", {"photo"}, 100);
    // Fails in the middle of the queue: the error goes to its own caller, and the delete behind it
    // still runs.
    auto failing = local.load("unknown");
    auto remove = local.deleteModel(gemma);
    EXPECT_EQ(status(gemma), Status::loading);
    EXPECT_EQ(local.busy(), 0); // the prompt waits its turn
    runtime->releaseCreate.wake();
    runTask(std::move(load));
    EXPECT_EQ(runTask(std::move(prompt)), "answer");
    EXPECT_EQ(failureOf([&] { runTask(std::move(failing)); }), "Unknown model unknown");
    runTask(std::move(remove));
    // One createModel shows that the prompt used the model already loaded; closeModel comes before
    // delete, so the file isn't removed while in use.
    const QStringList order = runtime->calls.filter(QRegularExpression("^(createModel|closeModel|delete)"));
    EXPECT_EQ(order, QStringList({"createModel gemma-4-E2B-it.litertlm", "closeModel",
                                  "delete gemma-4-E2B-it.litertlm"}));
    EXPECT_EQ(runtime->queries.size(), 1u);
    EXPECT_EQ(status(gemma), Status::notDownloaded);
    EXPECT_EQ(local.loaded(), std::nullopt);
}

TEST_F(LocalAiFixture, IdleUnloadWaitsForTheRunningPrompt) {
    present(gemma);
    LocalAi& local = readyAi();
    runTask(local.load(gemma));
    EXPECT_TRUE(timer->running);
    // 300 seconds are the 5 minutes that memoryNote() promises.
    EXPECT_EQ(timer->after, std::chrono::seconds(300));
    runtime->holdAnswer = true;
    auto prompt = local.generate("hi", {}, 100);
    EXPECT_EQ(local.busy(), 1);
    // fireAnyway() runs the callback even after a stop, so the callback itself has to see that a
    // prompt is running and leave the model loaded.
    timer->fireAnyway(); // the countdown ran out as the prompt started
    EXPECT_EQ(runtime->calls.count("closeModel"), 0);
    EXPECT_EQ(status(gemma), Status::loaded);
    runtime->releaseAnswer.wake();
    runTask(std::move(prompt));
    EXPECT_EQ(local.busy(), 0);
    // The countdown has to be running after the prompt, or the model would stay in memory; fire()
    // does nothing on a stopped timer.
    EXPECT_TRUE(timer->running);
    timer->fire();
    EXPECT_EQ(status(gemma), Status::downloaded);
    EXPECT_EQ(runtime->calls.count("closeModel"), 1);
}

TEST_F(LocalAiFixture, PromptsPickAFittingModel) {
    present(qwen);
    LocalAi& local = readyAi();
    // The only model present can't read pictures, so the prompt is refused before anything is
    // loaded.
    EXPECT_EQ(failureOf([&] { runTask(local.generate("read", {"photo"}, 100)); }),
              "Download a model that reads pictures first (AI on this device).");
    runtime->answers = {{{textItem("ok")}, nullptr}};
    // No load() came first: the prompt loads the model it picks.
    EXPECT_EQ(runTask(local.generate("text", {}, 100)), "ok");
    EXPECT_EQ(local.loaded()->id, qwen);
    present(gemma);
    // The file was added after start-up, so LocalAi has to look again before it can choose that
    // model.
    runTask(local.refresh());
    // One more than the model's limit of 6.
    const std::vector<QByteArray> seven(7, "photo");
    EXPECT_EQ(failureOf([&] { runTask(local.generate("read", seven, 100)); }),
              "Gemma 4 E2B reads at most 6 photos at once.");
    EXPECT_EQ(runtime->calls.filter("createModel").size(), 1); // nothing more was loaded
    EXPECT_EQ(local.busy(), 0);
    EXPECT_EQ(local.requireModel(false).id, qwen); // the loaded one fits
    // The loaded model can't read pictures, so being loaded doesn't win here.
    EXPECT_EQ(local.requireModel(true).id, gemma);
}

TEST_F(LocalAiFixture, NothingPresentMeansNoModel) {
    LocalAi& local = readyAi();
    EXPECT_EQ(failureOf([&] { runTask(local.generate("text", {}, 100)); }),
              "Download a model first (AI on this device).");
    // Loading doesn't start a download by itself.
    EXPECT_EQ(failureOf([&] { runTask(local.load(gemma)); }), "Gemma 4 E2B isn't downloaded yet.");
    EXPECT_FALSE(local.hasModel());
}

TEST_F(LocalAiFixture, FailedLoadKeepsTheModelAndTheNextLoadTriesAgain) {
    present(gemma);
    present(qwen);
    LocalAi& local = readyAi();
    runTask(local.load(qwen));
    runtime->loadFailure = std::make_exception_ptr(platform::UserError("no memory"));
    EXPECT_EQ(failureOf([&] { runTask(local.load(gemma)); }), loadFailed);
    // The file is still good, so the status stays downloaded and only the message tells of the
    // failure.
    EXPECT_EQ(local.stateOf(gemma), (LocalModelState{Status::downloaded, 0, loadFailed}));
    // One model is held at a time, so after the failed attempt neither is loaded.
    EXPECT_EQ(status(qwen), Status::downloaded); // released before the attempt
    runtime->loadFailure = nullptr;
    runTask(local.load(gemma));
    EXPECT_EQ(local.stateOf(gemma), (LocalModelState{Status::loaded, 0, {}}));
    // A refresh must not turn a loaded model back into one that is merely downloaded.
    runTask(local.refresh());
    EXPECT_EQ(status(gemma), Status::loaded);
}

TEST_F(LocalAiFixture, ThePreferenceIsStoredForTheNextStart) {
    LocalAi& local = readyAi();
    int notified = 0;
    local.addListener([&] { ++notified; });
    runTask(local.setPreferOnDevice(true));
    EXPECT_TRUE(local.preferOnDevice());
    EXPECT_EQ(notified, 1);
    // Opens the file afresh, so the value must have been written and not just held in memory.
    EXPECT_EQ(KeyValueStore::open(prefs->path())->getBool(LocalAi::preferOnDeviceKey), true);
}

// Without a store given, the preference goes into the application's one store, where every other part of
// the application sees it at once (a second store on the file would write back a stale view).
TEST_F(LocalAiFixture, WithoutAStoreGivenThePreferenceGoesIntoTheApplicationsStore) {
    // Moves the standard paths to test locations, away from the user's own settings; it has to
    // come before the shared store is first opened.
    QStandardPaths::setTestModeEnabled(true);
    const std::shared_ptr<KeyValueStore> store = KeyValueStore::shared();
    EXPECT_EQ(store, KeyValueStore::shared());
    EXPECT_EQ(store->path(), KeyValueStore::defaultPath());
    // Starts as false, so the true found later can only come from setPreferOnDevice().
    runTask(store->setBool(LocalAi::preferOnDeviceKey, false));
    runTask(store->setString("brenvik.other", "kept"));

    // Filled by hand because this LocalAi must be given no store.
    LocalAi::Options options;
    options.runtime = runtime;
    options.engine = {DeviceFacts{os, "x86_64", [this] { return memory; }}, "df"};
    options.unloadTimer = timer;
    LocalAi local(std::move(options));
    runTask(local.ready());
    runTask(local.setPreferOnDevice(true));
    EXPECT_EQ(store->getBool(LocalAi::preferOnDeviceKey), true);
    // Drops what is in memory and reads the file, which shows that both keys reached it.
    store->reload();
    EXPECT_EQ(store->getBool(LocalAi::preferOnDeviceKey), true);
    EXPECT_EQ(store->getString("brenvik.other"), "kept");
    // The test location outlives the run, so the keys are taken out again.
    runTask(store->remove(LocalAi::preferOnDeviceKey));
    runTask(store->remove("brenvik.other"));
}

TEST_F(LocalAiFixture, MemoryNote) {
    LocalAi& local = readyAi();
    EXPECT_EQ(
        local.memoryNote(true),
        "This computer has about 8 GB of memory. A loaded model keeps memory busy: unload it when you're "
        "done "
        "(it unloads by itself after 5 minutes unused). It's loaded again when needed, which takes a few "
        "seconds.");
    // With the memory size unknown, the sentence about it is left out and the note starts with the
    // next one.
    memory.reset();
    LocalAi& unknown = readyAi();
    EXPECT_TRUE(unknown.memoryNote(false).startsWith("A loaded model keeps memory busy"));
}
