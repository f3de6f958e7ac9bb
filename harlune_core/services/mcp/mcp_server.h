#pragma once

#include "harlune_core/data/db_row.h"
#include "harlune_model/mcp/mcp_tool.h"

#include <QList>
#include <QString>

namespace harlune {

// A view over one mcp_servers row; it keeps the row (shared, not copied) and reads it on demand. The
// other columns (scope, enabled, auth_mode, secret, status, error) are read by the MCP client directly.
class McpServer {
public:
    explicit McpServer(DbRow row)
        : _row(std::move(row)) {}

    qint64 id() const { return _row.integer(QStringLiteral("id")); }
    QString name() const { return _row.text(QStringLiteral("name")); }
    // For example "http" or "stdio".
    QString kind() const { return _row.text(QStringLiteral("kind")); }
    // The endpoint or command.
    QString target() const { return _row.text(QStringLiteral("target")); }
    // The stored tool list; empty when the column is null or empty. Throws platform::RecordError when the
    // column is not a JSON list of tools.
    QList<McpTool> tools() const;

    const DbRow& row() const { return _row; }

private:
    DbRow _row;
};

} // namespace harlune
