/*
 * Shows and controls the engine's MCP servers. Status and error per server id come from the state
 * given to applyState, while the server list and the connect, disconnect and sign-out actions are
 * calls over the link. Those actions do not touch the local maps, so statusOf and errorOf change
 * with the next applyState, not when an action returns.
 */
#include "brenvik_remote_ui/services/remote_mcp.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "harlune_core/services/mcp/mcp_secret_box.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

harlune::McpStatus remoteMcpStatusByName(const QString& name) {
    // Matching against mcpStatusName keeps the names in one place. A status missing from this list
    // reads as unknown, so a new one must be added here as well.
    for (const harlune::McpStatus status : {harlune::McpStatus::connecting, harlune::McpStatus::connected,
                                            harlune::McpStatus::needsSignIn, harlune::McpStatus::error}) {
        if (harlune::mcpStatusName(status) == name)
            return status;
    }
    return harlune::McpStatus::unknown;
}

harlune::DbRow remoteMcpRow(const Json& row) {
    harlune::DbRow out;
    for (const auto& [column, value] : answers::object(row).items())
        out.set(platform::toQString(column), platform::toVariant(value));
    return out;
}

} // namespace

void RemoteMcp::applyState(const Json& mcp) {
    // Both maps are rebuilt from scratch, so servers absent from the new state lose their old
    // status and error.
    _statuses.clear();
    _errors.clear();
    if (!mcp.is_object())
        return;
    for (const auto& [key, entry] : mcp.items()) {
        bool isNumber = false;
        const qint64 serverId = platform::toQString(key).toLongLong(&isNumber);
        // A key that is not a number, such as "abc", cannot be a server id and is skipped.
        if (!isNumber)
            continue;
        _statuses.insert(
            serverId, remoteMcpStatusByName(platform::stringOf(platform::fields::member(entry, "status"))));
        const Json& error = platform::fields::member(entry, "error");
        // A server without an error gets an empty entry, which errorOf reports just like a server
        // it does not know.
        _errors.insert(serverId, error.is_string() ? std::optional(platform::stringOf(error)) : std::nullopt);
    }
}

QCoro::Task<QList<harlune::McpServer>> RemoteMcp::servers() {
    auto task = _link.call(QStringLiteral("mcp.servers"));
    const Json answer = co_await std::move(task);
    QList<harlune::McpServer> out;
    for (const Json& row : answers::array(answer))
        out.append(harlune::McpServer(remoteMcpRow(row)));
    co_return out;
}

QCoro::Task<void> RemoteMcp::connect(qint64 serverId, bool interactive) {
    const Json positional = Json::array({serverId});
    const Json named = {{"interactive", interactive}};
    auto task = _link.call(QStringLiteral("mcp.connect"), positional, named);
    co_await std::move(task);
}

QCoro::Task<void> RemoteMcp::disconnect(qint64 serverId) {
    const Json positional = Json::array({serverId});
    auto task = _link.call(QStringLiteral("mcp.disconnect"), positional);
    co_await std::move(task);
}

QCoro::Task<void> RemoteMcp::signOut(qint64 serverId) {
    const Json positional = Json::array({serverId});
    auto task = _link.call(QStringLiteral("mcp.signOut"), positional);
    co_await std::move(task);
}

harlune::McpStatus RemoteMcp::statusOf(const harlune::McpServer& server) const {
    return _statuses.value(server.id(), harlune::McpStatus::unknown);
}

std::optional<QString> RemoteMcp::errorOf(const harlune::McpServer& server) const {
    return _errors.value(server.id(), std::nullopt);
}

Json RemoteMcp::secretOf(const harlune::McpServer& server) const {
    const QVariant column = server.row().value(QStringLiteral("secret"));
    const QString text = column.isNull() ? QString() : column.toString();
    // A null, blank or sealed column gives an empty object. Sealed text has to be caught before
    // the parse below, where it would count as unreadable.
    if (text.trimmed().isEmpty() || harlune::McpSecretBox::isSealed(text))
        return Json::object();
    const std::optional<Json> secret = platform::parseJson(text);
    // Valid JSON is not enough: "[1]" parses but is no object, so it throws as well.
    if (!secret || !secret->is_object())
        throw platform::UserError(
            QStringLiteral("The stored sign-in details of this server cannot be read."));
    return *secret;
}

} // namespace brenvik
