// The remote engine link. A one-time stream ticket (query "ticket"), an access token (query
// "access_token", or the bearer header) of a member of an active business opens the socket; every other
// upgrade is refused before it happens. With an engine hosted the socket carries the link's frames
// (rpc/rpc_session.h) and the side routes next to it move files and answer the table and menu-photo requests;
// without one the socket is only held open.

#include "platform/http/router.h"
#include "tools/standins/cloud/cloud_error.h"
#include "tools/standins/cloud/cloud_routes.h"
#include "tools/standins/cloud/cloud_state.h"
#include "tools/standins/cloud/request_body.h"
#include "tools/standins/cloud/routes/routes.h"
#include "tools/standins/cloud/rpc/rpc_host.h"
#include "tools/standins/cloud/rpc/rpc_session.h"
#include "tools/standins/cloud/sessions.h"

#include <QFile>
#include <QWebSocket>

namespace cloud_standin {

namespace {

using platform::http::Request;
using platform::http::Response;

// A little over the client's own cap of 50 MiB, so that a file the client sends is never cut off.
constexpr qint64 kUploadMaxBytes = 50LL * 1024 * 1024 + 64 * 1024;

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

void rpcAdmitMember(CloudState& state, const QString& accountId, const QString& tenant) {
    const std::optional<MembershipRecord> membership = state.membership(accountId, tenant);
    if (!membership) {
        if (!state.business(tenant))
            throw notFound();
        throw forbidden();
    }
    const QString& status = membership->business.status;
    if (status != QLatin1String("active"))
        throw CloudError(403, QStringLiteral("business_") + status,
                         QStringLiteral("This workspace is %1. Please contact support.").arg(status));
}

// The account of an access token given in the socket's query, as a client without a ticket sends it.
QString rpcQueryTokenAccount(CloudState& state, const QString& value) {
    std::optional<TokenRecord> token = state.tokens().find(TokenKind::access, value);
    if (!token || token->revoked)
        throw unauthorized();
    if (token->expiredAt(state.nowMs()))
        throw tokenExpired();
    const std::optional<AccountRecord> account = state.account(token->account);
    if (!account || account->status != QLatin1String("active"))
        throw unauthorized();
    return account->id;
}

void rpcAdmit(CloudState& state, const Request& request) {
    const QString ticket = request.queryValue(QStringLiteral("ticket"));
    const QString queryToken = request.queryValue(QStringLiteral("access_token"));
    QString accountId;
    if (!ticket.isEmpty())
        accountId = rpcTicketAccount(state, ticket);
    else if (!queryToken.isEmpty())
        accountId = rpcQueryTokenAccount(state, queryToken);
    else
        accountId = requireBearer(state, request).account.id;
    rpcAdmitMember(state, accountId, request.param(QStringLiteral("tenant")));
}

// The side routes take the bearer token only: a ticket is for the socket.
void rpcAdmitSide(CloudState& state, const Request& request) {
    rpcAdmitMember(state, requireBearer(state, request).account.id, request.param(QStringLiteral("tenant")));
}

CloudError noEngine() {
    return CloudError(503, QStringLiteral("no_engine"),
                      QStringLiteral("No engine is connected to this business."));
}

// The client shows the body of a refused file transfer as it is: these answer with the sentence alone.
Response plainRefusal(const CloudError& error) {
    return Response::text(error.message(), error.status());
}

QCoro::Task<Response> serveUpload(CloudState* state, RpcHost* host, Request request) {
    try {
        rpcAdmitSide(*state, request);
        if (!host)
            throw noEngine();
        const QString name = request.queryValue(QStringLiteral("name"));
        if (name.trimmed().isEmpty())
            throw CloudError(400, QStringLiteral("invalid_request"),
                             QStringLiteral("A file name is needed."));
        const QString ref = host->uploads().put(name, request.body());
        co_return Response::json(Json{{"ref", ref.toStdString()}});
    } catch (const CloudError& error) {
        co_return plainRefusal(error);
    } catch (const platform::UserError& error) {
        co_return Response::text(error.message(), 500);
    }
}

QCoro::Task<Response> serveFile(CloudState* state, RpcHost* host, Request request) {
    try {
        rpcAdmitSide(*state, request);
        if (!host)
            throw noEngine();
        const QString ref = request.queryValue(QStringLiteral("ref"));
        std::optional<QString> path = host->uploads().path(ref);
        if (!path)
            path = host->recordingFile(ref);
        QFile file(path.value_or(QString()));
        if (!path || !file.open(QIODevice::ReadOnly))
            throw CloudError(404, QStringLiteral("not_found"),
                             QStringLiteral("The recording isn’t available."));
        co_return Response(200, file.readAll(), QByteArrayLiteral("application/octet-stream"));
    } catch (const CloudError& error) {
        co_return plainRefusal(error);
    }
}

// "/table-setup" and "/menu-photos": {"result": ...}, or {"error": {"code", "message"}}.
QCoro::Task<Response> serveEngineRequest(CloudState* state, RpcHost* host, bool tables, Request request) {
    rpcAdmitSide(*state, request);
    if (!host)
        throw noEngine();
    Json body = bodyObject(request);
    Json result;
    std::optional<QString> refused;
    try {
        if (tables) {
            auto answering = host->tableSetup(std::move(body));
            result = co_await std::move(answering);
        } else {
            auto answering = host->menuPhotos(std::move(body));
            result = co_await std::move(answering);
        }
    } catch (const platform::UserError& error) {
        refused = error.message();
    }
    if (refused)
        throw CloudError(400, QStringLiteral("refused"), *refused);
    co_return Response::json(Json{{"result", std::move(result)}});
}

} // namespace

void addRpcRoutes(platform::http::Router& router, CloudState& state, RpcLinkContext context) {
    CloudState* s = &state;
    platform::http::WebSocketOptions options;
    options.idleTimeout = std::chrono::minutes(10);
    options.maxFrameBytes = RpcSession::maxFrameBytes;
    options.maxMessageBytes = RpcSession::maxFrameBytes;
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
        [context](QWebSocket* socket, Request request) {
            QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            new RpcSession(socket, request.param(QStringLiteral("tenant")), request.path(), context);
        },
        options);
}

void addRpcSideRoutes(CloudRoutes& routes, CloudState& state, RpcHost* host) {
    CloudState* s = &state;
    CloudRoutes::BodyLimit upload;
    upload.maxBytes = kUploadMaxBytes;
    upload.tooLarge = [] {
        return Response::text(QStringLiteral("That file is too large (at most 50 MB)."), 413);
    };
    routes.addServed(
        "POST", QStringLiteral("/api/t/{tenant}/rpc/upload"),
        [s, host](Request request) { return serveUpload(s, host, std::move(request)); }, upload);
    routes.addServed("GET", QStringLiteral("/api/t/{tenant}/rpc/file"),
                     [s, host](Request request) { return serveFile(s, host, std::move(request)); }, {});
    routes.addServed(
        "POST", QStringLiteral("/api/t/{tenant}/rpc/table-setup"),
        [s, host](Request request) { return serveEngineRequest(s, host, true, std::move(request)); }, {});
    routes.addServed(
        "POST", QStringLiteral("/api/t/{tenant}/rpc/menu-photos"),
        [s, host](Request request) { return serveEngineRequest(s, host, false, std::move(request)); }, {});
}

} // namespace cloud_standin
