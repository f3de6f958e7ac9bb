#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "harlune_core/services/voice_engine/voice_installers.h"
#include "platform/testing/checkout_paths.h"

#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace harlune {
namespace {

using platform::testing::runTask;

QString installBin() {
    return QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
           QStringLiteral("/fixtures/install_bin");
}

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
}

void writeModuleFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void setTreeMode(const QString& root, int fileMode, int folderMode) {
    const auto set = [](const QString& path, int mode) {
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    };
    // Links (to the stand-ins) are passed over: chmod would change what they point to.
    for (const QString& name :
         QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks)) {
        const QString path = QDir(root).filePath(name);
        if (QFileInfo(path).isDir()) {
            setTreeMode(path, fileMode, folderMode);
            set(path, folderMode);
        } else {
            set(path, fileMode);
        }
    }
}

const QByteArray kMainGo = "package main\n\nfunc main() {\n\tstun := \"\"\n\trun(stun)\n}\n";
const QString kStunPatch = QStringLiteral("--- a/cmd/livekit-sip/main.go\n"
                                          "+++ b/cmd/livekit-sip/main.go\n"
                                          "@@ -1,6 +1,6 @@\n"
                                          " package main\n"
                                          " \n"
                                          " func main() {\n"
                                          "-\tstun := \"\"\n"
                                          "+\tstun := os.Getenv(\"LIVEKIT_SIP_MEDIA_STUN\")\n"
                                          " \trun(stun)\n"
                                          " }\n");

// The installers over a temporary data folder, with stand-in uv, brew and go (the real cp, chmod and
// patch), a read-only module folder as Go's module cache hands it out, and the log as plain lines.
class VoiceInstallers : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("STANDIN_CALLS", dir.filePath("calls").toUtf8());
        qputenv("STANDIN_GO_MODULE", dir.filePath("module").toUtf8());
        qunsetenv("STANDIN_FAIL");
        writeModuleFile(dir.filePath("module/go.mod"), "module github.com/livekit/sip\n");
        writeModuleFile(dir.filePath("module/cmd/livekit-sip/main.go"), kMainGo);
        setTreeMode(dir.filePath("module"), 0444, 0555);
        QDir().mkpath(dir.filePath("tmp"));
        tools({"uv", "brew", "go"});
    }
    void TearDown() override {
        qunsetenv("STANDIN_FAIL");
        // Read-only copies must be writable again for the temporary folder to go.
        setTreeMode(dir.path(), 0644, 0755);
    }
    // Only the named stand-ins can be found.
    void tools(const QStringList& names) {
        const QString folder = dir.filePath(QStringLiteral("tools-%1").arg(++toolSets));
        QDir().mkpath(folder);
        for (const QString& name : names)
            QFile::link(installBin() + u'/' + name, folder + u'/' + name);
        setup.toolSearch.folders = {folder};
        setup.toolSearch.which = QStringLiteral("/bin/false");
    }
    QString data(const QString& relative) const { return dir.filePath("data/" + relative); }
    QString tool(const QString& name) const { return setup.toolSearch.folders.first() + u'/' + name; }
    // The log split into lines: a program's output piece may hold several.
    QStringList loggedLines() const { return logged.join(u'\n').split(u'\n'); }
    // The command lines logged, without their output.
    QStringList commands() const { return logged.filter(QRegularExpression(QStringLiteral("^\\$ "))); }
    QStringList buildFolders() const {
        return QDir(dir.filePath("tmp")).entryList({"harlune-sip-*"}, QDir::Dirs | QDir::Hidden);
    }
    QString failure(QCoro::Task<void> task) {
        try {
            runTask(std::move(task), std::chrono::seconds(30));
        } catch (const VoiceInstallError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    }
    QCoro::Task<void> engine() {
        return installEngine(setup,
                             {QStringLiteral("# agent\n"), QStringLiteral("# offline\n"),
                              QStringLiteral("livekit-agents\nrequests\n"), QStringLiteral("# policy\n")});
    }

    QTemporaryDir dir;
    QStringList logged;
    int naturalVoiceRuns = 0;
    int toolSets = 0;
    InstallSetup setup = [this] {
        InstallSetup s;
        s.dataDir = dir.filePath("data");
        s.logLine = [this](const QString& line) { logged.append(line); };
        s.pythonPath = dir.filePath("data/engine/.venv/bin/python");
        s.agentScript = dir.filePath("data/engine/harlune_voice.py");
        s.ensureNaturalVoice = [this]() -> QCoro::Task<void> {
            ++naturalVoiceRuns;
            logged.append(QStringLiteral("(natural voice)"));
            if (qEnvironmentVariable("STANDIN_FAIL") == QLatin1String("voice"))
                throw VoiceInstallError(QStringLiteral("The natural voice could not be downloaded."));
            co_return;
        };
        s.tempDir = dir.filePath("tmp");
        return s;
    }();
};

