/*
 * Checks how the engine finds, installs and reports llama-server, with scripts from the fixtures
 * folder in place of the real tools. A test chooses what the search can find, steers the fake
 * Homebrew through HL_BREW_ environment variables, runs an engine task to its end, and then looks
 * at the result, the run state, the log and the recorded Homebrew calls. The variables belong to
 * the whole process, so the fixture's set-up puts them back to a known state before a test begins.
 */
#include "harlune_core/services/builtin_llm/builtin_engine.h"
#include "harlune_core/services/builtin_llm/install_error.h"
#include "platform/async/clock.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using platform::testing::runTask;

namespace harlune {
namespace {

QString fixture(const QString& name) {
    // Starts from this source file's own folder, so the fixtures are found whatever the working
    // directory is.
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/") + name;
}

// The ASSERT inside leaves just this helper on failure; the calling test runs on with the failure
// recorded.
void makeProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    // A search for programs may pass over a file without the execute bit, so the owner's bit is
    // added to whatever the file was created with.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Homebrew, "which" and llama.cpp's server as stand-ins in folders of the test's choosing.
class LlamaInstall : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("HL_BREW_DIR", dir.path().toUtf8());
        // A value left by an earlier test in the same process would otherwise change what the fake
        // Homebrew answers here.
        qunsetenv("HL_BREW_PREFIX");
        qunsetenv("HL_BREW_EXIT");
        search(true, false);
    }
    // Homebrew in the folders or not; "which" that finds every program or none.
    void search(bool withBrew, bool whichFinds) {
        platform::ToolSearch tools;
        // No test here creates this folder, so looking in it finds nothing and the real folders of
        // the machine stay out of the search.
        tools.folders = {dir.filePath("empty")};
        if (withBrew)
            tools.folders.append(fixture("brew_bin"));
        tools.which = fixture(whichFinds ? "which/found" : "which/not_found");
        engine.setToolSearch(tools);
    }
    QStringList brewCalls() const {
        QFile file(dir.filePath("calls"));
        // No file means that no call was recorded, which is an empty list and not an error. The
        // list grows over a whole test, because nothing here clears the file between cases.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // The log without its time stamps.
    QStringList logTexts() const {
        QStringList texts;
        // Drops everything up to the first space, so "12:00 ==> Done" becomes "==> Done"; later
        // spaces are kept.
        for (const QString& line : engine.logLines())
            texts.append(line.section(u' ', 1));
        return texts;
    }

    // Order matters: the engine's initializer uses dir and clock, so both are declared before it.
    // Destruction runs the other way, and the engine is gone before the folder is removed.
    QTemporaryDir dir;
    platform::ManualClock clock;
    BuiltinEngine engine{dir.path() + "/data", clock};
};

} // namespace

TEST_F(LlamaInstall, BrewRunsWithItsFoldersFirst) {
    const QMap<QString, QString> env = BuiltinEngine::brewEnv();
    EXPECT_EQ(env.keys(), QStringList{"PATH"});
    // The inherited PATH stays at the end, so Homebrew's folders win without hiding the other
    // tools.
    EXPECT_EQ(env["PATH"], "/opt/homebrew/bin:/usr/local/bin:" + qEnvironmentVariable("PATH"));
}

