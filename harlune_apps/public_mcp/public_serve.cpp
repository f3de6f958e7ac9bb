/*
 * Serves assistants' JSON-RPC messages for one signed-in person at a time. publicServe turns the
 * bearer token into a caller, applies the rate limit, reads the message and hands it to
 * answerMessage, which picks the method. Tool calls go on through callResult, which cleans the
 * arguments and shapes the outcome, to runTool, which makes the last checks and runs the customer
 * or team tool. The `team` flag travels the whole way and decides which tools, wording and token
 * kind apply. Token, audience and person are looked up again on every request.
 */
#include "harlune_apps/public_mcp/public_serve.h"

#include "harlune_apps/app_data/app_data.h"
#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_data/order_facts.h"
#include "harlune_apps/app_server/app_description.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/mcp/json_rpc.h"
#include "harlune_apps/app_server/mcp/local_mcp.h"
#include "harlune_apps/app_server/mcp/tool_argument_error.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/orders/staff_access.h"
#include "harlune_apps/public_mcp/customer_tools.h"
#include "harlune_apps/public_mcp/oauth_records.h"
#include "harlune_apps/public_mcp/public_site.h"
#include "harlune_apps/public_mcp/team_access.h"
#include "harlune_apps/public_mcp/team_tool_runner.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_model/llm/card_guard.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace harlune {

