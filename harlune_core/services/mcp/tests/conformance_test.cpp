/*
 * Runs the npm conformance runner as a child process against this build's MCP client, one scenario
 * per test, and judges the run by its exit and its printed text. A helper builds the command,
 * collects output while the process runs and waits for its end; the parameterised test then reads
 * the exit and output it returns.
 */
#include "harlune_core/services/mcp/tests/mcp_peers.h"
#include "platform/testing/checkout_paths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::testing::runTask;
namespace mcptest = harlune::testing;

namespace {

struct ConformanceRun {
    std::optional<platform::ProcessExit> exit;
    QByteArray output;
};

// The npm conformance runner, started on its entry file, testing our client in one scenario.
ConformanceRun runConformanceClient(const QString& scenario, const QString& resultsFolder) {
    platform::ProcessCommand command;
    command.program = mcptest::nodeProgram();
    command.arguments =
        QStringList{mcptest::npmEntry(QStringLiteral("@modelcontextprotocol/conformance/dist/index.js")),
                    QStringLiteral("client"),
                    QStringLiteral("--command"),
                    platform::testing::buildPath(QStringLiteral(MCP_CONFORMANCE_CLIENT)),
                    QStringLiteral("--scenario"),
                    scenario,
                    QStringLiteral("--timeout"),
                    QStringLiteral("30000"),
                    QStringLiteral("-o"),
                    resultsFolder};
    command.workingDirectory = mcptest::mcpFixtures();
    ConformanceRun result;
    platform::ChildProcess runner;
    // Set before start so that no early output is lost. result is declared before runner and so
    // outlives it, which keeps the captured reference valid.
    runner.setOutputHandler([&result](platform::OutputChannel, const QByteArray& piece) {
        // The size is tested before the append, so the text can pass 256 KiB by one piece; later
        // pieces are dropped.
        if (result.output.size() < 256 * 1024)
            result.output += piece;
    });
    runTask(runner.start(command));
    // The outer limit is ten seconds longer, so the inner wait ends first and a hung runner shows
    // as an empty exit.
    result.exit = runTask(runner.waitForExit(std::chrono::seconds(60)), std::chrono::seconds(70));
    return result;
}

} // namespace

class ConformanceRunner : public ::testing::TestWithParam<const char*> {};

TEST_P(ConformanceRunner, ClientScenarioPasses) {
    QTemporaryDir results;
    const ConformanceRun result = runConformanceClient(QString::fromLatin1(GetParam()), results.path());
    ASSERT_TRUE(result.exit.has_value()) << "the runner did not finish: " << result.output.toStdString();
    EXPECT_TRUE(result.exit->succeeded()) << result.output.toStdString();
    EXPECT_FALSE(result.output.contains("FAILURE")) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("SUCCESS") || result.output.contains("Passed"))
        << result.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ConformanceRunner, ::testing::Values("initialize", "tools_call"),
                         [](const auto& row) { return std::string(row.param); });