TEST_F(LlamaInstall, FindServerPrefersThePrivateCopyThenHomebrewThenAnInstalledOne) {
    // The engine's data folder is dir/data, so its private copy is looked for in bin below that.
    const QString own = dir.filePath("data/bin/llama-server");
    const QString cellar = dir.filePath("cellar/llama.cpp");
    const QString brewed = cellar + "/bin/llama-server";
    struct Case {
        const char* name;
        bool ownCopy;
        bool brewCopy;
        std::optional<QString> prefix;
        bool withBrew;
        bool whichFinds;
        std::optional<QString> found;
    };
    // The cases go down the order of preference, taking away what won before. In the fourth,
    // Homebrew's copy is on disk but cannot be found without a prefix, so the search has to move
    // on to "which" instead of failing.
    const Case cases[] = {
        {"private copy wins", true, true, cellar, true, true, own},
        {"Homebrew's copy", false, true, cellar, true, true, brewed},
        {"Homebrew without llama.cpp, which", false, false, cellar, true, true,
         "/somewhere/bin/llama-server"},
        {"brew --prefix fails", false, true, std::nullopt, true, true, "/somewhere/bin/llama-server"},
        {"no Homebrew", false, true, cellar, false, true, "/somewhere/bin/llama-server"},
        {"nowhere", false, false, std::nullopt, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Copies made for the previous case would still be found and decide this one, so both
        // trees go first.
        QDir(dir.filePath("data")).removeRecursively();
        QDir(dir.filePath("cellar")).removeRecursively();
        if (c.ownCopy)
            makeProgram(own);
        if (c.brewCopy)
            makeProgram(brewed);
        if (c.prefix)
            qputenv("HL_BREW_PREFIX", c.prefix->toUtf8());
        else
            qunsetenv("HL_BREW_PREFIX");
        search(c.withBrew, c.whichFinds);
        EXPECT_EQ(runTask(engine.findServer()), c.found) << c.name;
    }
}

TEST_F(LlamaInstall, HomebrewIsAskedForItsPrefixInItsEnvironment) {
    qputenv("HL_BREW_PREFIX", dir.filePath("cellar").toUtf8());
    runTask(engine.findServer());
    EXPECT_EQ(brewCalls(), QStringList{"brew --prefix llama.cpp PATH=/opt/homebrew/bin:/usr/local/bin"});
}

TEST_F(LlamaInstall, WithoutHomebrewAnInstalledServerIsUsedAsItIsAndNothingRuns) {
    struct Case {
        const char* name;
        QStringList folders;
        std::optional<QString> failure;
        EngineRun run;
    };
    const Case cases[] = {
        {"no llama-server anywhere",
         {dir.filePath("empty")},
         "Put llama.cpp's llama-server on your PATH first (from github.com/ggml-org/llama.cpp/releases, or "
         "built yourself), then press Install again.",
         EngineRun::missing},
        {"llama-server on the PATH",
         {dir.filePath("empty"), fixture("server_bin")},
         std::nullopt,
         EngineRun::stopped},
    };
    // A pkill that ends nothing: no stray server to look for here.
    engine.setPkillProgram(fixture("which/not_found"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search(false, false);
        // With no server to be found, start() leaves the engine missing. That is the state
        // install() must change or keep, and it has to be set up again for the second case, since
        // the first and second share one engine.
        runTask(engine.start(dir.filePath("model.gguf"), std::nullopt, 1, std::nullopt));
        ASSERT_EQ(engine.run(), EngineRun::missing);
        // Counted after start(), so that lines from the set-up do not matter: install() itself
        // must add none.
        const qsizetype logged = engine.logLines().size();
        platform::ToolSearch tools;
        tools.folders = c.folders;
        // With "which" finding nothing, the case's folders alone decide the outcome.
        tools.which = fixture("which/not_found");
        engine.setToolSearch(tools);
        std::optional<QString> failure;
        try {
            runTask(engine.install());
        } catch (const InstallError& error) {
            failure = error.message();
        }
        // An empty failure means that install() returned normally, so one comparison covers both
        // the error text and its absence.
        EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(engine.run(), c.run);
        EXPECT_TRUE(brewCalls().isEmpty());
        EXPECT_EQ(engine.logLines().size(), logged);
    }
}

TEST_F(LlamaInstall, InstallLogsHomebrewsOutputAsItArrives) {
    int notified = 0;
    engine.addListener([&notified] { ++notified; });
    runTask(engine.install());
    EXPECT_EQ(brewCalls(), QStringList{"brew install llama.cpp PATH=/opt/homebrew/bin:/usr/local/bin"});
    const QStringList log = logTexts();
    // first() on an empty list is invalid, so the test must stop here if nothing was logged.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "$ brew install llama.cpp");
    EXPECT_TRUE(log.contains("==> Fetching llama.cpp"));
    EXPECT_TRUE(log.contains("Warning: something minor"));
    // The check mark arrived in two pieces and is whole in the log.
    EXPECT_TRUE(log.contains(QStringLiteral("\u2713 done")));
    EXPECT_EQ(engine.run(), EngineRun::stopped);
    // One notification per log line is not enough: at least one more must come. It is a lower
    // bound, so extra ones do no harm.
    EXPECT_GE(notified, log.size() + 1);
}

TEST_F(LlamaInstall, AnInstallTurnsAMissingEngineIntoAStoppedOne) {
    search(false, false);
    // A pkill that ends nothing: no stray server to look for here.
    engine.setPkillProgram(fixture("which/not_found"));
    // Brings the engine to missing by a failed search; Homebrew is put within reach only
    // afterwards, so the change to stopped comes from the install.
    runTask(engine.start(dir.filePath("model.gguf"), std::nullopt, 1, std::nullopt));
    ASSERT_EQ(engine.run(), EngineRun::missing);
    search(true, false);
    runTask(engine.install());
    EXPECT_EQ(engine.run(), EngineRun::stopped);
}

TEST_F(LlamaInstall, AFailedInstallPointsAtTheLog) {
    // Makes the fake Homebrew end with exit code 1, which install() must turn into an
    // InstallError.
    qputenv("HL_BREW_EXIT", "1");
    try {
        runTask(engine.install());
        FAIL() << "a failed install succeeded";
    } catch (const InstallError& error) {
        EXPECT_EQ(error.message(), "brew install llama.cpp did not finish. See the engine log.");
    }
    // The message sends the user to the log, so output from before the failure must still be
    // there.
    EXPECT_TRUE(logTexts().contains("==> Fetching llama.cpp"));
}

TEST_F(LlamaInstall, StatusAsksWhichOnly) {
    struct Case {
        const char* name;
        QString which;
        EngineStatus status;
    };
    const EngineStatus installed("llama.cpp", "Installed · llama-server", EngineState::installed);
    const EngineStatus missing("llama.cpp", "Not installed", EngineState::missing);
    // A "which" that cannot be started counts as not installed and must not let an error escape
    // from status().
    const Case cases[] = {
        {"which finds it", fixture("which/found"), installed},
        {"which does not", fixture("which/not_found"), missing},
        {"which cannot run", dir.filePath("no-which"), missing},
    };
    // Homebrew's copy exists, but only "which" counts here.
    makeProgram(dir.filePath("cellar/bin/llama-server"));
    qputenv("HL_BREW_PREFIX", dir.filePath("cellar").toUtf8());
    for (const Case& c : cases) {
        platform::ToolSearch tools;
        // Both Homebrew and a llama-server lie in the search folders on purpose: the two missing
        // cases would fail if status() looked there.
        tools.folders = {fixture("brew_bin"), fixture("server_bin")};
        tools.which = c.which;
        engine.setToolSearch(tools);
        EXPECT_EQ(runTask(engine.status()), c.status) << c.name;
    }
}

} // namespace harlune