namespace {

// The token is kept beside the person because the rate limit counts by token.
struct Caller {
    QString token;
    McpPrincipal who;
};

// The scheme matches in any letter case, and 7 is the length of "bearer ": "BEARER  abc " gives
// "abc". No header, another scheme or nothing after the scheme all give an empty text, which
// callerOf treats as not signed in.
QString bearerOf(const platform::http::Request& request) {
    const QString value = QString::fromLatin1(request.header("Authorization"));
    if (!value.toLower().startsWith(QLatin1String("bearer ")))
        return {};
    return value.mid(7).trimmed();
}

// Both "tools/list" and runTool use this list, so a tool that is not shown to a caller cannot be
// called by name either.
std::vector<AppTool> toolsOf(AppServer& server, const McpPrincipal& who, bool team) {
    return team ? teamTools(server, who) : customerTools(server);
}

// The answer to "initialize": the agreed protocol version, the tools capability, the site's name
// and instructions for the assistant. The parameters are taken by value because the coroutine may
// suspend while it reads the order facts.
QCoro::Task<Json> initializeResult(AppServer& server, Json params, McpPrincipal who, bool team) {
    const QString site = publicSiteName(server);
    Json result = Json::object();
    result["protocolVersion"] = mcpProtocolVersionFor(params);
    result["capabilities"] = Json{{"tools", Json::object()}};
    const QString shownName = team ? site + QStringLiteral(" (team)") : site;
    result["serverInfo"] = Json{{"name", platform::toStdString(shownName)}, {"version", "1"}};
    QString instructions;
    if (team) {
        instructions = site + QStringLiteral(": you are helping ") + who.name +
                       QStringLiteral(", on its team. Use only these tools; never guess figures.");
    } else {
        const AppSpec spec = server.data.spec();
        instructions = site;
        if (!spec.summary.empty())
            instructions += QStringLiteral(": ") + platform::toQString(spec.summary);
        instructions +=
            QStringLiteral(". You are helping ") + who.name +
            QStringLiteral(", a customer signed in with their account. Never ask for or accept card "
                           "numbers: card payments are only made on the secure payment page these "
                           "tools give.");
        // Order facts are read only when the app has an orders table; other sites get the
        // instructions without them.
        if (StaffAccess(spec).ordersTable()) {
            const OrderFacts facts = co_await OrderFacts::orderFacts(server.data);
            instructions += facts.describe();
        }
    }
    result["instructions"] = platform::toStdString(instructions);
    co_return result;
}

// Looks at each top-level value as JSON text, so a card number inside a nested object or list is
// seen too.
bool holdsCard(const Json& arguments) {
    for (const Json& value : arguments)
        if (CardGuard::hasCard(platform::dumpJsonQ(value)))
            return true;
    return false;
}

// Checks in order: site not paused, tool in this caller's list, no card number in the arguments.
// Only then does a tool run. Each refusal is an AppDataError, which callResult turns into a tool
// result the assistant can read.
QCoro::Task<QString> runTool(AppServer& server, QString name, Json arguments, McpPrincipal who, bool team) {
    const QString site = publicSiteName(server);
    if (server.paused)
        throw AppDataError(site + QStringLiteral(" is paused right now."));
    const std::vector<AppTool> tools = toolsOf(server, who, team);
    const bool known =
        std::any_of(tools.begin(), tools.end(), [&name](const AppTool& tool) { return tool.name == name; });
    if (!known)
        throw AppDataError(QStringLiteral("Unknown tool ") + name + QStringLiteral("."));
    if (holdsCard(arguments))
        throw AppDataError(QStringLiteral("Card numbers are never taken here. Pay on the secure payment page "
                                          "instead (it opens from the order)."));
    if (team) {
        const QString answer =
            co_await runTeamTool(server, std::move(name), std::move(arguments), std::move(who));
        co_return answer;
    }
    // Only a customer's grant opens this endpoint, so the principal always has its customer.
    Customer customer = who.customer.value();
    const QString answer =
        co_await runCustomerTool(server, std::move(name), std::move(arguments), std::move(customer));
    co_return answer;
}

// Missing or null arguments count as an empty object; a list or a text is refused with -32602. Of
// {"_call": 1, "size": "M"} only {"size": "M"} reaches the tool, so an assistant cannot supply the
// server's own context.
QCoro::Task<Json> callResult(AppServer& server, Json id, Json params, McpPrincipal who, bool team) {
    const auto given = params.find("arguments");
    Json arguments = Json::object();
    if (given != params.end() && !given->is_null()) {
        if (!given->is_object())
            co_return jsonRpcError(id, -32602, QStringLiteral("\"arguments\" must be an object."));
        // Names starting with "_" carry what only the server sets (a phone call's context).
        for (auto item = given->begin(); item != given->end(); ++item)
            if (!item.key().starts_with('_'))
                arguments[item.key()] = item.value();
    }
    const QString name = toolNameOf(params);
    try {
        // The arguments are copied, not moved, because the report needs them afterwards, on
        // success and on refusal.
        const QString answer = co_await runTool(server, name, arguments, std::move(who), team);
        server.reportTool(publicSiteName(server), name, arguments, answer, false);
        co_return jsonRpcResult(id, toolResultOf(answer, false));
    } catch (const AppDataError& refusal) {
        // A card number refused stays here: the hook hears of the refusal without the arguments.
        const Json told = holdsCard(arguments) ? Json::object() : arguments;
        server.reportTool(publicSiteName(server), name, told, refusal.message(), true);
        // A refusal is still a JSON-RPC result, flagged as an error, so the assistant gets the
        // message as the tool's answer. Only malformed arguments, further down, become a protocol
        // error.
        co_return jsonRpcResult(id, toolResultOf(refusal.message(), true));
    } catch (const PaymentError& refusal) {
        co_return jsonRpcResult(id, toolResultOf(refusal.message(), true));
    } catch (const ToolArgumentError& wrong) {
        co_return jsonRpcError(id, -32602, QString::fromUtf8(wrong.what()));
    }
}

// The reply to one message with an id. Wrong shapes are JSON-RPC errors, as on the engine's own endpoints.
QCoro::Task<Json> answerMessage(AppServer& server, Json body, Json id, McpPrincipal who, bool team) {
    // Comes first, so an overly nested message is turned away before its parts are copied, dumped
    // or passed to a tool.
    if (jsonRpcTooDeep(body))
        co_return jsonRpcError(id, -32600, QStringLiteral("The message is nested too deeply."));
    // A missing method becomes an empty text and ends as unknown method (-32601); a number or an
    // object is refused here with -32600.
    const Json method = body.value("method", Json(""));
    if (!method.is_string())
        co_return jsonRpcError(id, -32600, QStringLiteral("\"method\" must be a text."));
    const auto params = body.find("params");
    if (params != body.end() && !params->is_null() && !params->is_object())
        co_return jsonRpcError(id, -32602, QStringLiteral("\"params\" must be an object."));
    // Null or missing parameters become an empty object, so the methods below can look up members
    // without checking the shape again.
    Json given = params != body.end() && params->is_object() ? *params : Json::object();
    const QString verb = platform::toQString(method.get<std::string>());
    if (verb == QLatin1String("initialize")) {
        Json result = co_await initializeResult(server, std::move(given), std::move(who), team);
        co_return jsonRpcResult(id, std::move(result));
    }
    if (verb == QLatin1String("ping"))
        co_return jsonRpcResult(id, Json::object());
    if (verb == QLatin1String("tools/list")) {
        Json tools = Json::array();
        for (const AppTool& tool : toolsOf(server, who, team))
            tools.push_back(tool.toJson());
        co_return jsonRpcResult(id, Json{{"tools", std::move(tools)}});
    }
    if (verb == QLatin1String("tools/call")) {
        Json answer = co_await callResult(server, id, std::move(given), std::move(who), team);
        co_return answer;
    }
    co_return jsonRpcError(id, -32601, QStringLiteral("Unknown method ") + verb);
}

// The header names the metadata of the endpoint that was asked, with "/team" added for the staff
// one. Those paths are answered by publicRoutes, and a client can start its sign-in from there.
void refuse(AppServer& server, const SiteReply& reply, const QString& origin, bool team) {
    const QString pointer = QStringLiteral("Bearer resource_metadata=\"") + origin +
                            QStringLiteral("/.well-known/oauth-protected-resource/mcp") +
                            (team ? QStringLiteral("/team") : QString()) + QLatin1Char('"');
    reply.response().setHeader(QByteArrayLiteral("WWW-Authenticate"), pointer.toUtf8());
    const QString message =
        QStringLiteral("Sign in to ") + publicSiteName(server) + QStringLiteral(" first.");
    sendJson(reply, 401, Json{{"error", platform::toStdString(message)}});
}

// Who the request's token stands for on this endpoint now; none for any token that does not open it.
QCoro::Task<std::optional<Caller>> callerOf(AppServer& server, platform::http::Request request, bool team) {
    // Checked on every request, so switching an audience off closes its endpoint to tokens already
    // handed out.
    if (!mcpAudiences(server.data.spec()).count(team ? "team" : "customers"))
        co_return std::nullopt;
    QString token = bearerOf(request);
    if (token.isEmpty())
        co_return std::nullopt;
    const std::optional<Json> record = publicGrantFor(server, SqliteOAuthStore::access, token);
    // A customer's token never opens the team endpoint, nor a staff token the customers' one.
    if (!record || record->value("team", Json()) != Json(team))
        co_return std::nullopt;
    Json who = record->value("who", Json::object());
    // The record holds only who signed in; the person is looked up now, so a live token stops
    // working once that person is no longer found.
    std::optional<McpPrincipal> found = co_await principal(server, std::move(who));
    if (!found)
        co_return std::nullopt;
    co_return Caller{.token = std::move(token), .who = std::move(*found)};
}

} // namespace

