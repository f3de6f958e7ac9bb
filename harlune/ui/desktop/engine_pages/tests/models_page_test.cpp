#include "harlune/ui/desktop/engine_pages/models_page_model.h"

#include "harlune/ui/desktop/engine_pages/tests/models_fixture.h"
#include "harlune_engine/engine/ai_sources.h"
#include "harlune_engine/engine/downloads.h"
#include "platform/async/clock_timers.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"

#include <QAbstractItemModelTester>
#include <QCoroSignal>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

namespace harlune::desk {
namespace {

using testing::installedModels;
using testing::ModelsPageTest;

TEST_F(ModelsPageTest, FiltersListTheCatalogueAndTheInstalledExtras) {
    withOllama(installedModels());
    openPage();
    ASSERT_TRUE(page->ollamaRunning());
    // 16 GB: the 12, 14, 30 and 32 billion models are too large.
    const QStringList fits{"qwen2.5:0.5b", "qwen3:1.7b", "llama3.2:3b",     "qwen3:4b-instruct",
                           "gemma3:4b",    "qwen3:8b",   "mistral-nemo:12b"};
    EXPECT_EQ(page->filter(), "fits");
    EXPECT_EQ(listed(), fits);
    page->setFilter(QStringLiteral("all"));
    // Ten catalogue entries, the six that fit and the four too large ones, plus the one extra.
    EXPECT_EQ(listed().size(), 11);
    EXPECT_EQ(listed().last(), "mistral-nemo:12b");
    EXPECT_EQ(rowOf("gemma3:12b").fit, "tooLarge");
    EXPECT_FALSE(rowOf("gemma3:12b").canDownload);
    page->setFilter(QStringLiteral("downloaded"));
    EXPECT_EQ(listed(), (QStringList{"llama3.2:3b", "gemma3:4b", "mistral-nemo:12b"}));
    page->setFilter(QStringLiteral("nonsense"));
    EXPECT_EQ(page->filter(), "downloaded") << "an unknown filter is ignored";

    // This refers to a row inside the page's list, so nothing that could change the rows comes
    // between here and its last use.
    const ModelRow& extra = rowOf("mistral-nemo:12b");
    EXPECT_EQ(extra.name, "mistral-nemo:12b");
    EXPECT_EQ(extra.sizeText, "7.07 GB");
    EXPECT_EQ(extra.note, "Downloaded · 12.2B Q4_0");
    EXPECT_EQ(extra.fit, "") << "no parameters, so no fit";
    EXPECT_TRUE(extra.installed);
    // A catalogue entry shows the catalogue's size. The installed 3338801804 bytes would have
    // printed as 3.34 GB.
    EXPECT_EQ(rowOf("gemma3:4b").sizeText, "3.3 GB");
    EXPECT_EQ(rowOf("llama3.2:3b").fit, "great");
}

TEST_F(ModelsPageTest, WithoutHardwareEveryEntryFitsAndNoPillIsDrawn) {
    withOllama(installedModels());
    // The coroutine below can still be waiting when the gate is destroyed; a QPointer turns null
    // then, where a plain pointer would dangle.
    QPointer<testing::TestGate> held(&heldFacts);
    // The hook set up by the fixture is copied and run first, so its LM Studio and llama.cpp
    // settings stay in force.
    customise = [base = customise, held](AppStateOptions& o) {
        base(o);
        // The facts never come while the test runs.
        o.engine.detectHardware = [held]() -> QCoro::Task<Hardware> {
            if (held && !held->open)
                co_await qCoro(held.data(), &testing::TestGate::opened);
            co_return Hardware();
        };
    };
    // Launches the state by hand and waits for the attachment alone, because the hardware facts
    // stay held back.
    state = std::make_unique<AppState>(deskOptions());
    state->launch();
    ASSERT_TRUE(waitFor([&] { return state->attached(); }));
    // The refresh runs to its end before the page exists, so the page can be asked about Ollama
    // below without a wait.
    platform::testing::runTask(engine().refreshEngine());
    ASSERT_FALSE(engine().hardware());
    page = std::make_unique<ModelsPageModel>();
    page->setModelObject(state.get());
    ASSERT_TRUE(page->ollamaRunning());
    page->setFilter(QStringLiteral("fits"));
    EXPECT_EQ(listed().size(), 11);
    for (const ModelRow& row : page->rows()->rows())
        EXPECT_EQ(row.fit, "") << row.id.toStdString();
    // Nothing is loaded, and the "of 16 GB" part is left out because the computer's memory is
    // unknown.
    EXPECT_EQ(page->loadedTotal(), "Using 0.0 GB");
}

TEST_F(ModelsPageTest, LoadsUnloadsAndDeletesWithABusyMarkPerModel) {
    withOllama(installedModels());
    openPage();
    // Slow answers, so that the busy marks can be seen.
    ollama->control->script(Json{{"delayMs", 300}, {"fault", "@/api/generate"}});
    // The busy mark is set within the call itself, so it can be checked before the event loop has
    // run.
    page->load(QStringLiteral("gemma3:4b"));
    page->load(QStringLiteral("llama3.2:3b"));
    EXPECT_TRUE(page->isBusy("gemma3:4b"));
    EXPECT_TRUE(page->isBusy("llama3.2:3b")) << "different models are busy at once";
    EXPECT_EQ(rowOf("gemma3:4b").loadLabel, "Loading…");
    // This model is still busy, so the call has to be dropped. The toasts could not show that; the
    // count of requests below does.
    page->load(QStringLiteral("gemma3:4b"));
    ASSERT_TRUE(toasted("Loaded gemma3:4b"));
    ASSERT_TRUE(toasted("Loaded llama3.2:3b"));
    // The toast and the end of the busy mark are separate signals, so each gets its own wait.
    ASSERT_TRUE(waitFor([&] { return !page->isBusy("gemma3:4b") && !page->isBusy("llama3.2:3b"); }));
    EXPECT_EQ(ollama->control->seen().count("POST /api/generate"), 2) << "a second load of a busy model ran";
    EXPECT_TRUE(rowOf("gemma3:4b").loaded);
    EXPECT_EQ(engine().ai().loadedModels().size(), 2);
    const QVariantMap tile = loadedTileOf(QStringLiteral("gemma3:4b"));
    EXPECT_EQ(tile.value("name"), "gemma3:4b");
    EXPECT_EQ(tile.value("initial"), "G");
    // 3338801804 bytes round to 3.34 GB, and a share in graphics memory is enough for "GPU".
    EXPECT_EQ(tile.value("detail"), "3.34 GB · GPU") << "the stand-in holds half of it in graphics memory";
    // 3338801804 and 2019393189 bytes make 5.358 GB, shown with one decimal.
    EXPECT_EQ(page->loadedTotal(), "Using 5.4 GB of 16 GB");

    // The tile stays while the unload runs and only changes its label; it goes once the engine's
    // list no longer has the model.
    page->unload(QStringLiteral("gemma3:4b"));
    EXPECT_EQ(loadedTileOf(QStringLiteral("gemma3:4b")).value("unloadLabel"), "Unloading…");
    ASSERT_TRUE(toasted("Unloaded gemma3:4b"));
    ASSERT_TRUE(
        waitFor([&] { return engine().ai().loadedModels().size() == 1 && !page->isBusy("gemma3:4b"); }));
    EXPECT_FALSE(rowOf("gemma3:4b").loaded);

    ollama->control->script(Json{{"delayMs", 0}});
    // A failed load must clear the mark too: a model left busy would have its later loads dropped
    // like the repeated one above.
    page->load(QStringLiteral("not-there"));
    ASSERT_TRUE(toasted("model \"not-there\" not found, try pulling it first"));
    ASSERT_TRUE(waitFor([&] { return !page->isBusy("not-there"); })) << "a failure clears its busy mark";
    EXPECT_FALSE(toasts.contains("Loaded not-there"));
}

TEST_F(ModelsPageTest, ChoosesAndDownloadsThroughTheEngine) {
    withOllama(installedModels());
    openPage();
    // The engine takes the choice first and the row follows from it, hence two waits.
    page->useForCalls(QStringLiteral("gemma3:4b"));
    ASSERT_TRUE(waitFor([&] { return engine().ai().llmModel() == QStringLiteral("gemma3:4b"); }));
    ASSERT_TRUE(waitFor([&] { return rowOf("gemma3:4b").chosen; }));
    EXPECT_FALSE(rowOf("llama3.2:3b").chosen);

    // Under "fits" the too large model has no row, so the list is widened before its download is
    // tried.
    page->setFilter(QStringLiteral("all"));
    page->download(QStringLiteral("gemma3:12b"));
    EXPECT_FALSE(engine().downloads().pulls().contains("gemma3:12b")) << "a too large model was pulled";
    // Attached before the pull, the tester checks the row model on each change it signals, and in
    // Fatal mode an inconsistency ends the run.
    QAbstractItemModelTester tester(page->rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The spies start after the filter change, whose row changes must not count, and before the
    // download, so that its first report is not missed.
    QSignalSpy changed(page->rows(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(page->rows(), &QAbstractItemModel::modelReset);
    QStringList labels;
    // The label is read at the moment of each signal, because afterwards only the last one could
    // be seen.
    QObject::connect(
        page->rows(), &QAbstractItemModel::dataChanged, page.get(), [&](const QModelIndex& first) {
            labels.append(first.data(ModelRows::ItemRole).toMap().value("downloadLabel").toString());
        });
    // This position holds to the end of the test: a pull changes the entry's marks, not its place
    // in catalogue order.
    const int at = int(listed().indexOf("qwen3:1.7b"));
    page->download(QStringLiteral("qwen3:1.7b"));
    ASSERT_TRUE(waitFor([&] { return page->rows()->find("qwen3:1.7b")->pulling; }));
    ASSERT_TRUE(waitFor([&] { return rowOf("qwen3:1.7b").installed; }));
    EXPECT_FALSE(rowOf("qwen3:1.7b").pulling);
    // Every progress report re-drew the pulled row alone; the only other row that changed is the earlier
    // choice, which the finished pull replaced.
    EXPECT_GE(changed.count(), 4);
    const int earlier = int(listed().indexOf("gemma3:4b"));
    // The first two arguments of dataChanged are the first and last index of the range; equal rows
    // mean that one row was redrawn.
    for (const QList<QVariant>& signal : changed) {
        const int row = signal.at(0).toModelIndex().row();
        EXPECT_EQ(signal.at(1).toModelIndex().row(), row);
        EXPECT_TRUE(row == at || row == earlier) << row;
    }

    // A reset makes a view build its rows anew, so progress has to arrive through dataChanged
    // alone.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_TRUE(labels.contains("0%")) << labels.join(u' ').toStdString();
    EXPECT_TRUE(labels.contains("50%")) << labels.join(u' ').toStdString();
    EXPECT_TRUE(waitFor([&] { return rowOf("qwen3:1.7b").chosen; })) << "a finished pull becomes the choice";
    EXPECT_FALSE(rowOf("gemma3:4b").chosen);
}

TEST_F(ModelsPageTest, RefreshesEveryFiveSecondsOnTheClockUntilTheViewGoes) {
    withOllama(installedModels());
    openPage();
    // The page's own first refresh, then nothing else reads the list.
    ASSERT_TRUE(waitFor([&] { return ollama->control->seen().count("GET /api/tags") >= 2; }));
    const auto tagsRead = [&] { return ollama->control->seen().count("GET /api/tags"); };
    const qsizetype before = tagsRead();
    ollama->control->script(Json{{"models", Json::parse(R"([{"name": "qwen3:8b", "size": 5200000000}])")}});
    // 4900 ms leave the refresh not yet due, and the next 100 ms reach exactly 5000. Had the first
    // step fired it as well, there would be two readings instead of one.
    clock.advance(std::chrono::milliseconds(4900));
    engine().timers().fireDue();
    clock.advance(std::chrono::milliseconds(100));
    engine().timers().fireDue();
    ASSERT_TRUE(waitFor([&] { return page->rows()->find("qwen3:8b") && rowOf("qwen3:8b").installed; }));
    // This row existed only because the model was installed; no catalogue entry keeps it in the
    // list.
    EXPECT_FALSE(page->rows()->find("mistral-nemo:12b")) << "a model Ollama no longer has is still listed";
    EXPECT_EQ(tagsRead(), before + 1) << "the page refreshed before 5 s were up";
    clock.advance(std::chrono::seconds(5));
    engine().timers().fireDue();
    ASSERT_TRUE(waitFor([&] { return tagsRead() == before + 2; })) << "the refresh does not repeat";

    // Counted while the page lives: its destruction must take away exactly one timer, the refresh.
    const qsizetype timers = engine().timers().activeCount();
    page.reset();
    EXPECT_EQ(engine().timers().activeCount(), timers - 1) << "leaving the page keeps its refresh";
    // Twenty seconds would hold four more refreshes. With the page gone, only the explicit refresh
    // adds to the two readings so far, which makes three.
    clock.advance(std::chrono::seconds(20));
    engine().timers().fireDue();
    platform::testing::runTask(engine().refreshEngine());
    EXPECT_EQ(tagsRead(), before + 3) << "a page that is gone still refreshes";
}

TEST_F(ModelsPageTest, EnginePanelsTellWhatThisComputerHas) {
    // The details and actions follow the order of the panels: Ollama, llama.cpp, LM Studio, vLLM.
    // An action is written as its kind, a colon and its label.
    struct Case {
        const char* name;
        bool ollamaRuns;
        bool ollamaProgram;
        bool llama;
        // "running", "folder" or "none".
        const char* lmStudio;
        QStringList details;
        QStringList actions;
    };
    const Case cases[] = {
        {"nothing",
         false,
         false,
         false,
         "none",
         {"Not installed", "Not installed", "Not installed", "Linux + NVIDIA GPU only"},
         {"button:Download", "button:Download", "button:Download", "pill:Not available here"}},
        {"installed, not running",
         false,
         true,
         true,
         "folder",
         {"Installed · not running", "Installed · llama-server", "Installed · not running",
          "Linux + NVIDIA GPU only"},
         {"button:Start", "pill:Use it: Built into Brenvik", "pill:Use it: Your AI server",
          "pill:Not available here"}},
        {"running",
         true,
         false,
         true,
         "running",
         {"v0.6.2 · running · port 11434", "Installed · llama-server", "Running · port 1234",
          "Linux + NVIDIA GPU only"},
         {"pill:In use", "pill:Use it: Built into Brenvik", "pill:Use it: Your AI server",
          "pill:Not available here"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        state.reset();
        ollama.reset();
        if (c.ollamaRuns)
            withOllama(installedModels());
        // The fixture's hook reads this when the state starts, so setting the member is enough.
        // The same holds for lmStudioUrl below.
        llamaFound = c.llama;
        QTemporaryDir programs;
        const QString program = programs.filePath(QStringLiteral("ollama"));
        if (c.ollamaProgram) {
            // The program only has to exist at that path to count as installed; no step here
            // starts it.
            ASSERT_TRUE(QFile::link(QStringLiteral("/bin/true"), program));
        }
        platform::testing::HttpPeer lmStudio;
        // An empty model list is answer enough for LM Studio to count as running.
        lmStudio.otherwise(platform::testing::HttpPeer::json(Json{{"data", Json::array()}}));
        lmStudioUrl =
            QLatin1String(c.lmStudio) == u"running"
                ? lmStudio.url() + QStringLiteral("/v1/models")
                : QStringLiteral("http://127.0.0.1:%1/v1/models").arg(platform::testing::freePort());
        // A folder made for the case before would make LM Studio look installed, so each case
        // begins with an empty one.
        QDir(lmFolder.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(lmFolder.path()));
        if (QLatin1String(c.lmStudio) == u"folder") {
            ASSERT_TRUE(QDir().mkpath(lmFolders.first()));
        }
        // Kept so that it can be put back once the page is open. Otherwise each pass would wrap
        // the hook of the last one.
        const auto base = customise;
        customise = [base, program](AppStateOptions& o) {
            base(o);
            o.engine.ollamaPlaces.programPaths = {program};
        };
        openPage();
        customise = base;
        QStringList details;
        QStringList actions;
        QStringList labels;
        for (const QVariant& value : page->engines()) {
            const QVariantMap map = value.toMap();
            labels.append(map.value("label").toString());
            details.append(map.value("detail").toString());
            actions.append(map.value("action").toString() + u':' + map.value("actionLabel").toString());
        }
        EXPECT_EQ(labels, (QStringList{"Ollama", "llama.cpp", "LM Studio", "vLLM"}));
        EXPECT_EQ(details, c.details);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(panel("ollama").value("running").toBool(), c.ollamaRuns);
    }
}

TEST_F(ModelsPageTest, PanelButtonsOpenTheDownloadPagesAndStartOllama) {
    openPage();
    EXPECT_FALSE(page->ollamaRunning());
    EXPECT_TRUE(page->rows()->rows().isEmpty()) << "models listed while Ollama is not running";
    page->engineAction(QStringLiteral("ollama-download"));
    page->engineAction(QStringLiteral("llama-download"));
    page->engineAction(QStringLiteral("lmstudio-download"));
    // The links are taken from the recorded commands, and their order must match the order of the
    // three actions.
    ASSERT_TRUE(waitFor([&] { return opened().size() == 3; }));
    EXPECT_EQ(opened(), (QStringList{ModelsPageModel::kOllamaDownload, ModelsPageModel::kLlamaReleases,
                                     ModelsPageModel::kLmStudioDownload}));
}

TEST_F(ModelsPageTest, StartRunsTheInstalledOllamaAndRefreshes) {
    // The port is picked in advance because both sides need it: the engine as its base address,
    // the program through its environment.
    const quint16 port = platform::testing::freePort();
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port);
    // The started program inherits where to listen.
    qputenv("OLLAMA_HOST", QByteArray("127.0.0.1:") + QByteArray::number(port));
    const auto base = customise;
    customise = [base, url](AppStateOptions& o) {
        base(o);
        o.engine.ollamaPlaces.baseUrl = url;
        o.engine.ollamaPlaces.programPaths = {
            platform::testing::buildPath(QStringLiteral(OLLAMA_STANDIN_PATH))};
        o.engine.ollamaPlaces.appFolder = QStringLiteral("/nonexistent/Ollama.app");
    };
    openPage();
    EXPECT_EQ(panel("ollama").value("detail"), "Installed · not running");
    EXPECT_EQ(panel("ollama").value("actionLabel"), "Start");
    page->engineAction(QStringLiteral("ollama-start"));
    // The result is kept and asserted only after the clean-up. An ASSERT here would leave the
    // function with the program still running and the variable still set.
    const bool started = waitFor([&] { return page->ollamaRunning(); });
    qunsetenv("OLLAMA_HOST");
    // The program runs on its own once started: end it by its id.
    harlune::testing::StandinControl control(url);
    if (control.answers()) {
        const qint64 pid = control.get("/standin/info").value("pid", qint64(0));
        // kill() with 0 would signal the test's own process group, and 1 is the init process. A
        // missing id reads as 0 and is skipped.
        if (pid > 1)
            ::kill(pid_t(pid), SIGTERM);
    }
    ASSERT_TRUE(started);
    EXPECT_EQ(panel("ollama").value("detail"), "v0.6.2 · running · port 11434");
    EXPECT_FALSE(page->rows()->rows().isEmpty());
}

TEST_F(ModelsPageTest, TheChosenModelShowsUsedForCallsAndTheSourceLightsTheOllamaPill) {
    withOllama(installedModels());
    // llama.cpp must be found, since its panel is to show the built-in source in use at the end.
    llamaFound = true;
    openPage();
    page->load(QStringLiteral("gemma3:4b"));
    page->load(QStringLiteral("llama3.2:3b"));
    ASSERT_TRUE(
        waitFor([&] { return engine().ai().loadedModels().size() == 2 && !page->isBusy("gemma3:4b"); }));
    const auto run = [](QCoro::Task<void> task) { platform::testing::runTask(std::move(task)); };
    run(engine().ai().setLlmModel(QStringLiteral("llama3.2:3b"), true));
    ASSERT_TRUE(waitFor([&] { return rowOf("llama3.2:3b").chosen; }));
    // A map sorts by name, so the order in which the two loads ended does not matter.
    QMap<QString, bool> chosen;
    for (const QVariant& tile : page->loadedModels())
        chosen.insert(tile.toMap().value("name").toString(), tile.toMap().value("chosen").toBool());
    EXPECT_EQ(chosen, (QMap<QString, bool>{{"gemma3:4b", false}, {"llama3.2:3b", true}}));
    EXPECT_EQ(panel("ollama").value("actionLabel"), "In use");
    EXPECT_EQ(panel("ollama").value("actionTone"), "amber");
    // Ollama keeps running, but its pill falls back from "In use" to a neutral "Running" as the
    // source moves to the built-in engine.
    run(engine().ai().setLlmSource(AiSources::kBuiltin));
    ASSERT_TRUE(waitFor([&] { return panel("ollama").value("actionLabel") == "Running"; }));
    EXPECT_EQ(panel("ollama").value("actionTone"), "neutral");
    EXPECT_EQ(panel("llama").value("actionLabel"), "In use · built in");
}

} // namespace
} // namespace harlune::desk