TEST_F(VoiceInstallers, EngineInstallWritesTheFilesMakesTheEnvironmentAndLogsEachStep) {
    ASSERT_EQ(failure(engine()), "(no error)");
    const QString uv = tool("uv");
    const QString python = setup.pythonPath;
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
    QFile::remove(data("engine/voice_policy.py"));
    ASSERT_EQ(failure(engine()), "(no error)");
    EXPECT_EQ(commands(), (QStringList{"$ " + uv + " pip install --python " + python + " -r requirements.txt",
                                       "$ " + python + " " + setup.agentScript + " download-files"}));
    EXPECT_EQ(readText(data("engine/voice_policy.py")), "# policy\n");
    EXPECT_EQ(naturalVoiceRuns, 2);
}

TEST_F(VoiceInstallers, EngineInstallWithoutUvFailsAtOnceAndWritesNothing) {
    tools({"brew", "go"});
    EXPECT_EQ(failure(engine()), "Install uv first: brew install uv");
    EXPECT_FALSE(QFileInfo::exists(data("engine")));
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(VoiceInstallers, AFailingEngineStepEndsTheInstallWithItsNameAndItsOutputLogged) {
    struct Case {
        const char* fail;
        QString error;
        QString loggedOutput;
    };
    const QString uv = tool("uv");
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
        QDir(data("engine/.venv")).removeRecursively();
        logged.clear();
        qputenv("STANDIN_FAIL", c.fail);
        EXPECT_EQ(failure(engine()), c.error);
        EXPECT_TRUE(loggedLines().contains(c.loggedOutput)) << logged.join(u'\n').toStdString();
        EXPECT_FALSE(logged.contains("Voice engine installed."));
    }
}

TEST_F(VoiceInstallers, PhoneInstallBuildsThePatchedSipServiceAndCleansUp) {
    ASSERT_EQ(failure(installPhone(setup, kStunPatch)), "(no error)");
    const QStringList lines = commands();
    ASSERT_EQ(lines.size(), 6) << logged.join(u'\n').toStdString();
    EXPECT_EQ(lines[0], "$ brew install opus libsoxr pkg-config redis");
    EXPECT_EQ(lines[1], "$ go mod download -json github.com/livekit/sip@v1.17.0");
    const QString build = lines[2].section(u' ', 4);
    EXPECT_EQ(lines[2], "$ cp -R " + dir.filePath("module") + " " + build);
    EXPECT_TRUE(QFileInfo(build).fileName().startsWith("harlune-sip-")) << build.toStdString();
    EXPECT_EQ(QFileInfo(build).absolutePath(), dir.filePath("tmp"));
    EXPECT_EQ(lines[3], "$ chmod -R u+w " + build);
    EXPECT_EQ(lines[4], "$ patch -p1 -i " + build + "/harlune.patch");
    EXPECT_EQ(lines[5], "$ go build -o " + data("bin/livekit-sip") + " ./cmd/livekit-sip");
    EXPECT_EQ(logged.last(), "Phone calling installed.");
    EXPECT_TRUE(loggedLines().contains("patching file cmd/livekit-sip/main.go")) << "the real patch's output";
    EXPECT_TRUE(
        loggedLines().contains("PKG_CONFIG_PATH=/opt/homebrew/lib/pkgconfig:/usr/local/lib/pkgconfig"));
    EXPECT_TRUE(
        loggedLines().contains("PATH=/opt/homebrew/bin:/usr/local/bin:" + qEnvironmentVariable("PATH")));

    EXPECT_TRUE(readText(data("bin/livekit-sip")).contains("os.Getenv(\"LIVEKIT_SIP_MEDIA_STUN\")"))
        << "built from the patched sources";
    EXPECT_EQ(readText(data("bin/livekit-sip.patch")), kStunPatch);
    EXPECT_TRUE(buildFolders().isEmpty());
    EXPECT_EQ(readText(dir.filePath("module/cmd/livekit-sip/main.go")), QString::fromUtf8(kMainGo))
        << "the module cache is left alone";
    EXPECT_FALSE(livekitSipNeedsBuild(setup.dataDir, kStunPatch));
}

