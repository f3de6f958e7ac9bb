/*
 * Clicks and reads the built-in engine's panel while a real engine works beneath it, so what the
 * owner sees is compared with what the engine reports. A test prepares tools, model files and
 * environment variables, starts the state and opens the panel; several then change that stage to
 * force the next transition. Engine and panel move on through the event loop, so a change is
 * awaited with eventually() or toasted() before plain expectations read the rest. Tests with a
 * table keep one state and one folder for all their cases, so a case inherits what earlier ones
 * left behind.
 */
#include "harlune/ui/desktop/ai_engines_section/builtin_panel_model.h"

#include "harlune/ui/desktop/ai_engines_section/tests/builtin_panel_fixture.h"
#include "harlune_core/services/builtin_llm/builtin_model.h"
#include "harlune_engine/engine/ai_sources.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

using namespace harlune::desk::testing;
using platform::testing::runTask;

// The bare catalogue id, as setBuiltinModel() takes it; row keys carry "catalogue:" in front.
const QString kQwen4Id = QStringLiteral("qwen3-4b-instruct-2507");
// Has to equal the catalogue's file name for this model, or the placed file would not count as its
// download.
const QString kQwen4File = QStringLiteral("Qwen3-4B-Instruct-2507-Q4_K_M.gguf");
const QString kQwen4Name = QStringLiteral("Qwen3 4B Instruct (2507)");

// builtin_rows_test.cpp spells out the same sentence, so a new wording has to change in both.
const QString kFetchServer = QStringLiteral(
    "Put llama.cpp's llama-server on your PATH (from github.com/ggml-org/llama.cpp/releases, or "
    "built yourself) and press Install. It runs the model inside Brenvik.");

// "qwen3-8b" gives "catalogue:qwen3-8b", which inRow() then looks up as the item
// "builtin-row-catalogue:qwen3-8b".
QString row(const QString& id) {
    return QStringLiteral("catalogue:") + id;
}

class BuiltinPanelView : public BuiltinPanelTest {
protected:
    // The qwen3 4B file downloaded and chosen, with the source on the built-in engine.
    void chooseQwen4() {
        // The file comes first, so the model is already downloaded when it is chosen.
        placeModel(kQwen4File);
        // Choosing also makes the engine try to start: with llama-server in reach it goes on to
        // starting and running, without it the run state becomes missing.
        runTask(engine().ai().setBuiltinModel(kQwen4Id), std::chrono::seconds(30));
    }
    // llama.cpp's server in a folder of the search, as a program the owner put on the PATH.
    void placeServerOnPath() {
        // prepare() gives the engine this one folder to search. The link is not made over an
        // existing file, so a second call within a test needs the old link removed first.
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tools"))));
        ASSERT_TRUE(QFile::link(platform::testing::buildPath(QStringLiteral(LLAMA_SERVER_STANDIN_PATH)),
                                dir.filePath(QStringLiteral("tools/llama-server"))));
    }
    QStringList brewCalls() const {
        QFile file(dir.filePath(QStringLiteral("calls")));
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                   : QStringList();
    }
};

