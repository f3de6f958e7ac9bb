#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "harlune_core/services/voice_engine/voice_model_error.h"
#include "harlune_core/services/voice_engine/voice_models.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::testing::HttpPeer;
using platform::testing::runTask;

namespace harlune {
namespace {

// Starts with a slash, while the host set below ends in one; the requests must still carry a
// single slash after /gh.
const QString kReleasePath = "/thewh1teagle/kokoro-onnx/releases/download/model-files-v1.0/";

class NaturalVoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        models.setHosts({.huggingFace = QUrl(peer.url()), .github = QUrl(peer.url() + "/gh/")});
        // Only the stand-ins' folder: "which" is not asked.
        models.setToolSearch({.folders = {installBin()}, .which = "/nonexistent/which"});
        qputenv("STANDIN_CALLS", data.filePath("calls").toUtf8());
        qunsetenv("STANDIN_FAIL");
        // The agent's environment as the engine install leaves it, its python a stand-in.
        QDir().mkpath(engineDir());
        ASSERT_EQ(
            QProcess::execute(installBin() + "/uv", {"venv", "--python", "3.12", engineDir() + "/.venv"}), 0);
        QFile::remove(data.filePath("calls"));
    }
    void TearDown() override {
        qunsetenv("STANDIN_CALLS");
        qunsetenv("STANDIN_FAIL");
    }
    static QString installBin() { return testing::voiceFixture("install_bin"); }
    QString engineDir() const { return data.filePath("engine"); }
    QString kokoro(const QString& name) const { return data.filePath("models/kokoro/" + name); }
    // Without a calls file the list is empty, which is how tests see that no tool ran.
    QStringList calls() const {
        return QString::fromUtf8(testing::fileBytes(data.filePath("calls"))).split(u'\n', Qt::SkipEmptyParts);
    }
    // Sets the length without writing content, so a file of 40 MB costs almost nothing to make.
    // The ASSERTs leave only this helper, not the calling test.
    static void sized(const QString& path, qint64 size) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    }
    QStringList targets() const {
        QStringList targets;
        for (const HttpPeer::Seen& seen : peer.seen())
            targets << QString::fromUtf8(seen.target);
        return targets;
    }

    QTemporaryDir data;
    QStringList logged;
    // Must stay below data and logged: members are built in the order they are declared, and this
    // one needs the folder's path at once and writes to the log list later.
    VoiceModels models{data.path(), [this](const QString& line) { logged << line; }};
    HttpPeer peer;
};

