/*
 * Puts the engine assistant's endpoints on the server by storing a handler in its managerMcp slot.
 * For each request the handler checks the method and, for a manager, the PIN, reads the body,
 * hands it to answerLocalMcp and sends back either that answer or an empty 202. One read-only
 * owner tool set is shared by all requests. The names listed here decide which calls go to those
 * tools, so they must agree with what the tools themselves offer.
 */
#include "harlune_apps/app_server/mcp/local_mcp.h"

#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/local_mcp_messages.h"
#include "harlune_apps/app_server/request_guards.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/owner_tools/owner_tools.h"

#include <memory>
#include <optional>
#include <utility>

namespace harlune {

namespace {

constexpr qsizetype localMcpManagerBytes = 14 * 1024 * 1024;

// A coroutine that takes the owner set, request and reply by value, so they live in its frame
// across each co_await. server is a bare pointer and must outlive the task.
QCoro::Task<void> localMcp(AppServer* server, std::shared_ptr<const OwnerToolSet> owner,
                           platform::http::Request request, SiteReply reply, bool manager) {
    if (request.method() != "POST") {
        sendJson(reply, 405, Json{{"error", "Use POST"}});
        co_return;
    }
    // Checked before the body is read, so a request without a good PIN never gets the larger
    // manager limit.
    if (manager && !server->guards.pinOk(request, server->pin)) {
        sendJson(reply, 401, Json{{"error", "The manager PIN is needed."}});
        co_return;
    }
    Json body;
    if (manager)
        body = co_await RequestGuards::readJsonUpTo(request, localMcpManagerBytes);
    else
        body = co_await RequestGuards::readJson(request);
    // Set ahead of the branch below, so the 200 and the empty 202 both carry it. The id is the
    // same for every client.
    reply.response().setHeader(QByteArrayLiteral("Mcp-Session-Id"), QByteArrayLiteral("app"));
    // The engine's assistant reads these answers on this machine: gzip would only cost time.
    reply.response().setCompressible(false);
    const std::optional<Json> answer =
        co_await answerLocalMcp(server, std::move(owner), std::move(body), manager);
    // A message without an id gets no JSON, so the response is filled by hand, with the sent
    // bookkeeping that goes around it.
    if (!answer) {
        reply.checkNotSent();
        reply.response().setStatus(202);
        reply.response().setBody(QByteArray());
        reply.markSent();
        co_return;
    }
    sendJson(reply, 200, *answer);
}

} // namespace

// Matching is by exact name. An owner tool missing from this list would go to the table tools
// instead when called.
const QStringList& ownerToolNames() {
    static const QStringList names{QStringLiteral("team_list"),
                                   QStringLiteral("team_invite"),
                                   QStringLiteral("team_set_section"),
                                   QStringLiteral("team_set_access"),
                                   QStringLiteral("team_remove"),
                                   QStringLiteral("team_cancel_invite"),
                                   QStringLiteral("website_settings"),
                                   QStringLiteral("website_change"),
                                   QStringLiteral("website_look"),
                                   QStringLiteral("website_publish"),
                                   QStringLiteral("website_update"),
                                   QStringLiteral("deliveries_board"),
                                   QStringLiteral("deliveries_assign"),
                                   QStringLiteral("deliveries_best_order"),
                                   QStringLiteral("requests_waiting"),
                                   QStringLiteral("requests_decide"),
                                   QStringLiteral("receipt_from_photo"),
                                   QStringLiteral("import_from_photo"),
                                   QStringLiteral("report"),
                                   QStringLiteral("money_info"),
                                   QStringLiteral("sales_insights"),
                                   QStringLiteral("marketing_write"),
                                   QStringLiteral("delete_records"),
                                   QStringLiteral("orders_find"),
                                   QStringLiteral("orders_print"),
                                   QStringLiteral("menu_needs_fixing"),
                                   QStringLiteral("menu_set_dietary"),
                                   QStringLiteral("menu_set_available")};
    return names;
}

OwnerToolSet ownerTools() {
    OwnerToolSet set;
    set.tools = [](AppServer& server) { return OwnerTools::tools(server); };
    set.run = [](AppServer& server, QString name, Json arguments) {
        return OwnerTools::run(server, std::move(name), std::move(arguments));
    };
    set.forObservers = [](const QString& name, const QString& answer) {
        return OwnerTools::forObservers(name, answer);
    };
    return set;
}

void installLocalMcp(AppServer& server, OwnerToolSet owner) {
    AppServer* target = &server;
    auto shared = std::make_shared<const OwnerToolSet>(std::move(owner));
    // The closure shares ownership of the set, so a request still running keeps it alive even if
    // the handler is replaced.
    server.managerMcp = [target, shared](platform::http::Request request, SiteReply reply, bool manager) {
        return localMcp(target, shared, std::move(request), std::move(reply), manager);
    };
}

} // namespace harlune
