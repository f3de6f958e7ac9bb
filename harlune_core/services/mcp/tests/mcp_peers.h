#pragma once

#include "harlune_core/services/mcp/mcp_error.h"
#include "harlune_core/services/mcp/mcp_limits.h"
#include "platform/process/child_process.h"
#include "platform/testing/checkout_paths.h"
#include "platform/testing/free_port.h"
#include "platform/testing/node_http_server.h"
#include "platform/testing/run_task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace harlune::testing {

// The npm test peers (SDK, reference servers, conformance runner), installed by scripts/deps.sh.
inline QString mcpFixtures() {
    return QDir::cleanPath(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
                           QStringLiteral("/../../../tests/fixtures/mcp"));
}

inline QString mcpFixture(const QString& relative) {
    return mcpFixtures() + QLatin1Char('/') + relative;
}

// One word for sh -c: in single quotes, a quote inside closed, escaped and reopened.
inline QString shellQuoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

// Where a peer's entry file is; fails the test, naming the install step, when the peers are missing.
inline QString npmEntry(const QString& relative) {
    const QString path = mcpFixture(QStringLiteral("node_modules/") + relative);
    if (!QFileInfo::exists(path))
        ADD_FAILURE() << "missing " << path.toStdString()
                      << ": the npm test peers are not installed; run scripts/deps.sh";
    return path;
}

inline QString everythingEntry() {
    return npmEntry(QStringLiteral("@modelcontextprotocol/server-everything/dist/index.js"));
}

// The fault server over HTTP, for both HTTP transports.
inline QString httpFaultsEntry() {
    return mcpFixture(QStringLiteral("faults/http_faults.mjs"));
}

inline QString nodeProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

// Time-outs for tests: long enough for node servers on a busy machine; a test of a time-out shortens
// the one it tests. Messages above 1 MiB count as too large.
inline McpLimits quickMcpLimits() {
    McpLimits limits;
    limits.postHead = std::chrono::milliseconds(15'000);
    limits.postBody = std::chrono::milliseconds(15'000);
    limits.streamHead = std::chrono::milliseconds(15'000);
    limits.endpoint = std::chrono::milliseconds(10'000);
    limits.reply = std::chrono::milliseconds(15'000);
    limits.closeSession = std::chrono::milliseconds(3'000);
    limits.maxMessageBytes = 1024 * 1024;
    return limits;
}

// A node program serving HTTP on a free loopback port, run in the npm peers' folder.
class NodeHttpServer : public platform::testing::NodeHttpServer {
public:
    NodeHttpServer(const QString& entry, QStringList arguments = {})
        : platform::testing::NodeHttpServer(entry, arguments, mcpFixtures()) {}
};

// The McpError message `run` ends with, or a marker when it ends otherwise.
inline QString mcpErrorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const McpError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QStringLiteral("(not an McpError: %1)").arg(QString::fromUtf8(error.what()));
    }
    return QStringLiteral("(no error)");
}

} // namespace harlune::testing
