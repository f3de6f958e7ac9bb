// The remote engine link. This stand-in only admits it: a one-time stream ticket (query "ticket") or a
// bearer token of a member of an active business opens it; every other upgrade is refused before it
// happens. What travels over it belongs to the link's own code.

#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/sessions.h"

#include <QWebSocket>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// The account a ticket speaks for; the ticket is spent on the first try.
QString rpcTicketAccount(CloudState& state, const QString& ticket) {
    std::optional<TokenRecord> token = state.tokens().find(TokenKind::streamTicket, ticket);
    if (!token || token->revoked || token->usedMs)
        throw unauthorized();
    if (token->expiredAt(state.nowMs()))
        throw tokenExpired();
    if (!state.tokens().markUsed(token->id))
        throw unauthorized();
    const std::optional<AccountRecord> account = state.account(token->account);
    if (!account || account->status != QLatin1String("active"))
        throw unauthorized();
    return account->id;
}

void rpcAdmit(CloudState& state, const Request& request) {
    const QString ticket = request.queryValue(QStringLiteral("ticket"));
    const QString accountId =
        ticket.isEmpty() ? requireBearer(state, request).account.id : rpcTicketAccount(state, ticket);
    const std::optional<MembershipRecord> membership =
        state.membership(accountId, request.param(QStringLiteral("tenant")));
    if (!membership) {
        if (!state.business(request.param(QStringLiteral("tenant"))))
            throw notFound();
        throw forbidden();
    }
    const QString& status = membership->business.status;
    if (status != QLatin1String("active"))
        throw CloudError(403, QStringLiteral("business_") + status,
                         QStringLiteral("This workspace is %1. Please contact support.").arg(status));
}

} // namespace

void addRpcRoutes(platform::http::Router& router, CloudState& state) {
    CloudState* s = &state;
    platform::http::WebSocketOptions options;
    options.idleTimeout = std::chrono::minutes(10);
    options.admit = [s](const Request& request) -> std::optional<Response> {
        try {
            rpcAdmit(*s, request);
        } catch (const CloudError& refusal) {
            return refusal.response();
        }
        return std::nullopt;
    };
    router.addWebSocket(
        QStringLiteral("/api/t/{tenant}/rpc/ws"),
        [](QWebSocket* socket, Request) {
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        },
        options);
}

} // namespace cloud_standin