TEST_F(BuiltinPanelView, InstallFindsLlamaCppAndStartsTheChosenModel) {
    withBrew();
    startState();
    chooseQwen4();
    // Lets the start that came with the choice end before the check is held, so it cannot mix with
    // the states read below.
    ASSERT_TRUE(eventually([&] { return builtin().run() == EngineRun::missing; }));

    // Without the "open" file the "which" script loops, so the panel's look for llama.cpp stays
    // unanswered. This has to precede open(), whose last argument is false because waiting for
    // checked() would run into its 20 s limit.
    holdCheck();
    ShownPanel shown;
    open(shown, {}, {900, 1250}, false);
    EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Checking…"));
    EXPECT_FALSE(shown.item("builtin-status-detail"));
    EXPECT_FALSE(shown.item("builtin-install")) << "no Install before the check answers";
    EXPECT_FALSE(shown.item("builtin-start"));

    // The script sees the file at its next turn, about 20 ms later, and exits with 1: not found.
    openCheck();
    ASSERT_TRUE(eventually([&] { return shown.panel->checked(); }));
    EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Needs llama.cpp (free, open source)"));
    EXPECT_EQ(shown.text("builtin-status-detail"), kFetchServer);
    EXPECT_EQ(shown.label("builtin-install"), QStringLiteral("Install"));
    EXPECT_FALSE(shown.item("builtin-start")) << "a model is there, but only Install shows";
    EXPECT_FALSE(shown.item("builtin-stop"));

    ASSERT_TRUE(shown.click(shown.item("builtin-install")));
    // Read straight after the click, with no wait: the busy label has to be there at once, and
    // waiting could miss it if the install ends quickly.
    EXPECT_EQ(shown.label("builtin-install"), QStringLiteral("Installing…"));
    EXPECT_FALSE(shown.item("builtin-install")->isEnabled());
    ASSERT_TRUE(toasted(QStringLiteral("The built-in engine is installed.")));
    // contains() compares whole lines, so both the command and the PATH it ran with have to match
    // exactly.
    EXPECT_TRUE(
        brewCalls().contains(QStringLiteral("brew install llama.cpp PATH=/opt/homebrew/bin:/usr/local/bin")));
    // Not awaited: the toast may come only once the server runs, so Install needs no press of
    // Start after it. The title may follow a little later.
    EXPECT_EQ(builtin().run(), EngineRun::running);
    EXPECT_TRUE(eventually([&] {
        return shown.text("builtin-status-title") == QStringLiteral("Running · ") + kQwen4Name;
    })) << shown.text("builtin-status-title").toStdString();
    EXPECT_FALSE(shown.item("builtin-install"));
    EXPECT_TRUE(shown.item("builtin-stop"));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The built-in engine is installed.")});
}

TEST_F(BuiltinPanelView, AFailedInstallShowsItsSentenceAloneAndCanBeTriedAgain) {
    struct Case {
        const char* name;
        bool brew;
        // Null leaves HL_BREW_EXIT unset, as SetUp() left it.
        const char* exitCode;
        QString toast;
    };
    // The order matters: neither the brew script nor HL_BREW_EXIT is taken back between cases, so
    // the case without Homebrew has to come first.
    const Case cases[] = {
        {"no Homebrew", false, nullptr,
         QStringLiteral(
             "Put llama.cpp's llama-server on your PATH first (from "
             "github.com/ggml-org/llama.cpp/releases, or built yourself), then press Install again.")},
        {"brew fails", true, "1",
         QStringLiteral("brew install llama.cpp did not finish. See the engine log.")},
    };
    startState();
    for (const Case& c : cases) {
        if (c.brew)
            withBrew();
        if (c.exitCode)
            qputenv("HL_BREW_EXIT", c.exitCode);
        // The list gathers toasts across cases, and the comparison below wants exactly one.
        toasts.clear();
        ShownPanel shown;
        open(shown);
        ASSERT_TRUE(shown.click(shown.item("builtin-install"))) << c.name;
        ASSERT_TRUE(toasted(c.toast)) << c.name << ": " << toasts.join(u'|').toStdString();
        EXPECT_EQ(toasts, QStringList{c.toast}) << c.name;
        // The toast alone does not show that the panel has left its installing state, so that is
        // awaited before the button is read.
        ASSERT_TRUE(eventually([&] { return !shown.panel->installing(); })) << c.name;
        EXPECT_EQ(shown.label("builtin-install"), QStringLiteral("Install")) << c.name;
        EXPECT_TRUE(shown.item("builtin-install")->isEnabled()) << c.name;
        EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Needs llama.cpp (free, open source)"))
            << c.name;
    }
}

