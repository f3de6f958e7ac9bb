/*
 * Runs the engine and phone installers through a VoiceEngine whose tools, data folder, home and
 * download hosts are all replaced by the test's own. The tool search and hosts are set before an
 * install starts, because the install looks its programs and files up through them. Results are
 * read back from the engine's log, from missingTools and from the files on disk.
 */
#include "harlune_core/services/voice_engine/voice_engine.h"

#include "harlune_core/services/voice_engine/tests/voice_fixture.h"
#include "harlune_core/services/voice_engine/voice_install_error.h"
#include "platform/async/clock.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

// The installers run through the voice engine: its tool search, its files and its log.
TEST(EngineInstalls, TheEngineInstallFillsTheEnginesLogAndEndsTheMissingAgent) {
    QTemporaryDir dir;
    platform::ManualClock clock;
    VoiceEngine engine(QStringLiteral("key"), QStringLiteral("http://127.0.0.1:7420"), dir.filePath("data"),
                       clock);
    platform::ToolSearch tools;
    tools.folders = {QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                     QStringLiteral("/fixtures/install_bin")};
    // /bin/false prints nothing and exits with an error, so a lookup through it finds no tool and
    // the folder above is the one source.
    tools.which = QStringLiteral("/bin/false");
    engine.setToolSearch(tools);
    // Both variables belong to the whole process and are inherited by its children; clearing the
    // second keeps a value from the calling shell out of this run.
    qputenv("STANDIN_CALLS", dir.filePath("calls").toUtf8());
    qunsetenv("STANDIN_FAIL");
    // The natural voice's two files, from a loopback host.
    platform::testing::HttpPeer kokoro;
    // The answers are queued in the order of the downloads: voices first, then the model. The
    // check for the bytes "onnx" further down fails if the two are swapped.
    kokoro.then(platform::testing::HttpPeer::raw("voices", 200, "application/octet-stream"));
    kokoro.then(platform::testing::HttpPeer::raw("onnx", 200, "application/octet-stream"));
    engine.models().setHosts({.huggingFace = QUrl(kokoro.url()), .github = QUrl(kokoro.url() + "/gh/")});

    const QString needed = QStringLiteral("the voice engine (Install below)");
    EXPECT_TRUE(platform::testing::runTask(engine.missingTools()).contains(needed));
    platform::testing::runTask(
        engine.installEngine({QStringLiteral("# agent\n"), QStringLiteral("# offline\n"),
                              QStringLiteral("livekit-agents\n"), QStringLiteral("# policy\n")}),
        std::chrono::seconds(30));

    // Splits the time from the text: "12:34:56 Voice engine installed." leaves "Voice engine
    // installed.". The option lets the dot match line breaks, so an entry of several lines still
    // matches as a whole.
    static const QRegularExpression timed(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d (.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    QStringList texts;
    for (const QString& line : engine.log()) {
        const QRegularExpressionMatch match = timed.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        texts.append(match.captured(1));
    }
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), "$ " + tools.folders.first() + "/uv venv --python 3.12 .venv");
    EXPECT_TRUE(texts.contains("$ " + engine.pythonPath() + " " + engine.agentScript() + " download-files"));
    // The natural voice is the last step, before the closing line.
    const qsizetype natural = texts.indexOf("Adding the natural voice…");
    // indexOf gives -1 for a missing line; stopping here shows the full log instead of comparing a
    // meaningless tail.
    ASSERT_GE(natural, 0) << texts.join('\n').toStdString();
    // mid runs to the end of the log, so this also proves that nothing is logged after the closing
    // line.
    EXPECT_EQ(texts.mid(natural), (QStringList{"Adding the natural voice…", "Downloading voices-v1.0.bin…",
                                               "Downloading kokoro-v1.0.onnx…", "Voice engine installed."}));
    EXPECT_EQ(testing::fileBytes(dir.filePath("data/models/kokoro/kokoro-v1.0.onnx")), "onnx");
    EXPECT_FALSE(platform::testing::runTask(engine.missingTools()).contains(needed));
}

// The phone install takes the SIP service wherever the engine finds it, here the one Go puts in the home
// folder.
TEST(EngineInstalls, ThePhoneInstallTakesTheSipServiceTheEngineFinds) {
    QTemporaryDir dir;
    platform::ManualClock clock;
    VoiceEngine engine(QStringLiteral("key"), QStringLiteral("http://127.0.0.1:7420"), dir.filePath("data"),
                       clock);
    // A script with nothing but its first line does nothing and exits with 0, so this go reports
    // success without producing a livekit-sip.
    for (const char* name : {"tools/redis-server", "tools/go"}) {
        testing::writeFile(dir.filePath(name), "#!/bin/sh\n");
        testing::makeExecutable(dir.filePath(name));
    }
    platform::ToolSearch tools;
    tools.folders = {dir.filePath("tools")};
    tools.which = QStringLiteral("/bin/false");
    engine.setToolSearch(tools);
    // Moves the home folder into the temporary one, so a livekit-sip in the real home of whoever
    // runs the test cannot change the result.
    engine.setHome(dir.filePath("home"));
    // Turns both outcomes into text, so a failure message and a success can be compared the same
    // way.
    const auto install = [&] {
        try {
            platform::testing::runTask(engine.installPhone(), std::chrono::seconds(30));
        } catch (const VoiceInstallError& error) {
            return error.message();
        }
        return QStringLiteral("(no error)");
    };

    EXPECT_TRUE(install().startsWith("Phone calling needs some packages and LiveKit’s SIP service: "));
    testing::writeFile(dir.filePath("home/go/bin/livekit-sip"), "#!/bin/sh\n");
    // The same engine is asked again, so the lookup has to be repeated and not remembered from the
    // failed try.
    EXPECT_EQ(install(), "(no error)");
    EXPECT_TRUE(engine.log().last().endsWith(" Phone calling installed."))
        << engine.log().last().toStdString();
}

} // namespace
} // namespace harlune
