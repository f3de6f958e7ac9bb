/*
 * Turns a tool's text answer into a record reference and puts it in the call memory under the
 * caller's number. The answer's opening word decides whether anything happened, the tool's name
 * gives the table and the answer gives the row id. The app id comes from the secret of the server
 * row behind the binding, and that secret is read last, so an answer that fails the text checks
 * never opens it.
 */
#include "harlune_engine/engine/saved_records.h"

#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "harlune_engine/caller/call_memory.h"
#include "platform/async/clock.h"

#include <QRegularExpression>

namespace harlune {

namespace {

const QRegularExpression& doneOrCancelled() {
    static const QRegularExpression pattern(QStringLiteral("^(Done|Cancelled)"));
    return pattern;
}

// A tool named change_my_orders gives the table "orders"; a name with none of these prefixes gives
// no match, so its answers are not noted.
const QRegularExpression& savedTable() {
    static const QRegularExpression pattern(QStringLiteral("^(?:add|change_my|cancel_my)_(.+)$"));
    return pattern;
}

// The word boundaries make "id 17" give 17 while "paid 17" gives nothing.
const QRegularExpression& rowId() {
    static const QRegularExpression pattern(QStringLiteral("\\bid (\\d+)\\b"));
    return pattern;
}

// The app id in a server row's secret; none when the row has no integer app.
std::optional<qint64> appOf(McpManager& mcp, qint64 serverId) {
    for (const McpServer& server : mcp.servers()) {
        if (server.id() != serverId)
            continue;
        const Json secret = mcpSecretOf(server, mcp.secrets());
        if (!secret.is_object() || !secret.contains("app"))
            return std::nullopt;
        const Json& app = secret["app"];
        if (app.is_number_integer())
            return app.get<qint64>();
        // The app id may also be stored as text: " 12 " gives 12, "12a" gives none.
        if (app.is_string()) {
            bool ok = false;
            const qint64 id = QString::fromStdString(app.get<std::string>()).trimmed().toLongLong(&ok);
            return ok ? std::optional<qint64>(id) : std::nullopt;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

void noteSavedRecord(CallMemory& memory, McpManager& mcp, const platform::Clock& clock,
                     const std::optional<QString>& number, const ToolBinding& binding,
                     const ToolOutcome& result) {
    if (!number || number->isEmpty() || result.isError || !doneOrCancelled().match(result.text).hasMatch())
        return;
    const QRegularExpressionMatch table = savedTable().match(binding.tool.name());
    const QRegularExpressionMatch id = rowId().match(result.text);
    if (!table.hasMatch() || !id.hasMatch())
        return;
    // The pattern admits digits of any length, so a number too large for 64 bits still matches;
    // the conversion then fails and nothing is noted.
    bool idOk = false;
    const qint64 row = id.captured(1).toLongLong(&idOk);
    if (!idOk)
        return;
    const std::optional<qint64> app = appOf(mcp, binding.serverId);
    if (!app)
        return;
    memory.savedRecords[*number].put(SavedRecord{*app, clock.nowMs(), row, table.captured(1)});
}

} // namespace harlune
