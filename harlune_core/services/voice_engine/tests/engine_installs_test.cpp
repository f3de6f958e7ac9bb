#include "harlune_core/services/voice_engine/voice_engine.h"

#include "platform/async/clock.h"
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
    tools.folders = {QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
                     QStringLiteral("/fixtures/install_bin")};
    tools.which = QStringLiteral("/bin/false");
    engine.setToolSearch(tools);
    qputenv("STANDIN_CALLS", dir.filePath("calls").toUtf8());
    qunsetenv("STANDIN_FAIL");

    const QString needed = QStringLiteral("the voice engine (Install below)");
    EXPECT_TRUE(platform::testing::runTask(engine.missingTools()).contains(needed));
    platform::testing::runTask(
        engine.installEngine({QStringLiteral("# agent\n"), QStringLiteral("# offline\n"),
                              QStringLiteral("livekit-agents\n"), QStringLiteral("# policy\n")}),
        std::chrono::seconds(30));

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
    EXPECT_EQ(texts.last(), "Voice engine installed.");
    EXPECT_FALSE(platform::testing::runTask(engine.missingTools()).contains(needed));
    EXPECT_FALSE(engine.livekitSipNeedsBuild(QStringLiteral("any patch"))) << "phone calling is not built";
}

} // namespace
} // namespace harlune