TEST_F(VoiceInstallers, PhoneInstallNeedsHomebrewAndGo) {
    for (const QStringList& found : {QStringList{"go", "uv"}, QStringList{"brew", "uv"}}) {
        tools(found);
        logged.clear();
        EXPECT_EQ(failure(installPhone(setup, kStunPatch)),
                  "Phone calling needs Homebrew and Go: brew install go");
        EXPECT_TRUE(logged.isEmpty());
    }
}

TEST_F(VoiceInstallers, AFailingPhoneStepEndsTheInstallAndLeavesTheBuildFolder) {
    struct Case {
        const char* fail;
        QString patch;
        QString error;
        bool buildFolderLeft;
    };
    const Case cases[] = {
        {"brew", kStunPatch, "Install step failed: brew install opus", false},
        {"mod", kStunPatch, "Install step failed: go mod download", false},
        {"mod-json", kStunPatch, "Install step failed: go mod download", false},
        {"", QString(kStunPatch).replace("\trun(stun)", "\trun(other)"), "Install step failed: patch -p1 -i",
         true},
        {"build", kStunPatch, "Install step failed: go build -o", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString() + " " + c.fail);
        setTreeMode(dir.filePath("tmp"), 0644, 0755);
        for (const QString& folder : buildFolders())
            QDir(dir.filePath("tmp/" + folder)).removeRecursively();
        logged.clear();
        qputenv("STANDIN_FAIL", c.fail);
        EXPECT_EQ(failure(installPhone(setup, c.patch)), c.error);
        EXPECT_EQ(buildFolders().size(), c.buildFolderLeft ? 1 : 0);
        EXPECT_FALSE(logged.contains("Phone calling installed."));
        EXPECT_FALSE(QFileInfo::exists(data("bin/livekit-sip")));
    }
}

TEST_F(VoiceInstallers, TheSipServiceNeedsABuildOnlyWhenItWasBuiltWithAnotherPatch) {
    EXPECT_FALSE(livekitSipNeedsBuild(setup.dataDir, kStunPatch)) << "nothing built yet";
    writeModuleFile(data("bin/livekit-sip"), "#!/bin/sh\n");
    EXPECT_TRUE(livekitSipNeedsBuild(setup.dataDir, kStunPatch)) << "built without a patch record";
    writeModuleFile(data("bin/livekit-sip.patch"), kStunPatch.toUtf8());
    EXPECT_FALSE(livekitSipNeedsBuild(setup.dataDir, kStunPatch));
    EXPECT_TRUE(livekitSipNeedsBuild(setup.dataDir, kStunPatch + "\n"));
    EXPECT_TRUE(livekitSipNeedsBuild(setup.dataDir, QString()));
}

} // namespace
} // namespace harlune
