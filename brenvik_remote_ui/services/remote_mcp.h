#pragma once

#include "harlune_ui/state/mcp_api.h"
#include "platform/json/json.h"

#include <QMap>

namespace brenvik {

class RemoteLink;

// The engine's MCP servers over the link ("mcp."); statuses mirror the state's "mcp".
class RemoteMcp : public harlune::ui::McpApi {
public:
    explicit RemoteMcp(RemoteLink& link)
        : _link(link) {}

    // The state's "mcp" value: {server id as decimal text: {"status", "error"}}; replaces both maps.
    void applyState(const Json& mcp);

    QCoro::Task<QList<harlune::McpServer>> servers() override;
    QCoro::Task<void> connect(qint64 serverId, bool interactive = false) override;
    QCoro::Task<void> disconnect(qint64 serverId) override;
    QCoro::Task<void> signOut(qint64 serverId) override;

    harlune::McpStatus statusOf(const harlune::McpServer& server) const override;
    std::optional<QString> errorOf(const harlune::McpServer& server) const override;
    bool hasStatus(qint64 serverId) const override { return _statuses.contains(serverId); }
    // Plain stored credentials only: the engine's protected ones open on its own computer, so they read as
    // {}.
    Json secretOf(const harlune::McpServer& server) const override;

    const QMap<qint64, harlune::McpStatus>& statuses() const { return _statuses; }
    const QMap<qint64, std::optional<QString>>& errors() const { return _errors; }

private:
    RemoteLink& _link;
    QMap<qint64, harlune::McpStatus> _statuses;
    QMap<qint64, std::optional<QString>> _errors;
};

} // namespace brenvik
