#pragma once

#include "harlune_core/data/db.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "platform/json/json.h"

#include <QString>

namespace harlune::testing {

// An MCP server row with a stored tool list (an array of tool objects), never connected; its secret, when
// given, is sealed with `box`.
inline qint64 addListedServer(Db& db, const McpSecretBox& box, const QString& name, const Json& tools,
                              const QString& scope = QStringLiteral("all"), const Json& secret = Json(),
                              bool enabled = true) {
    return db.insert(
        QStringLiteral("mcp_servers"),
        DbRow{{QStringLiteral("name"), name},
              {QStringLiteral("kind"), QStringLiteral("http")},
              {QStringLiteral("target"), QStringLiteral("http://127.0.0.1:9/mcp")},
              {QStringLiteral("scope"), scope},
              {QStringLiteral("enabled"), enabled ? 1 : 0},
              {QStringLiteral("auth_mode"), QStringLiteral("none")},
              {QStringLiteral("secret"), secret.is_null() ? QVariant() : QVariant(box.encode(secret))},
              {QStringLiteral("tools"), platform::dumpJsonQ(tools)}});
}

} // namespace harlune::testing
