/*
 * Pairs replies with the coroutines waiting for them through a map from id to a shared
 * WaitingReply. An entry leaves the map when it is answered, failed, dropped or timed out, while
 * the waiter's own handle keeps the result readable.
 */
#include "harlune_core/services/mcp/pending_replies.h"

#include "harlune_core/services/mcp/json_rpc.h"
#include "harlune_core/services/mcp/mcp_error.h"

#include <QCoroSignal>

namespace harlune {

PendingReplies::~PendingReplies() {
    failAll(std::make_exception_ptr(McpError(QStringLiteral("The connection to the server was closed."))));
}

PendingReplies::Waiting PendingReplies::add(qint64 id) {
    auto waiting = std::make_shared<detail::WaitingReply>();
    // Ids must be unique among waiting requests: a second add() with the same id replaces the
    // first, whose answer could then no longer reach it.
    _waiting[id] = waiting;
    return waiting;
}

bool PendingReplies::deliver(const Json& message) {
    const std::optional<qint64> id = jsonrpc::idOf(message);
    if (!id)
        return false;
    const auto found = _waiting.find(*id);
    if (found == _waiting.end())
        return false;
    std::shared_ptr<detail::WaitingReply> waiting = found->second;
    // Removed before it is settled, so a second reply with this id finds nothing and returns
    // false.
    _waiting.erase(found);
    waiting->reply = message;
    waiting->settle();
    return true;
}

QCoro::Task<Json> PendingReplies::wait(Waiting waiting, qint64 id, QString method,
                                       std::chrono::milliseconds timeout) {
    if (!waiting->settled)
        co_await qCoro(waiting.get(), &detail::WaitingReply::done, timeout);
    if (!waiting->settled) {
        // Still registered: closing or destroying would have settled it, so this object is alive.
        drop(id);
        throw McpError(QStringLiteral("No reply for %1.").arg(method));
    }
    if (waiting->error)
        std::rethrow_exception(waiting->error);
    // The reply is moved out, so a handle can be waited on once.
    co_return std::move(*waiting->reply);
}

void PendingReplies::drop(qint64 id) {
    _waiting.erase(id);
}

void PendingReplies::failAll(const std::exception_ptr& error) {
    std::map<qint64, std::shared_ptr<detail::WaitingReply>> failing;
    // The map is emptied first, so size() is already 0 and later requests are not touched by this
    // failure.
    failing.swap(_waiting);
    for (auto& [id, waiting] : failing) {
        waiting->error = error;
        waiting->settle();
    }
}

} // namespace harlune

#include "moc_pending_replies.cpp"
