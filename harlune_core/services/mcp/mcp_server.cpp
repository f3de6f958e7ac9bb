/*
 * Turns the stored tools column into McpTool values, parsing it again on each call and keeping the
 * stored order.
 */
#include "harlune_core/services/mcp/mcp_server.h"

#include "platform/json/record_error.h"

namespace harlune {

QList<McpTool> McpServer::tools() const {
    const QVariant column = _row.value(QStringLiteral("tools"));
    const QString text = column.isNull() ? QString() : column.toString();
    if (text.isEmpty())
        return {};
    const std::optional<Json> list = platform::parseJson(text);
    // Broken JSON and JSON of another kind, such as {}, end in the same error, which names the
    // server.
    if (!list || !list->is_array())
        throw platform::RecordError(
            QStringLiteral("The stored tool list of %1 is not a JSON list.").arg(name()));
    QList<McpTool> tools;
    tools.reserve(qsizetype(list->size()));
    for (const Json& tool : *list)
        tools.append(McpTool::fromJson(tool));
    return tools;
}

} // namespace harlune
