#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "harlune_core/services/voice_engine/voice_installers.h"
#include "platform/testing/checkout_paths.h"

#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace harlune {
namespace {

using platform::testing::runTask;

// Built from this source file's own path, not from the current folder of the test run.
QString installBin() {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/install_bin");
}

// A file that cannot be opened gives "(missing)", which a comparison can tell from an empty file.
// calls() tests for this exact text, so the two must change together.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
}

// The installers over a temporary data folder, with the stand-ins of uv, python3 and pkg-config, other
// tools as scripts that only record their call, a SIP service that is there or not, and the log as plain
// lines.
class VoiceInstallers : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("STANDIN_CALLS", dir.filePath("calls").toUtf8());
        qunsetenv("STANDIN_FAIL");
        qunsetenv("STANDIN_PKG_CONFIG");
        tools({"uv"});
    }
    // The environment outlives the fixture object, so a failure set by one test would otherwise
    // reach later tests in the same process.
    void TearDown() override {
        qunsetenv("STANDIN_FAIL");
        qunsetenv("STANDIN_PKG_CONFIG");
    }
    // Only the named tools can be found: the stand-in of each name that has one, else a recording script.
    void tools(const QStringList& names) {
        // Each call gets a new numbered folder, so tools of an earlier call can no longer be
        // found: SetUp makes tools-1, and a test that calls tools() itself goes on with tools-2.
        // Paths taken from tool() before such a call name the old folder.
        const QString folder = dir.filePath(QStringLiteral("tools-%1").arg(++toolSets));
        QDir().mkpath(folder);
        for (const QString& name : names) {
            const QString path = folder + u'/' + name;
            if (QFileInfo::exists(installBin() + u'/' + name)) {
                QFile::link(installBin() + u'/' + name, path);
                continue;
            }
            QFile script(path);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            // The name is fixed when the script is written, but $STANDIN_CALLS and $* are expanded
            // when it runs. A script named "brew" started with "install go" appends the line "brew
            // install go".
            script.write("#!/bin/sh\necho \"" + name.toUtf8() + " $*\" >> \"$STANDIN_CALLS\"\n");
            // Closing flushes the buffered text, so the script is complete before an installer can
            // start it.
            script.close();
            // The shell has to read the script as well as being allowed to execute it, hence both
            // permissions.
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        setup.toolSearch.folders = {folder};
        // /bin/false prints nothing and exits with a failure, so asking it for a program's path
        // cannot turn up the tools really installed on this machine.
        setup.toolSearch.which = QStringLiteral("/bin/false");
    }
    QString data(const QString& relative) const { return dir.filePath("data/" + relative); }
    QString tool(const QString& name) const { return setup.toolSearch.folders.first() + u'/' + name; }
    // The log split into lines: a program's output piece may hold several.
    QStringList loggedLines() const { return logged.join(u'\n').split(u'\n'); }
    // The command lines logged, without their output.
    QStringList commands() const { return logged.filter(QRegularExpression(QStringLiteral("^\\$ "))); }
    // The programs run, as the stand-ins recorded them.
    QStringList calls() const {
        // No calls file means that no script has recorded anything, which is an empty list and not
        // an error.
        const QString text = readText(dir.filePath("calls"));
        return text == QLatin1String("(missing)") ? QStringList() : text.split(u'\n', Qt::SkipEmptyParts);
    }
    // Gives the message of a VoiceInstallError, or "(no error)" when the task completes, so
    // success and failure can share one comparison. Other exceptions are not caught and fail the
    // test.
    QString failure(QCoro::Task<void> task) {
        try {
            runTask(std::move(task), std::chrono::seconds(30));
        } catch (const VoiceInstallError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }
    // The order of the four texts matters: agent script, offline_voice.py, requirements.txt and
    // voice_policy.py. Each text is different, so a mix-up shows when the files are read back.
    QCoro::Task<void> engine() {
        return installEngine(setup,
                             {QStringLiteral("# agent\n"), QStringLiteral("# offline\n"),
                              QStringLiteral("livekit-agents\nrequests\n"), QStringLiteral("# policy\n")});
    }

    QTemporaryDir dir;
    QStringList logged;
    int naturalVoiceRuns = 0;
    int toolSets = 0;
    std::optional<QString> sipService;
    // The initializer reads `dir`, so this member must stay declared after it. The data folder is
    // only named here, not created, which lets tests check that a refused install made nothing.
    InstallSetup setup = [this] {
        InstallSetup s;
        s.dataDir = dir.filePath("data");
        s.logLine = [this](const QString& line) { logged.append(line); };
        s.pythonPath = dir.filePath("data/engine/.venv/bin/python");
        s.agentScript = dir.filePath("data/engine/harlune_voice.py");
        // The run is counted and logged before the failure switch is looked at, so a failing voice
        // step still leaves "(natural voice)" in the log.
        s.ensureNaturalVoice = [this]() -> QCoro::Task<void> {
            ++naturalVoiceRuns;
            logged.append(QStringLiteral("(natural voice)"));
            if (qEnvironmentVariable("STANDIN_FAIL") == QLatin1String("voice"))
                throw VoiceInstallError(QStringLiteral("The natural voice could not be downloaded."));
            co_return;
        };
        // `sipService` is read when the installer asks, so a test can change it after the setup
        // has been built.
        s.sipService = [this]() -> QCoro::Task<std::optional<QString>> { co_return sipService; };
        return s;
    }();
};

TEST_F(VoiceInstallers, EngineInstallWritesTheFilesMakesTheEnvironmentAndLogsEachStep) {
    ASSERT_EQ(failure(engine()), "(no error)");
    const QString uv = tool("uv");
    const QString python = setup.pythonPath;
    // The whole log is compared, so a missing, extra or reordered line fails: environment,
    // packages, model files, natural voice, then the closing line, with each program's output
    // after its command.
    EXPECT_EQ(loggedLines(), (QStringList{
                                 "$ " + uv + " venv --python 3.12 .venv",
                                 "Creating virtual environment at: .venv",
                                 "$ " + uv + " pip install --python " + python + " -r requirements.txt",
                                 "Installed 2 packages",
                                 "$ " + python + " " + setup.agentScript + " download-files",
                                 "downloaded model files",
                                 "(natural voice)",
                                 "Voice engine installed.",
                             }));
    EXPECT_EQ(readText(setup.agentScript), "# agent\n");
    EXPECT_EQ(readText(data("engine/voice_policy.py")), "# policy\n");
    EXPECT_EQ(readText(data("engine/offline_voice.py")), "# offline\n");
    EXPECT_EQ(readText(data("engine/requirements.txt")), "livekit-agents\nrequests\n");
    EXPECT_TRUE(QFileInfo(python).isExecutable()) << "the environment is made in the engine folder";

    // A second install keeps the environment but rewrites the files and installs the packages again.
    logged.clear();
    // With one file deleted, finding it again proves that the second install wrote it and that it
    // is not left over from the first.
    QFile::remove(data("engine/voice_policy.py"));
    ASSERT_EQ(failure(engine()), "(no error)");
    EXPECT_EQ(commands(), (QStringList{"$ " + uv + " pip install --python " + python + " -r requirements.txt",
                                       "$ " + python + " " + setup.agentScript + " download-files"}));
    EXPECT_EQ(readText(data("engine/voice_policy.py")), "# policy\n");
    // Clearing the log does not reset this counter, so it covers both installs.
    EXPECT_EQ(naturalVoiceRuns, 2);
}

TEST_F(VoiceInstallers, EngineInstallWithoutUvOrPythonFailsAtOnceAndWritesNothing) {
    tools({"go", "pkg-config"});
    EXPECT_EQ(failure(engine()), "Install Python first: sudo apt-get install python3 python3-venv");
    // No folder and an empty log show that the search for Python comes before the first write and
    // the first command.
    EXPECT_FALSE(QFileInfo::exists(data("engine")));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(VoiceInstallers, WithoutUvTheSystemsPythonMakesTheEnvironment) {
    tools({"python3"});
    ASSERT_EQ(failure(engine()), "(no error)");
    const QString python = setup.pythonPath;
    // The system's python3 is used only to make the environment. The packages are then installed
    // by the environment's own interpreter, so they land inside it.
    EXPECT_EQ(commands(), (QStringList{"$ " + tool("python3") + " -m venv .venv",
                                       "$ " + python + " -m pip install -r requirements.txt",
                                       "$ " + python + " " + setup.agentScript + " download-files"}));
    // The count matches the two lines of requirements.txt that engine() passes in.
    EXPECT_TRUE(loggedLines().contains("Requirements read: 2"));
    EXPECT_EQ(logged.last(), "Voice engine installed.");
    EXPECT_TRUE(QFileInfo(python).isExecutable()) << "the environment is made in the engine folder";
    EXPECT_EQ(naturalVoiceRuns, 1);

    // Python without its venv package: the package to install, and Python's own words in the log.
    QDir(data("engine/.venv")).removeRecursively();
    logged.clear();
    // An existing environment is kept and its making skipped, so this failure can be reached only
    // because .venv was removed above.
    qputenv("STANDIN_FAIL", "venv");
    EXPECT_EQ(failure(engine()),
              "Python couldn’t make the voice engine’s environment: sudo apt-get install python3-venv");
    EXPECT_TRUE(loggedLines().contains(
        "The virtual environment was not created successfully because ensurepip is not available."));
}

TEST_F(VoiceInstallers, AFailingEngineStepEndsTheInstallWithItsNameAndItsOutputLogged) {
    struct Case {
        const char* fail;
        QString error;
        QString loggedOutput;
    };
    const QString uv = tool("uv");
    // The error names the program and its first two arguments: "uv venv --python 3.12 .venv" is
    // cut to "uv venv --python", while the download command has just two and appears whole. The
    // voice step runs no program and passes its own message on.
    const Case cases[] = {
        {"venv", "Install step failed: " + uv + " venv --python",
         "error: No interpreter found for Python 3.12"},
        {"pip", "Install step failed: " + uv + " pip install", "error: Failed to resolve dependencies"},
        {"download-files",
         "Install step failed: " + setup.pythonPath + " " + setup.agentScript + " download-files",
         "Error: could not fetch the model files"},
        {"voice", "The natural voice could not be downloaded.", "(natural voice)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fail);
        // Without this, an environment left by an earlier case would be kept, and the cases would
        // depend on their order.
        QDir(data("engine/.venv")).removeRecursively();
        logged.clear();
        qputenv("STANDIN_FAIL", c.fail);
        EXPECT_EQ(failure(engine()), c.error);
        EXPECT_TRUE(loggedLines().contains(c.loggedOutput)) << logged.join(u'\n').toStdString();
        EXPECT_FALSE(logged.contains("Voice engine installed."));
    }
}

TEST_F(VoiceInstallers, PhoneInstallSaysWhatIsMissingAndRunsNothingButChecks) {
    const QString sipHint =
        QStringLiteral("put livekit-sip from github.com/livekit/sip on your PATH or in ~/go/bin "
                       "(it isn’t built on this computer).");
    const QString packages = QStringLiteral("Phone calling needs some packages: sudo apt-get install ");
    const QString both =
        QStringLiteral("Phone calling needs some packages and LiveKit’s SIP service: sudo apt-get install ");
    const QStringList asked = {"pkg-config --exists opus", "pkg-config --exists soxr"};
    struct Case {
        const char* name;
        QStringList tools;
        // The libraries pkg-config is to report as installed: with "opus" only libsoxr-dev is
        // asked for, with an empty text both development packages are.
        const char* libraries;
        bool sipThere;
        QString error;
        QStringList calls;
    };
    // The libraries matter only when the SIP service is absent: the first case succeeds with none
    // of them and without a pkg-config call. When pkg-config itself is absent, both libraries
    // count as missing even though "opus soxr" is set, and pkg-config joins the packages to
    // install.
    const Case cases[] = {
        {"everything there", {"redis-server", "go"}, "", true, "(no error)", {}},
        {"SIP service there, no packages", {}, "", true, packages + "redis-server golang-go", {}},
        {"only Go missing", {"redis-server", "pkg-config"}, "", true, packages + "golang-go", {}},
        {"only the SIP service missing",
         {"redis-server", "go", "pkg-config"},
         "opus soxr",
         false,
         "Phone calling needs LiveKit’s SIP service: " + sipHint,
         asked},
        {"SIP service and a library missing",
         {"redis-server", "go", "pkg-config"},
         "opus",
         false,
         both + "libsoxr-dev, then " + sipHint,
         asked},
        {"without pkg-config the libraries cannot be told",
         {"redis-server"},
         "opus soxr",
         false,
         both + "golang-go libopus-dev libsoxr-dev pkg-config, then " + sipHint,
         {}},
        {"nothing there",
         {"pkg-config"},
         "",
         false,
         both + "redis-server golang-go libopus-dev libsoxr-dev, then " + sipHint,
         asked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Homebrew and the administrator's tools are there to be found, and must not be run.
        tools(c.tools + QStringList{"brew", "sudo", "apt-get"});
        // The scripts append, so calls of the case before would otherwise be counted again.
        QFile::remove(dir.filePath("calls"));
        logged.clear();
        sipService =
            c.sipThere ? std::optional(QStringLiteral("/opt/livekit/bin/livekit-sip")) : std::nullopt;
        qputenv("STANDIN_PKG_CONFIG", c.libraries);
        EXPECT_EQ(failure(installPhone(setup)), c.error);
        EXPECT_EQ(calls(), c.calls);
        // The phone installer logs its error as well as throwing it, so the last line equals the
        // message.
        EXPECT_EQ(logged.last(),
                  c.error == "(no error)" ? QStringLiteral("Phone calling installed.") : c.error);
        EXPECT_FALSE(QFileInfo::exists(data("bin"))) << "nothing is built";
    }
}

} // namespace
} // namespace harlune