TEST_F(NaturalVoiceTest, InstallsThePackageAndFetchesBothFiles) {
    EXPECT_FALSE(models.naturalVoiceInstalled());
    // Answers are given in the order of the requests, so this order also states that the voices
    // file is fetched before the model.
    peer.then(HttpPeer::raw("voices", 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("onnx", 200, "application/octet-stream"));

    runTask(models.ensureNaturalVoice());

    EXPECT_EQ(calls(), QStringList{"uv pip install --python " + models.pythonPath() + " kokoro-onnx"});
    EXPECT_TRUE(models.naturalVoiceInstalled());
    EXPECT_EQ(targets(), (QStringList{"/gh" + kReleasePath + "voices-v1.0.bin",
                                      "/gh" + kReleasePath + "kokoro-v1.0.onnx"}));
    EXPECT_EQ(testing::fileBytes(kokoro("voices-v1.0.bin")), "voices");
    EXPECT_EQ(testing::fileBytes(kokoro("kokoro-v1.0.onnx")), "onnx");
    EXPECT_FALSE(QFile::exists(kokoro("voices-v1.0.bin.part")));
    EXPECT_EQ(logged, (QStringList{"Adding the natural voice…", "Downloading voices-v1.0.bin…",
                                   "Downloading kokoro-v1.0.onnx…"}));
}

TEST_F(NaturalVoiceTest, KeepsLargeFilesAndFetchesSmallOnesAgain) {
    // The package folder alone marks the package as installed, so uv is not called. It lies under
    // python3.11 although the environment was made for 3.12, so the lookup does not depend on that
    // version.
    QDir().mkpath(engineDir() + "/.venv/lib/python3.11/site-packages/kokoro_onnx");
    sized(kokoro("voices-v1.0.bin"), 40'000'000);
    // Size decides whether a file is kept: 900,000 bytes count as a broken download and are
    // fetched again, 40,000,000 are kept.
    sized(kokoro("kokoro-v1.0.onnx"), 900'000);
    peer.then(HttpPeer::raw("onnx", 200, "application/octet-stream"));

    runTask(models.ensureNaturalVoice());

    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(targets(), QStringList{"/gh" + kReleasePath + "kokoro-v1.0.onnx"});
    EXPECT_EQ(QFileInfo(kokoro("voices-v1.0.bin")).size(), 40'000'000);
    EXPECT_EQ(testing::fileBytes(kokoro("kokoro-v1.0.onnx")), "onnx");
}

TEST_F(NaturalVoiceTest, AFailedPackageInstallIsLoggedAndTheFilesStillCome) {
    // Only the pip step fails. The task still ends without an error, so the failure shows in the
    // log and in the package not counting as installed.
    qputenv("STANDIN_FAIL", "pip");
    peer.otherwise(HttpPeer::raw("file", 200, "application/octet-stream"));

    runTask(models.ensureNaturalVoice());

    EXPECT_FALSE(models.naturalVoiceInstalled());
    EXPECT_TRUE(logged.contains(
        "Installing the natural voice failed (exit 1): error: Failed to resolve dependencies"))
        << logged.join('\n').toStdString();
    EXPECT_EQ(testing::fileBytes(kokoro("kokoro-v1.0.onnx")), "file");
}

TEST_F(NaturalVoiceTest, WithoutUvOnlyTheFilesAreFetched) {
    QTemporaryDir empty;
    // With an empty folder and no usable "which", uv cannot be found; the package step is then
    // skipped without its log line, and both files are still requested.
    models.setToolSearch({.folders = {empty.path()}, .which = "/nonexistent/which"});
    peer.otherwise(HttpPeer::raw("file", 200, "application/octet-stream"));

    runTask(models.ensureNaturalVoice());

    EXPECT_FALSE(logged.contains("Adding the natural voice…"));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(peer.seen().size(), 2u);
}

TEST_F(NaturalVoiceTest, AFileThatCannotBeFetchedEndsWithItsNameAndStatus) {
    peer.then(HttpPeer::raw("voices", 200, "application/octet-stream"));
    peer.then(HttpPeer::raw("gone", 404));
    try {
        runTask(models.ensureNaturalVoice());
        ADD_FAILURE() << "no error";
    } catch (const VoiceModelError& error) {
        EXPECT_EQ(error.message(), "Could not download kokoro-v1.0.onnx (404)");
    }
    // The file fetched before the failure stays, while the failed one leaves neither a target nor
    // a .part file.
    EXPECT_EQ(testing::fileBytes(kokoro("voices-v1.0.bin")), "voices");
    EXPECT_FALSE(QFile::exists(kokoro("kokoro-v1.0.onnx")));
    EXPECT_FALSE(QFile::exists(kokoro("kokoro-v1.0.onnx.part")));
}

TEST_F(NaturalVoiceTest, OptionalVoiceRunsTheOfflineScript) {
    runTask(models.downloadOptionalVoice());
    EXPECT_EQ(calls(), QStringList{"python " + data.filePath("engine/offline_voice.py") + " " +
                                   data.filePath("models/chatterbox") +
                                   " --revision 5bb1f6ee58e50c3b8d408bc82a6d3740c2db6e18"});
}

TEST_F(NaturalVoiceTest, OptionalVoiceFailureHasOneSentence) {
    struct Case {
        const char* name;
        QString python;
    };
    const Case cases[] = {
        {"script fails", ""},
        {"no interpreter", data.filePath("engine/.venv/bin/nothing")},
    };
    qputenv("STANDIN_FAIL", "offline-voice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.python.isEmpty())
            models.setPythonPath(c.python);
        try {
            runTask(models.downloadOptionalVoice());
            ADD_FAILURE() << "no error";
        } catch (const VoiceModelError& error) {
            EXPECT_EQ(error.message(), "Optional voice download failed. Check disk space and connection.");
        }
    }
}

} // namespace
} // namespace harlune