TEST_F(BuiltinPanelView, TheToolFoldersDecideWhatTheStatusSays) {
    struct Case {
        const char* name;
        bool server;
        QString title;
        QString detail;
        bool install;
    };
    const Case cases[] = {
        {"nothing installed", false, QStringLiteral("Needs llama.cpp (free, open source)"), kFetchServer,
         true},
        {"llama-server on the PATH", true, QStringLiteral("Choose a model below"),
         QStringLiteral("It downloads once and stays on this computer."), false},
    };
    startState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the link an earlier case may have left. On the first pass there is nothing to
        // remove, and the false result is ignored.
        QFile::remove(dir.filePath(QStringLiteral("tools/llama-server")));
        if (c.server)
            placeServerOnPath();
        // A new panel for each case, opened after the folder is set, so that its look for
        // llama.cpp meets this case's tools.
        ShownPanel shown;
        open(shown);
        EXPECT_EQ(shown.text("builtin-status-title"), c.title);
        EXPECT_EQ(shown.text("builtin-status-detail"), c.detail);
        EXPECT_EQ(shown.item("builtin-install") != nullptr, c.install);
    }
}

TEST_F(BuiltinPanelView, WithoutHomebrewInstallTakesTheLlamaServerPutOnThePathAndStarts) {
    startState();
    chooseQwen4();
    ShownPanel shown;
    open(shown);
    // Proves that the look ended without a server. The link is placed only afterwards, so the
    // click on Install has to search again to find it.
    ASSERT_EQ(shown.text("builtin-status-detail"), kFetchServer);
    placeServerOnPath();
    ASSERT_TRUE(shown.click(shown.item("builtin-install")));
    ASSERT_TRUE(toasted(QStringLiteral("The built-in engine is installed.")))
        << toasts.join(u'|').toStdString();
    EXPECT_TRUE(brewCalls().isEmpty());
    EXPECT_EQ(builtin().run(), EngineRun::running);
    EXPECT_TRUE(eventually([&] { return !shown.item("builtin-install"); }));
}

TEST_F(BuiltinPanelView, RunningShowsTheCallsAndContextAndStops) {
    installLlama();
    startState();
    // The status sentence counts these lines as calls, so the "1 call" below depends on it.
    runTask(engine().setLines(1));
    ShownPanel shown;
    open(shown);
    EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Choose a model below"));
    EXPECT_EQ(shown.text("builtin-status-detail"),
              QStringLiteral("It downloads once and stays on this computer."));
    EXPECT_FALSE(shown.item("builtin-start")) << "nothing to start without a model file";

    chooseQwen4();
    ASSERT_TRUE(eventually([&] { return builtin().run() == EngineRun::running; }));
    ASSERT_TRUE(eventually(
        [&] { return shown.text("builtin-status-title") == QStringLiteral("Running · ") + kQwen4Name; }));
    EXPECT_EQ(shown.text("builtin-status-detail"),
              QStringLiteral("Ready for 1 call at once · 16k each · nothing leaves this computer"));
    EXPECT_EQ(shown.item("builtin-lamp")->property("lampState").toString(), QStringLiteral("on"));
    EXPECT_FALSE(shown.item("builtin-start"));

    // Only the start of the new sentence is compared below; the context each of the four calls
    // gets is left open.
    runTask(engine().setLines(4), std::chrono::seconds(30));
    ASSERT_TRUE(eventually([&] {
        return shown.text("builtin-status-detail").startsWith(QStringLiteral("Ready for 4 calls at once · "));
    })) << shown.text("builtin-status-detail").toStdString();

    ASSERT_TRUE(shown.click(shown.item("builtin-stop")));
    ASSERT_TRUE(eventually([&] { return shown.text("builtin-status-title") == u"Not running"; }));
    EXPECT_EQ(shown.text("builtin-status-detail"), QStringLiteral("Press Start."));
    EXPECT_EQ(shown.item("builtin-lamp")->property("lampState").toString(), QStringLiteral("off"));
    EXPECT_EQ(shown.label("builtin-start"), QStringLiteral("Start"));
    EXPECT_FALSE(shown.item("builtin-stop"));
    EXPECT_FALSE(shown.item("builtin-log")) << "no log lines unless it failed";

    // Nothing is chosen anew: Start brings the engine back with the model chosen before Stop.
    ASSERT_TRUE(shown.click(shown.item("builtin-start")));
    EXPECT_TRUE(eventually([&] { return builtin().run() == EngineRun::running; }));
}

