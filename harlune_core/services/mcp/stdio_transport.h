#pragma once

#include "harlune_core/services/mcp/mcp_limits.h"
#include "harlune_core/services/mcp/mcp_transport.h"
#include "harlune_core/services/mcp/message_lines.h"
#include "harlune_core/services/mcp/pending_replies.h"

#include <QMap>
#include <QString>

#include <memory>

namespace platform {
class ChildProcess;
}

namespace harlune {

// A local MCP server: a shell command line run with /bin/sh, JSON-RPC lines on its standard input and
// output. When the command ends, every waiting request fails with its exit code and the last line it
// wrote on standard error.
class StdioTransport final : public McpTransport {
public:
    // `env` is laid over the engine's environment.
    StdioTransport(QString command, QMap<QString, QString> env, McpLimits limits = {});
    ~StdioTransport() override;

    // Starts the command; McpError when it cannot be started.
    [[nodiscard]] QCoro::Task<void> start();

    [[nodiscard]] QCoro::Task<Json> request(QString method, Json params) override;
    [[nodiscard]] QCoro::Task<void> notify(QString method, Json params) override;
    [[nodiscard]] QCoro::Task<void> close() override;

    // The start of what the command wrote on standard error.
    const QString& stderrText() const { return _stderrText; }
    // The running command's process id, 0 when it is not running.
    qint64 pid() const;

private:
    void onOutput(const QByteArray& piece);
    void onError(const QByteArray& piece);
    void onExit();
    void write(const Json& message);

    QString _command;
    QMap<QString, QString> _env;
    McpLimits _limits;
    std::unique_ptr<platform::ChildProcess> _process;
    PendingReplies _pending;
    MessageLines _lines;
    QString _stderrText;
    qint64 _nextId = 0;
};

// The search path a command runs with: the engine's own PATH, then the usual places for tools installed
// by hand (/opt/homebrew/bin, /usr/local/bin, ~/.local/bin).
QString commandSearchPath();

} // namespace harlune