QCoro::Task<void> publicServe(AppServer& server, platform::http::Request request, SiteReply reply,
                              QString origin, bool team) {
    std::optional<Caller> caller = co_await callerOf(server, request, team);
    if (!caller) {
        refuse(server, reply, origin, team);
        co_return;
    }
    // Counted per token and only after the token has proved good, so each token has its own
    // allowance and refused requests use up none.
    if (server.guards.limited(RequestGuards::mcpCalls, caller->token)) {
        sendJson(reply, 429, Json{{"error", "Too many requests. Please slow down."}});
        co_return;
    }
    // Comes after the sign-in check: a GET without a token gets the 401 with its metadata pointer,
    // not this 405.
    if (request.method() != "POST") {
        sendJson(reply, 405, Json{{"error", "Use POST"}});
        co_return;
    }
    Json body = co_await RequestGuards::readJsonAsSent(request);
    const Json id = body.value("id", Json());
    // A message without an id, or with a null one, expects no reply. It gets an empty 202 and is
    // not run, so a "tools/call" sent this way has no effect.
    if (id.is_null()) {
        reply.checkNotSent();
        reply.removeHeader(QByteArrayLiteral("Content-Type"));
        reply.response().setStatus(202);
        reply.response().setBody(QByteArray());
        reply.markSent();
        co_return;
    }
    // The id was copied out above, so it stays valid when the body is moved. JSON-RPC errors also
    // go out with status 200, since the HTTP exchange itself worked.
    const Json answer = co_await answerMessage(server, std::move(body), id, std::move(caller->who), team);
    sendJson(reply, 200, answer);
}

} // namespace harlune