TEST_F(BuiltinPanelView, StartingReadsStartingAndCannotBePressedAgain) {
    installLlama();
    startState();
    // Set before the choice, because the server takes its environment when it is launched. Ten
    // minutes of loading far outlasts the 20 s waits, so the engine stays in starting while the
    // panel is read.
    qputenv("LLAMA_STANDIN_LOAD_MS", "600000");
    chooseQwen4();
    ShownPanel shown;
    open(shown);
    ASSERT_TRUE(eventually([&] { return builtin().run() == EngineRun::starting; }));
    EXPECT_EQ(shown.text("builtin-status-title"),
              QStringLiteral("Starting ") + kQwen4Name + QStringLiteral("…"));
    EXPECT_EQ(shown.text("builtin-status-detail"), QStringLiteral("Loading the model into memory."));
    EXPECT_EQ(shown.label("builtin-start"), QStringLiteral("Starting…"));
    EXPECT_FALSE(shown.item("builtin-start")->isEnabled());
    EXPECT_FALSE(shown.item("builtin-stop"));
}

TEST_F(BuiltinPanelView, AFailedEngineSaysWhyWithItsNewestLogLines) {
    struct Case {
        const char* name;
        const char* fault;
        // Copied into healthGap, which pause() sleeps instead of any wait under one second that
        // the engine asks for.
        std::chrono::milliseconds gap;
        QString detail;
    };
    const Case cases[] = {
        {"never healthy", "hang", std::chrono::milliseconds(1),
         QStringLiteral("The engine did not start in time.")},
        {"exits at start", "exit-at-start", std::chrono::milliseconds(20),
         QStringLiteral("The engine stopped (exit 1). See builtin-llm.log.")},
    };
    // A crashed server waits for the clock before its restart, and a start asked meanwhile waits behind it:
    // the crash comes last.
    installLlama();
    startState();
    placeModel(kQwen4File);
    ShownPanel shown;
    open(shown);
    for (const Case& c : cases) {
        qputenv("LLAMA_STANDIN_FAULT", c.fault);
        healthGap = c.gap;
        // Each case has to add log lines of its own; those of the case before do not count.
        const int before = int(builtin().logLines().size());
        // In the first case the source is not yet the built-in engine, and choosing the model
        // starts it. In the second it already is, so the failed engine is started again with its
        // button.
        if (!engine().ai().usesBuiltin())
            runTask(engine().ai().setBuiltinModel(kQwen4Id), std::chrono::seconds(30));
        else
            ASSERT_TRUE(shown.click(shown.item("builtin-start"))) << c.name;
        // The two details differ, so the text left from the first case cannot end the second one's
        // wait.
        ASSERT_TRUE(eventually([&] { return shown.text("builtin-status-detail") == c.detail; }, 30'000))
            << c.name << ": " << shown.text("builtin-status-detail").toStdString();
        EXPECT_EQ(builtin().run(), EngineRun::failed) << c.name;
        EXPECT_EQ(shown.text("builtin-status-title"), QStringLiteral("Stopped")) << c.name;
        EXPECT_EQ(shown.text("builtin-status-detail"), c.detail) << c.name;
        EXPECT_EQ(shown.label("builtin-start"), QStringLiteral("Start")) << c.name;
        EXPECT_TRUE(builtin().logLines().size() > before) << c.name;
        EXPECT_TRUE(shown.text("builtin-log").endsWith(builtin().logLines().last())) << c.name;
    }

    for (int i = 1; i <= 10; ++i)
        builtin().log(QStringLiteral("line %1").arg(i));
    const QStringList shownLines = shown.text("builtin-log").split(u'\n');
    ASSERT_EQ(shownLines.size(), 4) << shown.text("builtin-log").toStdString();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(shownLines[i].endsWith(QStringLiteral(" line %1").arg(7 + i)))
            << shownLines[i].toStdString();
}

TEST_F(BuiltinPanelView, CatalogueRowsAreGradedForThisComputer) {
    // The grades below depend on this computer, so it is set before the state starts.
    hardware = testComputer(8);
    startState();
    // This is the catalogue's file for qwen3-8b, which makes that row downloaded and too large at
    // once.
    placeModel(QStringLiteral("Qwen3-8B-Q4_K_M.gguf"));
    ShownPanel shown;
    open(shown);

    QStringList keys;
    for (const BuiltinRow& made : shown.panel->rowList())
        keys << made.key;
    QStringList catalogue;
    for (const BuiltinModel& entry : BuiltinModel::catalogue())
        catalogue << row(entry.id);
    // Order and count have to match too: the file placed above belongs to its catalogue row and
    // adds no "file:" row.
    EXPECT_EQ(keys, catalogue);
    EXPECT_EQ(shown.text("builtin-fits-here"), QStringLiteral("Up to 3 GB fits here"));

    struct Case {
        const char* id;
        const char* fit;
        bool best;
        const char* subtitle;
        bool downloadEnabled;
    };
    // The best mark does not simply follow the best grade: qwen3-1.7b has it with "Fits", while
    // the tiny testing model has "Great fit" and no mark.
    const Case cases[] = {
        {"qwen3-1.7b", "Fits", true, "Very light, for older computers.", true},
        {"qwen2.5-0.5b-instruct", "Great fit", false, "Tiny · for testing only.", true},
        {"qwen2.5-7b-instruct", "Too large", false, "Steady all-rounder, good with tools.", false},
        {"qwen3-8b", "Too large", false, "Downloaded · tap to use", false},
    };
    for (const Case& c : cases) {
        const QString key = row(QString::fromLatin1(c.id));
        EXPECT_EQ(shown.rowText(key, "fit-pill", "label"), QLatin1String(c.fit)) << c.id;
        EXPECT_EQ(shown.inRow(key, "builtin-row-best") != nullptr, c.best) << c.id;
        EXPECT_EQ(shown.rowText(key, "builtin-row-subtitle"), QString::fromUtf8(c.subtitle)) << c.id;
        QQuickItem* download = shown.inRow(key, "builtin-row-download");
        // A downloaded model has no Download button, so the button checks are skipped and its
        // downloadEnabled is never read.
        if (QString::fromUtf8(c.subtitle).startsWith(u"Downloaded")) {
            EXPECT_FALSE(download) << c.id;
            continue;
        }
        ASSERT_TRUE(download) << c.id;
        EXPECT_EQ(download->property("label").toString(), QStringLiteral("Download")) << c.id;
        EXPECT_EQ(download->isEnabled(), c.downloadEnabled) << c.id;
        EXPECT_EQ(download->property("kind").toString(),
                  c.best ? QStringLiteral("primary") : QStringLiteral("normal"))
            << c.id;
    }
    // No file of this model was placed, so the size shown comes from its catalogue entry.
    EXPECT_EQ(shown.rowText(row(QStringLiteral("qwen3-1.7b")), "builtin-row-size"), QStringLiteral("1.1 GB"));

    // Too large to download, but its file is here: it can still be used.
    ASSERT_TRUE(shown.click(shown.inRow(row(QStringLiteral("qwen3-8b")), "builtin-row-use")));
    ASSERT_TRUE(eventually([&] { return engine().ai().builtinModel() == QStringLiteral("qwen3-8b"); }));
    // Using a row also moves the source to the built-in engine; the test never set it itself.
    EXPECT_EQ(engine().ai().source(), AiSources::kBuiltin);
    // "In use" speaks of the choice and not of a running server: llama.cpp was never installed in
    // this test.
    EXPECT_TRUE(eventually([&] {
        return shown.rowText(row(QStringLiteral("qwen3-8b")), "builtin-row-subtitle") ==
               u"Downloaded · in use";
    }));
}

} // namespace
} // namespace harlune::desk
